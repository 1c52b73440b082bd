#include "model/Algebraic.h"

#include <calcium/qqbar.h>

struct TAlgebraic {
  qqbar_t value;
};

TAlgebraic* AlgebraicNew(void) {
  TAlgebraic* x = flint_malloc(sizeof(TAlgebraic));
  qqbar_init(x->value);
  return x;
}

void AlgebraicFree(TAlgebraic* x) {
  if (x == NULL) return;
  qqbar_clear(x->value);
  flint_free(x);
}

void AlgebraicSet(TAlgebraic* res, const TAlgebraic* x) { qqbar_set(res->value, x->value); }

void AlgebraicSetFmpq(TAlgebraic* res, const fmpq_t x) { qqbar_set_fmpq(res->value, x); }

slong AlgebraicRealRootsOfIrreducible(TAlgebraic** roots, const fmpz_poly_t f) {
  const slong degree = fmpz_poly_degree(f);
  if (degree < 1) return 0;
  qqbar_ptr all = _qqbar_vec_init(degree);
  qqbar_roots_fmpz_poly(all, f, QQBAR_ROOTS_IRREDUCIBLE);
  slong count = 0;
  for (slong i = 0; i < degree; ++i) {
    if (!qqbar_is_real(all + i)) continue;
    // Insertion into the ascending list.
    slong k = count++;
    qqbar_set(roots[k]->value, all + i);
    while (k > 0 && qqbar_cmp_re(roots[k - 1]->value, roots[k]->value) > 0) {
      qqbar_swap(roots[k - 1]->value, roots[k]->value);
      --k;
    }
  }
  _qqbar_vec_clear(all, degree);
  return count;
}

void AlgebraicEvaluate(TAlgebraic* res, const fmpq_poly_t p, const TAlgebraic* x) {
  qqbar_evaluate_fmpq_poly(res->value, p, x->value);
}

int AlgebraicCompare(const TAlgebraic* x, const TAlgebraic* y) { return qqbar_cmp_re(x->value, y->value); }

int AlgebraicSign(const TAlgebraic* x) { return qqbar_sgn_re(x->value); }

int AlgebraicIsRational(const TAlgebraic* x) { return qqbar_is_rational(x->value); }

void AlgebraicGetFmpq(fmpq_t res, const TAlgebraic* x) { qqbar_get_fmpq(res, x->value); }

void AlgebraicEnclosure(arb_t res, const TAlgebraic* x, slong prec) { qqbar_get_arb(res, x->value, prec); }

void AlgebraicMinimalPolynomial(fmpz_poly_t res, const TAlgebraic* x) { fmpz_poly_set(res, QQBAR_POLY(x->value)); }
