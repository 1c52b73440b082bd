#pragma once
// The parameter store, the plotted polynomial and the stepping of the argument.
#include <cstdint>

#include "model/NumericText.h"

struct TPlotParams {
  std::int32_t Scale = 0;
  double XLeft = 0;
  double XRight = 0;
  double XStep = 0;
  double CoefA = 0;
  double CoefB = 0;
  double CoefC = 0;
  double CoefA3 = 0;
  double CoefA4 = 0;
};

struct TEvalCoefs {
  double CoefA = 0;
  double CoefB = 0;
  double CoefC = 0;
  double CoefA3 = 0;
  double CoefA4 = 0;
};

extern TPlotParams PlotParams;
extern TEvalCoefs EvalCoefs;

// Copies the five coefficients of PlotParams into EvalCoefs.
void TakeEvalSnapshot();

// a4·x⁴ + a3·x³ + a·x² + b·x + c, each operation in T (an extended type:
// the benchmarks put the software type beside the hardware one), highest power
// first, not yet rounded to double.
template <class T>
inline T PolySum(double x, double a, double b, double c, double a3, double a4) {
  const T X = x;
  T t = a4 * X;
  t = t * X;
  t = t * X;
  t = t * X;
  T u = a3 * X;
  u = u * X;
  u = u * X;
  T s = t + u;
  s = s + (static_cast<T>(a) * X) * X;
  s = s + static_cast<T>(b) * X;
  s = s + c;
  return s;
}

// The polynomial in Extended, a3 and a4 from EvalCoefs; EOverflow when the
// result leaves the double range.
inline double PolyValue(double x, double a, double b, double c) {
  return StoreDouble(PolySum<Extended>(x, a, b, c, EvalCoefs.CoefA3, EvalCoefs.CoefA4));
}

// No walk visits more points than this.
inline constexpr std::uint64_t MaxWalkPoints = 10'000'000;

// The rule for every walk: it is accepted exactly when its own steps end it
// (x reaches or passes xr, or a step overflows) within MaxWalkPoints visits;
// any other walk is refused before its first visit.

// An accepted walk, known without visiting it.
struct WalkPlan {
  double XLeft = 0;
  double XRight = 0;
  double Step = 0;
  // The number of points the walk visits, 1 .. MaxWalkPoints.
  std::uint64_t Count = 0;
  // The step after the last visited point overflows: the walk raises
  // EOverflow once it has visited all Count points.
  bool EndsInOverflow = false;
};

// Plans the walk from xl towards xr by h (finite values), in microseconds
// for any input. ERefusedParams, with the message that names what to change,
// for a walk the rule refuses.
WalkPlan PlanWalk(double xl, double xr, double h);

// The k-th point (from 0) that the walk visits, bit for bit the one the
// walk itself computes; k < plan.Count, else std::out_of_range.
double WalkPointAt(const WalkPlan& plan, std::uint64_t k);

// ERefusedParams exactly when PlanWalk refuses.
void CheckWalk(double xl, double xr, double h);

// Visits xl, then each x + h (summed in Extended, stored as a double) while it
// is below xr. Refused before the first visit when CheckWalk refuses.
template <class Visit>
void ArgumentWalk(double xl, double xr, double h, Visit&& visit) {
  CheckWalk(xl, xr, h);
  double x = xl;
  do {
    visit(x);
    x = StoreDouble(static_cast<Extended>(x) + h);
  } while (x < xr);
}
