#include "model/Algebraic.h"

#include <math.h>

#include <acb_poly.h>
#include <arb_fmpz_poly.h>
#include <calcium/qqbar.h>

// Calcium refines an enclosure by interval Newton steps and, where a step
// gains too little (as at the roots of polynomials whose coefficients lie
// 2^1000 apart), finds every complex root again from Arb's unit-circle start,
// which can take seconds. So a real root found here keeps its isolating
// interval [lo; hi] (a sign change of its minimal polynomial, no other root
// inside), refined by exact bisection, and a value p(x) at such a root keeps
// p and x, enclosed by evaluating p on x's interval; comparisons and
// roundings go through these enclosures and ask Calcium only to decide an
// equality.
struct TAlgebraic {
  qqbar_t value;
  int isolated;  // lo, hi hold
  fmpq_t lo, hi;
  fmpq_poly_t of;  // with at: value = of(at)
  TAlgebraic* at;
};

TAlgebraic* AlgebraicNew(void) {
  TAlgebraic* x = flint_malloc(sizeof(TAlgebraic));
  qqbar_init(x->value);
  x->isolated = 0;
  fmpq_init(x->lo);
  fmpq_init(x->hi);
  fmpq_poly_init(x->of);
  x->at = NULL;
  return x;
}

void AlgebraicFree(TAlgebraic* x) {
  if (x == NULL) return;
  qqbar_clear(x->value);
  fmpq_clear(x->lo);
  fmpq_clear(x->hi);
  fmpq_poly_clear(x->of);
  AlgebraicFree(x->at);
  flint_free(x);
}

static void ClearOrigin(TAlgebraic* res) {
  res->isolated = 0;
  AlgebraicFree(res->at);
  res->at = NULL;
}

void AlgebraicSet(TAlgebraic* res, const TAlgebraic* x) {
  if (res == x) return;
  qqbar_set(res->value, x->value);
  ClearOrigin(res);
  res->isolated = x->isolated;
  fmpq_set(res->lo, x->lo);
  fmpq_set(res->hi, x->hi);
  if (x->at != NULL) {
    fmpq_poly_set(res->of, x->of);
    res->at = AlgebraicNew();
    AlgebraicSet(res->at, x->at);
  }
}

void AlgebraicSetFmpq(TAlgebraic* res, const fmpq_t x) {
  qqbar_set_fmpq(res->value, x);
  ClearOrigin(res);
}

static void SetFmpqOfArf(fmpq_t res, const arf_t v) {
  fmpz_t man, exp;
  fmpz_init(man);
  fmpz_init(exp);
  arf_get_fmpz_2exp(man, exp, v);
  fmpz_set(fmpq_numref(res), man);
  fmpz_one(fmpq_denref(res));
  const slong e = fmpz_get_si(exp);
  if (e >= 0) {
    fmpq_mul_2exp(res, res, (flint_bitcnt_t)e);
  } else {
    fmpq_div_2exp(res, res, (flint_bitcnt_t)-e);
  }
  fmpz_clear(man);
  fmpz_clear(exp);
}

// The sign of g(m / 2^k), in integers: 2^(k d) g(m / 2^k) by Horner's rule.
static int SignAtDyadic(const fmpz_poly_t g, const fmpz_t m, slong k) {
  const slong d = fmpz_poly_degree(g);
  fmpz_t h, t;
  fmpz_init(h);
  fmpz_init(t);
  fmpz_set(h, g->coeffs + d);
  for (slong i = d - 1; i >= 0; --i) {
    fmpz_mul(h, h, m);
    fmpz_mul_2exp(t, g->coeffs + i, (ulong)(k * (d - i)));
    fmpz_add(h, h, t);
  }
  const int s = fmpz_sgn(h);
  fmpz_clear(h);
  fmpz_clear(t);
  return s;
}

