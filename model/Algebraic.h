#pragma once
// Real algebraic numbers, exactly: Calcium's qqbar behind a few plain
// functions. Calcium 0.4's headers do not compile as C++ (their inline
// functions convert void* implicitly), so they stay in Algebraic.c and the
// C++ side sees only this opaque type and FLINT's and Arb's own types.
#include <arb.h>
#include <flint/fmpq.h>
#include <flint/fmpq_poly.h>
#include <flint/fmpz_poly.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TAlgebraic TAlgebraic;

TAlgebraic* AlgebraicNew(void);  // zero
void AlgebraicFree(TAlgebraic* x);
void AlgebraicSet(TAlgebraic* res, const TAlgebraic* x);
void AlgebraicSetFmpq(TAlgebraic* res, const fmpq_t x);

// The real roots of the irreducible f: the count, and as many numbers of
// roots[] (made by AlgebraicNew) set, in no particular order.
slong AlgebraicRealRootsOfIrreducible(TAlgebraic** roots, const fmpz_poly_t f);

// res = p(x), exactly.
void AlgebraicEvaluate(TAlgebraic* res, const fmpq_poly_t p, const TAlgebraic* x);

int AlgebraicCompare(const TAlgebraic* x, const TAlgebraic* y);  // -1, 0, 1
int AlgebraicSign(const TAlgebraic* x);
int AlgebraicIsRational(const TAlgebraic* x);
void AlgebraicGetFmpq(fmpq_t res, const TAlgebraic* x);  // x rational
// An enclosure of x with about prec bits of relative accuracy.
void AlgebraicEnclosure(arb_t res, const TAlgebraic* x, slong prec);
// The minimal polynomial, primitive with a positive leading coefficient.
void AlgebraicMinimalPolynomial(fmpz_poly_t res, const TAlgebraic* x);

#ifdef __cplusplus
}
#endif
