/*
 * Finds the roots, extrema, inflections, least and greatest values of a polynomial of degree at
 * most four on an interval, along with the stretches where its value is too large for a double,
 * and words them as lines of text. ComputeKeyPoints turns the double coefficients into an exact
 * rational polynomial, isolates the real roots of it and its derivatives through RealRoots, and
 * compares values exactly, so no tolerance enters any decision. Rounding happens just in the text
 * functions, when a number is printed. The order in which the points are stored, by kind and then
 * by ascending x, is also the order of the printed lines, and KeyPointsForWindow depends on it.
 */
#include "model/KeyPoints.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/Algebraic.h"
#include "model/Errors.h"
#include "model/FlintHandles.h"

namespace {

// Adopt takes over the fresh TAlgebraic, so the caller has nothing to free.
TExactReal OfFmpq(const fmpq_t q) {
  TAlgebraic* x = AlgebraicNew();
  AlgebraicSetFmpq(x, q);
  return TExactReal::Adopt(x);
}

// p(x) exactly, also for an irrational x; the result owns its own TAlgebraic.
TExactReal ValueAt(const fmpq_poly_t p, const TExactReal& x) {
  TAlgebraic* y = AlgebraicNew();
  AlgebraicEvaluate(y, p, x.Value());
  return TExactReal::Adopt(y);
}

// 2^1024 - 2^970: the least magnitude whose rounding to a double overflows
// (the tie above the greatest double goes to the even 2^1024).
void SetOverflowThreshold(fmpq_t t) {
  // The greatest double is 2^1024 - 2^971 and doubles there are 2^971 apart, so half a step above
  // it is 2^1024 - 2^970.
  TFmpz high, low;
  fmpz_one(high.v);
  fmpz_mul_2exp(high.v, high.v, 1024);
  fmpz_one(low.v);
  fmpz_mul_2exp(low.v, low.v, 970);
  fmpz_sub(fmpq_numref(t), high.v, low.v);
  // An integer over 1 is already in lowest terms, so writing the two parts directly leaves a
  // canonical fmpq.
  fmpz_one(fmpq_denref(t));
}

// One distinct real root; a multiple root appears once, with its count in multiplicity.
struct TRealRoot {
  TExactReal x;
  int multiplicity;
};

// The real roots of p (not zero) in [lo; hi] (closed) or (lo; hi), ascending,
// each with its multiplicity: the irreducible factors over the rationals are
// distinct and have simple roots, so a root's multiplicity is its factor's
// exponent.
std::vector<TRealRoot> RealRoots(const fmpq_poly_t p, const TExactReal& lo, const TExactReal& hi, bool closed) {
  std::vector<TRealRoot> out;
  TFmpzPoly numerator;
  // Dropping the common denominator scales p by a nonzero constant, which moves no root and lets
  // the integer factoring be used.
  fmpq_poly_get_numerator(numerator.v, p);
  if (fmpz_poly_degree(numerator.v) < 1) return out;
  TFmpzPolyFactor factors;
  fmpz_poly_factor(factors.v, numerator.v);
  for (slong i = 0; i < factors.v->num; ++i) {
    const fmpz_poly_struct* f = factors.v->p + i;
    const slong degree = fmpz_poly_degree(f);
    // Each slot is owned by a TExactReal from the start, while the raw pointer in roots lets the
    // root finder fill it in. The filling must come before any owner is copied, since copies share
    // the value.
    std::vector<TExactReal> owners;  // free the roots whatever happens
    std::vector<TAlgebraic*> roots;
    for (slong k = 0; k < degree; ++k) {
      TAlgebraic* r = AlgebraicNew();
      owners.push_back(TExactReal::Adopt(r));
      roots.push_back(r);
    }
    // A factor has at most degree real roots, so degree slots suffice; just the first count of
    // them are read afterwards.
    const slong count = AlgebraicRealRootsOfIrreducible(roots.data(), f);
    for (slong k = 0; k < count; ++k) {
      const TExactReal& x = owners[static_cast<std::size_t>(k)];
      const int fromLo = Compare(x, lo), toHi = Compare(x, hi);
      if (closed ? (fromLo >= 0 && toHi <= 0) : (fromLo > 0 && toHi < 0))
        out.push_back({x, static_cast<int>(factors.v->exp[i])});
    }
  }
  // Roots come grouped by factor, so ascending order needs a sort over all of them. Distinct
  // irreducible factors share no root, so no two entries are equal.
  std::sort(out.begin(), out.end(), [](const TRealRoot& u, const TRealRoot& v) { return Compare(u.x, v.x) < 0; });
  return out;
}

// q with a < q < b (a < b), by enclosures of growing accuracy.
void RationalBetween(fmpq_t q, const TExactReal& a, const TExactReal& b) {
  TArb ea, eb;
  TArf high, low;
  TFmpq ha, lb;
  // The precision doubles until the two enclosures separate. With a equal to b that would never
  // happen, so callers must pass strictly ordered numbers.
  for (slong prec = 64;; prec *= 2) {
    AlgebraicEnclosure(ea.v, a.Value(), prec);
    AlgebraicEnclosure(eb.v, b.Value(), prec);
    arb_get_ubound_arf(high.v, ea.v, prec);
    arb_get_lbound_arf(low.v, eb.v, prec);
    if (arf_cmp(high.v, low.v) < 0) {
      // The midpoint is computed without rounding, so it lies strictly between the two bounds and
      // hence between a and b. Bounds 1 and 2 give 3·2^-1, which becomes q = 3/2 below.
      arf_add(high.v, high.v, low.v, ARF_PREC_EXACT, ARF_RND_DOWN);
      arf_mul_2exp_si(high.v, high.v, -1);
      TFmpz man, exp;
      arf_get_fmpz_2exp(man.v, exp.v, high.v);
      fmpz_set(fmpq_numref(q), man.v);
      fmpz_one(fmpq_denref(q));
      const slong e = fmpz_get_si(exp.v);
      if (e >= 0) {
        fmpq_mul_2exp(q, q, static_cast<flint_bitcnt_t>(e));
      } else {
        fmpq_div_2exp(q, q, static_cast<flint_bitcnt_t>(-e));
      }
      return;
    }
  }
}

// The closed ranges of [lo; hi] where |p| >= t: their ends are the ends of
// the interval and the roots of p - t and p + t, between which the sign of
// each stays.
std::vector<TOverflowRange> OverflowRanges(const fmpq_poly_t p, const TExactReal& lo, const TExactReal& hi) {
  TFmpq t, v;
  SetOverflowThreshold(t.v);
  // breaks[0] is lo and stays first: the sort below starts after it, and the roots come from the
  // open interval.
  std::vector<TExactReal> breaks{lo};
  for (int sign : {1, -1}) {
    TFmpqPoly shifted;
    TFmpq shift;
    fmpq_set(shift.v, t.v);
    // The first turn looks for p = t by shifting the constant term by -t, the second for p = -t by
    // shifting it by +t.
    if (sign > 0) fmpq_neg(shift.v, shift.v);
    fmpq_poly_set(shifted.v, p);
    TFmpq c0;
    fmpq_poly_get_coeff_fmpq(c0.v, shifted.v, 0);
    fmpq_add(c0.v, c0.v, shift.v);
    fmpq_poly_set_coeff_fmpq(shifted.v, 0, c0.v);
    for (TRealRoot& r : RealRoots(shifted.v, lo, hi, false)) breaks.push_back(std::move(r.x));
  }
  std::sort(breaks.begin() + 1, breaks.end(), [](const TExactReal& u, const TExactReal& w) { return Compare(u, w) < 0; });
  // A one-point interval keeps a single break, so neighbouring breaks are strictly ascending, as
  // RationalBetween needs. The two sets of roots cannot meet, since p cannot be t and -t at once.
  if (Compare(lo, hi) != 0) breaks.push_back(hi);

  const auto beyond = [&](const fmpq_t value) {
    fmpq_abs(v.v, value);
    return fmpq_cmp(v.v, t.v) >= 0;
  };
  const TExactReal high = OfFmpq(t.v);
  fmpq_neg(v.v, t.v);
  const TExactReal low = OfFmpq(v.v);
  // At an inner break |p| equals t by construction, so just the two ends need evaluating.
  const auto beyondAt = [&](std::size_t i) {
    if (i != 0 && i + 1 != breaks.size()) return true;  // a root of p - t or p + t
    const TExactReal value = ValueAt(p, breaks[i]);
    return Compare(value, high) >= 0 || Compare(value, low) <= 0;
  };

  std::vector<TOverflowRange> out;
  bool open = false;
  TExactReal from;
  // Each turn handles a break and then the gap after it. With breaks lo, r1, r2, hi and |p| >= t
  // only from r1 to r2, the range opens at r1, survives the gap, and closes at r2. Where |p|
  // merely touches t, the range opens and closes at the same break, giving from equal to to.
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    if (!open && beyondAt(i)) {
      open = true;
      from = breaks[i];
    }
    bool gapBeyond = false;
    if (i + 1 < breaks.size()) {
      TFmpq m, y;
      // No break lies inside the gap, so a single sample decides for the whole of it.
      RationalBetween(m.v, breaks[i], breaks[i + 1]);
      fmpq_poly_evaluate_fmpq(y.v, p, m.v);
      gapBeyond = beyond(y.v);
    }
    // The last break has no gap after it, so gapBeyond stays false there and a range still open is
    // closed at hi.
    if (open && !gapBeyond) {
      out.push_back({from, breaks[i]});
      open = false;
    }
  }
  return out;
}

}  // namespace