// v = m / 2^k with the k given, v a dyadic of denominator at most 2^k.
static void SetNumeratorAt(fmpz_t m, const fmpq_t v, slong k) {
  fmpz_mul_2exp(m, fmpq_numref(v), (ulong)(k - (slong)(fmpz_bits(fmpq_denref(v)) - 1)));
}

// res = an enclosure of the isolated root x with about prec bits, by
// bisecting a copy of its interval (x itself is shared and stays as it is);
// the ends are a / 2^k and b / 2^k.
static void IsolatedEnclosure(arb_t res, const TAlgebraic* x, slong prec) {
  const fmpz_poly_struct* g = QQBAR_POLY(x->value);
  slong k = FLINT_MAX(fmpz_bits(fmpq_denref(x->lo)), fmpz_bits(fmpq_denref(x->hi))) - 1;
  fmpz_t a, b, m, width, least;
  fmpz_init(a);
  fmpz_init(b);
  fmpz_init(m);
  fmpz_init(width);
  fmpz_init(least);
  SetNumeratorAt(a, x->lo, k);
  SetNumeratorAt(b, x->hi, k);
  const int signLo = SignAtDyadic(g, a, k);
  for (;;) {
    // Done when the width is below 2^-prec of the smaller end's magnitude
    // (the root is irrational, so not 0, and the ends leave 0 behind).
    if (fmpz_sgn(a) == fmpz_sgn(b) && fmpz_sgn(a) != 0) {
      fmpz_sub(width, b, a);
      if (fmpz_cmpabs(a, b) < 0) {
        fmpz_abs(least, a);
      } else {
        fmpz_abs(least, b);
      }
      if ((slong)fmpz_bits(width) + prec < (slong)fmpz_bits(least)) break;
    }
    // mid = (a + b) / 2^(k+1); no root there, as the root is irrational.
    fmpz_add(m, a, b);
    fmpz_mul_2exp(a, a, 1);
    fmpz_mul_2exp(b, b, 1);
    ++k;
    if (SignAtDyadic(g, m, k) == signLo) {
      fmpz_swap(a, m);
    } else {
      fmpz_swap(b, m);
    }
  }
  arf_t lo, hi;
  arf_init(lo);
  arf_init(hi);
  arf_set_fmpz(lo, a);
  arf_mul_2exp_si(lo, lo, -k);
  arf_set_fmpz(hi, b);
  arf_mul_2exp_si(hi, hi, -k);
  arb_set_interval_arf(res, lo, hi, prec + 16);
  arf_clear(lo);
  arf_clear(hi);
  fmpz_clear(a);
  fmpz_clear(b);
  fmpz_clear(m);
  fmpz_clear(width);
  fmpz_clear(least);
}

void AlgebraicEnclosure(arb_t res, const TAlgebraic* x, slong prec) {
  if (qqbar_is_rational(x->value) || (!x->isolated && x->at == NULL)) {
    qqbar_get_arb(res, x->value, prec);
  } else if (x->isolated) {
    IsolatedEnclosure(res, x, prec);
  } else {
    // of(at), not zero (irrational): at x's enclosure, more bits until the
    // value's enclosure holds prec.
    fmpz_poly_t num;
    fmpz_poly_init(num);
    fmpq_poly_get_numerator(num, x->of);
    arb_t at;
    arb_init(at);
    for (slong extra = 32;; extra *= 2) {
      AlgebraicEnclosure(at, x->at, prec + extra);
      arb_fmpz_poly_evaluate_arb(res, num, at, prec + extra);
      arb_div_fmpz(res, res, fmpq_poly_denref(x->of), prec + extra);
      if (arb_rel_accuracy_bits(res) >= prec) break;
    }
    arb_clear(at);
    fmpz_poly_clear(num);
  }
}

