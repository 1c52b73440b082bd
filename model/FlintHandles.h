#pragma once
// FLINT's and Arb's C types with their init and clear tied to a scope, for
// the exact arithmetic of the key points (internal to polyplot_keypoints).
#include <arb.h>
#include <flint/fmpq.h>
#include <flint/fmpq_poly.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>

#define POLYPLOT_FLINT_HANDLE(Name, type, init, clear) \
  struct Name {                                        \
    Name() { init(v); }                                \
    ~Name() { clear(v); }                              \
    Name(const Name&) = delete;                        \
    Name& operator=(const Name&) = delete;             \
    type v;                                            \
  };

POLYPLOT_FLINT_HANDLE(TFmpz, fmpz_t, fmpz_init, fmpz_clear)
POLYPLOT_FLINT_HANDLE(TFmpq, fmpq_t, fmpq_init, fmpq_clear)
POLYPLOT_FLINT_HANDLE(TFmpzPoly, fmpz_poly_t, fmpz_poly_init, fmpz_poly_clear)
POLYPLOT_FLINT_HANDLE(TFmpqPoly, fmpq_poly_t, fmpq_poly_init, fmpq_poly_clear)
POLYPLOT_FLINT_HANDLE(TFmpzPolyFactor, fmpz_poly_factor_t, fmpz_poly_factor_init, fmpz_poly_factor_clear)
POLYPLOT_FLINT_HANDLE(TArb, arb_t, arb_init, arb_clear)
POLYPLOT_FLINT_HANDLE(TArf, arf_t, arf_init, arf_clear)

#undef POLYPLOT_FLINT_HANDLE

// x = v exactly; v finite.
void SetFmpqOfDouble(fmpq_t x, double v);