// Accepts the ends in either order and throws EInvalidOp when an input is infinite or NaN. Zero
// and constant polynomials return early with just the interval and shape, plus the value of a
// constant; points and overflow stay empty.
TKeyPoints ComputeKeyPoints(const TKeyPointsInput& input) {
  for (double v : {input.left, input.right, input.a4, input.a3, input.a, input.b, input.c})
    if (!std::isfinite(v)) throw EInvalidOp();
  TKeyPoints out;
  out.left = TExactReal::Of(std::min(input.left, input.right));
  out.right = TExactReal::Of(std::max(input.left, input.right));
  const TExactReal& lo = out.left;
  const TExactReal& hi = out.right;

  TFmpqPoly p;
  {
    const double coefs[] = {input.c, input.b, input.a, input.a3, input.a4};
    TFmpq q;
    for (slong k = 0; k < 5; ++k) {
      SetFmpqOfDouble(q.v, coefs[k]);
      fmpq_poly_set_coeff_fmpq(p.v, k, q.v);
    }
  }
  // Zero leading coefficients do not count, so a4 = a3 = 0 gives a parabola or less, and the zero
  // polynomial has degree -1.
  const slong degree = fmpq_poly_degree(p.v);
  if (degree < 0) {
    out.shape = TPolynomialShape::Zero;
    return out;
  }
  if (degree == 0) {
    out.shape = TPolynomialShape::Constant;
    out.constant = TExactReal::Of(input.c);
    return out;
  }
  out.shape = degree == 1 ? TPolynomialShape::Line : TPolynomialShape::Curve;

  for (TRealRoot& r : RealRoots(p.v, lo, hi, true))
    out.points.push_back({TKeyPointKind::Root, std::move(r.x), TExactReal(), r.multiplicity});

  // A root of p' of odd multiplicity m is an extremum: p' changes sign
  // there, as the sign of p^(m+1) tells.
  std::vector<TKeyPoint> extrema;
  TFmpqPoly d1, d2;
  fmpq_poly_derivative(d1.v, p.v);
  fmpq_poly_derivative(d2.v, d1.v);
  if (degree >= 2) {
    for (TRealRoot& r : RealRoots(d1.v, lo, hi, false)) {
      // At a root of even multiplicity p' keeps its sign, as for x^3 at 0, so there is no
      // extremum.
      if (r.multiplicity % 2 == 0) continue;
      TFmpqPoly next;
      fmpq_poly_set(next.v, d1.v);
      // Starting from p', m more derivatives give p^(m+1), the first one not zero at the root. For
      // x^4, p' = 4x^3 has m = 3 at 0 and the result is 24, a minimum.
      for (int k = 0; k < r.multiplicity; ++k) fmpq_poly_derivative(next.v, next.v);
      const TKeyPointKind kind = ValueAt(next.v, r.x).Sign() > 0 ? TKeyPointKind::Minimum : TKeyPointKind::Maximum;
      // y must be computed before r.x is moved from.
      TExactReal y = ValueAt(p.v, r.x);
      extrema.push_back({kind, std::move(r.x), std::move(y), 0});
    }
  }
  out.points.insert(out.points.end(), extrema.begin(), extrema.end());
  if (degree >= 3) {
    for (TRealRoot& r : RealRoots(d2.v, lo, hi, false)) {
      // p'' must change sign: for x^4 it is 12x^2, whose double root at 0 is no inflection.
      if (r.multiplicity % 2 == 0) continue;
      TExactReal y = ValueAt(p.v, r.x);
      out.points.push_back({TKeyPointKind::Inflection, std::move(r.x), std::move(y), 0});
    }
  }

  // The least and the greatest value on the closed interval are taken at
  // the ends or at extrema; the candidates are in ascending x.
  std::vector<std::pair<TExactReal, TExactReal>> candidates{{lo, ValueAt(p.v, lo)}};
  for (const TKeyPoint& e : extrema) candidates.emplace_back(e.x, e.y);
  if (Compare(lo, hi) != 0) candidates.emplace_back(hi, ValueAt(p.v, hi));
  // These point into candidates, which must not grow from here on.
  const TExactReal* least = &candidates.front().second;
  const TExactReal* greatest = least;
  for (const auto& [x, y] : candidates) {
    if (Compare(y, *least) < 0) least = &y;
    if (Compare(y, *greatest) > 0) greatest = &y;
  }
  // Every candidate that ties is reported. For x^2 on [-1; 1] the greatest value 1 is listed at
  // both -1 and 1, the least once at 0.
  for (const auto& [x, y] : candidates)
    if (Compare(y, *least) == 0) out.points.push_back({TKeyPointKind::Least, x, y, 0});
  for (const auto& [x, y] : candidates)
    if (Compare(y, *greatest) == 0) out.points.push_back({TKeyPointKind::Greatest, x, y, 0});

  TFmpq t;
  SetOverflowThreshold(t.v);
  const TExactReal threshold = OfFmpq(t.v);
  fmpq_neg(t.v, t.v);
  // The extreme values tell whether any range exists, so the root finding for p - t and p + t is
  // skipped for ordinary polynomials. t already holds the negated threshold here.
  if (Compare(*greatest, threshold) >= 0 || Compare(*least, OfFmpq(t.v)) <= 0)
    out.overflow = OverflowRanges(p.v, lo, hi);
  return out;
}