// Start values for the root finder from the Newton polygon: each edge of
// the upper hull of (k, log2 |c_k|) from i to j holds j - i roots of about
// 2^((log2 |c_i| - log2 |c_j|) / (j - i)) in magnitude, spread on a circle.
// Arb's own start (the unit circle) takes seconds to reach roots whose
// magnitudes lie 2^1000 apart; these take milliseconds.
static void NewtonPolygonStart(acb_ptr z, const fmpz_poly_t f) {
  const slong d = fmpz_poly_degree(f);
  double l[8];
  slong hull[8], h = 0;
  for (slong k = 0; k <= d; ++k) {
    slong e = 0;
    const fmpz* c = f->coeffs + k;
    l[k] = fmpz_is_zero(c) ? -HUGE_VAL : log2(fabs(fmpz_get_d_2exp(&e, c))) + (double)e;
  }
  for (slong k = 0; k <= d; ++k) {
    if (l[k] == -HUGE_VAL) continue;
    // Keep the hull concave: drop the last point while it lies on or below
    // the chord from the one before it to k.
    while (h >= 2) {
      const slong a = hull[h - 2], b = hull[h - 1];
      if ((l[b] - l[a]) * (double)(k - a) > (l[k] - l[a]) * (double)(b - a)) break;
      --h;
    }
    hull[h++] = k;
  }
  slong n = 0;
  for (slong e = 0; e + 1 < h; ++e) {
    const slong i = hull[e], j = hull[e + 1];
    const double logr = (l[i] - l[j]) / (double)(j - i);
    for (slong k = 0; k < j - i; ++k) {
      const double angle = 6.283185307179586 * ((double)k + 0.25) / (double)(j - i) + 0.4 * (double)(e + 1);
      acb_zero(z + n);
      arf_set_d(arb_midref(acb_realref(z + n)), cos(angle));
      arf_set_d(arb_midref(acb_imagref(z + n)), sin(angle));
      acb_mul_2exp_si(z + n, z + n, (slong)floor(logr));
      ++n;
    }
  }
  // The lowest coefficients zero: roots at the origin (not for an
  // irreducible f of degree >= 2, but the count must add up).
  for (; n < d; ++n) acb_zero(z + n);
}

// The complex roots of the irreducible f (degree >= 2), isolated, with the
// real ones exactly on the real line: a root whose box meets the real line
// is real when the mirror of its box meets no other box (its conjugate is a
// root too, and each box holds exactly one).
static void IsolateRoots(acb_ptr roots, const fmpz_poly_t f) {
  const slong d = fmpz_poly_degree(f);
  acb_poly_t poly;
  acb_poly_init(poly);
  acb_ptr start = _acb_vec_init(d);
  NewtonPolygonStart(start, f);
  for (slong prec = 64;; prec *= 2) {
    acb_poly_set_fmpz_poly(poly, f, prec);
    _acb_poly_find_roots(roots, poly->coeffs, start, d + 1, 2 * prec, prec);
    int done = _acb_poly_validate_roots(roots, poly->coeffs, d + 1, prec) == d;
    for (slong i = 0; done && i < d; ++i) {
      if (!arb_contains_zero(acb_imagref(roots + i))) continue;
      acb_t mirror;
      acb_init(mirror);
      acb_conj(mirror, roots + i);
      for (slong j = 0; j < d; ++j)
        if (j != i && acb_overlaps(mirror, roots + j)) done = 0;
      acb_clear(mirror);
      if (done) arb_zero(acb_imagref(roots + i));
    }
    // Boxes of 256 bits and more, so that roundings and comparisons
    // seldom need to bisect.
    if (done && prec >= 256) break;
    for (slong i = 0; i < d; ++i) acb_get_mid(start + i, roots + i);
  }
  _acb_vec_clear(start, d);
  acb_poly_clear(poly);
}