namespace {

const char* ScriptWord(TKeyPointKind kind) {
  switch (kind) {
    case TKeyPointKind::Root: return "root";
    case TKeyPointKind::Minimum: return "minimum";
    case TKeyPointKind::Maximum: return "maximum";
    case TKeyPointKind::Inflection: return "inflection";
    case TKeyPointKind::Least: return "least";
    case TKeyPointKind::Greatest: return "greatest";
  }
  return "";
}

bool Has(const TKeyPoints& points, TKeyPointKind kind) {
  return std::any_of(points.points.begin(), points.points.end(), [kind](const TKeyPoint& p) { return p.kind == kind; });
}

}  // namespace

std::vector<std::string> KeyPointsForScripts(const TKeyPoints& points) {
  if (points.shape == TPolynomialShape::Zero) return {"every x is a root"};
  if (points.shape == TPolynomialShape::Constant) return {"constant " + points.constant.ScriptText()};
  std::vector<std::string> out;
  for (const TKeyPoint& p : points.points) {
    // A root line ends in its multiplicity, since its y is zero anyway; the other kinds end in
    // their value.
    std::string line = std::string(ScriptWord(p.kind)) + " " + p.x.ScriptText() + " ";
    line += p.kind == TKeyPointKind::Root ? std::to_string(p.multiplicity) : p.y.ScriptText();
    out.push_back(std::move(line));
  }
  for (const TOverflowRange& r : points.overflow) out.push_back("overflow " + r.from.ScriptText() + " " + r.to.ScriptText());
  return out;
}