slong AlgebraicRealRootsOfIrreducible(TAlgebraic** roots, const fmpz_poly_t f) {
  const slong degree = fmpz_poly_degree(f);
  if (degree < 1) return 0;
  if (degree == 1) {
    fmpq_t q;
    fmpq_init(q);
    fmpq_set_fmpz_frac(q, f->coeffs, f->coeffs + 1);
    fmpq_neg(q, q);
    AlgebraicSetFmpq(roots[0], q);
    fmpq_clear(q);
    return 1;
  }
  fmpz_poly_t g;
  fmpz_poly_init(g);
  fmpz_poly_primitive_part(g, f);
  if (fmpz_sgn(g->coeffs + degree) < 0) fmpz_poly_neg(g, g);
  acb_ptr all = _acb_vec_init(degree);
  IsolateRoots(all, g);
  slong count = 0;
  arf_t end;
  arf_init(end);
  for (slong i = 0; i < degree; ++i) {
    if (!arb_is_zero(acb_imagref(all + i))) continue;
    TAlgebraic* x = roots[count++];
    ClearOrigin(x);
    fmpz_poly_set(QQBAR_POLY(x->value), g);
    acb_set(QQBAR_ENCLOSURE(x->value), all + i);
    // The box's real extent, exactly: it holds this root and no other.
    const arb_struct* re = acb_realref(all + i);
    arf_set_mag(end, arb_radref(re));
    arf_sub(end, arb_midref(re), end, ARF_PREC_EXACT, ARF_RND_DOWN);
    SetFmpqOfArf(x->lo, end);
    arf_set_mag(end, arb_radref(re));
    arf_add(end, arb_midref(re), end, ARF_PREC_EXACT, ARF_RND_DOWN);
    SetFmpqOfArf(x->hi, end);
    x->isolated = 1;
  }
  arf_clear(end);
  _acb_vec_clear(all, degree);
  fmpz_poly_clear(g);
  return count;
}

void AlgebraicEvaluate(TAlgebraic* res, const fmpq_poly_t p, const TAlgebraic* x) {
  TAlgebraic* at = AlgebraicNew();
  AlgebraicSet(at, x);
  qqbar_evaluate_fmpq_poly(res->value, p, x->value);
  ClearOrigin(res);
  if (!qqbar_is_rational(res->value) && (x->isolated || x->at != NULL)) {
    fmpq_poly_set(res->of, p);
    res->at = at;
  } else {
    AlgebraicFree(at);
  }
}

// By enclosures; where they do not part soon, Calcium says whether the two
// are equal (at once where their minimal polynomials differ), and unequal
// values part in the end.
int AlgebraicCompare(const TAlgebraic* x, const TAlgebraic* y) {
  if (x == y) return 0;
  if (qqbar_is_rational(x->value) && qqbar_is_rational(y->value)) return qqbar_cmp_re(x->value, y->value);
  arb_t a, b;
  arb_init(a);
  arb_init(b);
  int result = 2;
  for (slong prec = 64; result == 2; prec *= 2) {
    AlgebraicEnclosure(a, x, prec);
    AlgebraicEnclosure(b, y, prec);
    if (arb_lt(a, b)) {
      result = -1;
    } else if (arb_gt(a, b)) {
      result = 1;
    } else if (prec == 256 && qqbar_equal(x->value, y->value)) {
      result = 0;
    }
  }
  arb_clear(a);
  arb_clear(b);
  return result;
}

int AlgebraicSign(const TAlgebraic* x) {
  if (qqbar_is_rational(x->value)) return qqbar_sgn_re(x->value);
  // Irrational, so not zero: an enclosure leaves zero out in the end.
  arb_t a;
  arb_init(a);
  int sign = 0;
  for (slong prec = 64; sign == 0; prec *= 2) {
    AlgebraicEnclosure(a, x, prec);
    if (arb_is_positive(a)) sign = 1;
    else if (arb_is_negative(a)) sign = -1;
  }
  arb_clear(a);
  return sign;
}

int AlgebraicIsRational(const TAlgebraic* x) { return qqbar_is_rational(x->value); }

void AlgebraicGetFmpq(fmpq_t res, const TAlgebraic* x) { qqbar_get_fmpq(res, x->value); }

void AlgebraicMinimalPolynomial(fmpz_poly_t res, const TAlgebraic* x) { fmpz_poly_set(res, QQBAR_POLY(x->value)); }