std::vector<std::string> KeyPointsForScripts(const TKeyPointsInput& input) {
  return KeyPointsForScripts(ComputeKeyPoints(input));
}

std::vector<std::string> KeyPointsForWindow(const TKeyPoints& points) {
  std::vector<std::string> out{"На отрезке [" + points.left.WindowText() + "; " + points.right.WindowText() + "]:"};
  switch (points.shape) {
    case TPolynomialShape::Zero:
      out.push_back("Многочлен тождественно равен нулю: каждое x — корень.");
      return out;
    case TPolynomialShape::Constant: {
      const std::string c = points.constant.WindowText();
      out.push_back("Постоянная функция y = " + c + ": корней, экстремумов и точек перегиба нет.");
      out.push_back("Наименьшее и наибольшее значение " + c + " — в каждой точке отрезка.");
      return out;
    }
    case TPolynomialShape::Line:
      out.push_back("Линейная функция: экстремумов и точек перегиба нет.");
      break;
    case TPolynomialShape::Curve:
      break;
  }
  if (!Has(points, TKeyPointKind::Root)) out.push_back("Корней на отрезке нет.");
  // A line has already had its sentence about extrema and inflections, so both notices count as
  // said.
  bool extremaSaid = points.shape == TPolynomialShape::Line;
  bool inflectionsSaid = points.shape == TPolynomialShape::Line;
  for (const TKeyPoint& p : points.points) {
    const std::string x = p.x.WindowText();
    // The notice of a missing kind goes where that kind would have stood: before the first point
    // of a later kind. A computed non-constant result has at least one Least point, so both places
    // are reached.
    if (!extremaSaid && p.kind != TKeyPointKind::Root) {
      if (!Has(points, TKeyPointKind::Minimum) && !Has(points, TKeyPointKind::Maximum))
        out.push_back("Экстремумов внутри отрезка нет.");
      extremaSaid = true;
    }
    if (!inflectionsSaid && p.kind != TKeyPointKind::Root && p.kind != TKeyPointKind::Minimum &&
        p.kind != TKeyPointKind::Maximum) {
      if (!Has(points, TKeyPointKind::Inflection)) out.push_back("Точек перегиба внутри отрезка нет.");
      inflectionsSaid = true;
    }
    switch (p.kind) {
      case TKeyPointKind::Root:
        out.push_back("Корень: x = " + x + "; кратность " + std::to_string(p.multiplicity));
        break;
      case TKeyPointKind::Minimum:
        out.push_back("Минимум: x = " + x + "; y = " + p.y.WindowText());
        break;
      case TKeyPointKind::Maximum:
        out.push_back("Максимум: x = " + x + "; y = " + p.y.WindowText());
        break;
      case TKeyPointKind::Inflection:
        out.push_back("Точка перегиба: x = " + x + "; y = " + p.y.WindowText());
        break;
      case TKeyPointKind::Least:
        out.push_back("Наименьшее значение: y = " + p.y.WindowText() + " при x = " + x);
        break;
      case TKeyPointKind::Greatest:
        out.push_back("Наибольшее значение: y = " + p.y.WindowText() + " при x = " + x);
        break;
    }
  }
  const std::string range = "Значения вне диапазона double (±" + TExactReal::Of(1.7976931348623157e308).WindowText() + "): при x ";
  for (const TOverflowRange& r : points.overflow) {
    // A single-point range is worded as one x instead of a stretch.
    if (Compare(r.from, r.to) == 0) {
      out.push_back(range + "= " + r.from.WindowText());
    } else {
      out.push_back(range + "от " + r.from.WindowText() + " до " + r.to.WindowText());
    }
  }
  return out;
}

std::vector<std::string> KeyPointsForWindow(const TKeyPointsInput& input) {
  return KeyPointsForWindow(ComputeKeyPoints(input));
}
