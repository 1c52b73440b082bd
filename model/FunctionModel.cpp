#include "model/FunctionModel.h"

#include <algorithm>
#include <cmath>

#include "model/Errors.h"

TPlotParams PlotParams;
TEvalCoefs EvalCoefs;

void TakeEvalSnapshot() {
  EvalCoefs.CoefA = PlotParams.CoefA;
  EvalCoefs.CoefB = PlotParams.CoefB;
  EvalCoefs.CoefC = PlotParams.CoefC;
  EvalCoefs.CoefA3 = PlotParams.CoefA3;
  EvalCoefs.CoefA4 = PlotParams.CoefA4;
}

namespace {

const char kStepNotPositive[] =
    "Шаг аргумента должен быть больше нуля. Введите положительный шаг аргумента.";
const char kStepStalls[] =
    "Шаг аргумента слишком мал для таких границ: аргумент перестаёт меняться. "
    "Увеличьте шаг аргумента.";
const char kTooManyPoints[] =
    "Слишком много точек графика (больше 10000000). Увеличьте шаг аргумента или сузьте "
    "границы.";

// Runs the walk's own arithmetic without visiting, for at most MaxWalkPoints
// steps, and refuses as soon as the walk is known not to end in time.
void CountWalk(double xl, double xr, double h) {
  std::uint64_t points = 1;
  double x = xl;
  for (;;) {
    const double next = static_cast<double>(static_cast<Extended>(x) + h);
    // Reaching xr ends the walk; so does an overflow, with its error, there.
    if (!(next < xr)) return;
    if (next == x) throw ERefusedParams(kStepStalls);
    if (++points > MaxWalkPoints) throw ERefusedParams(kTooManyPoints);
    x = next;
  }
}

}  // namespace

// The walk visits N points: N = 1 when xl >= xr, otherwise the first k >= 1
// with x_k >= xr (or with x_k overflowing, which raises at that same step).
// Refused: xl < xr with h <= 0 (never ends); x_{k+1} == x_k for some visited
// x_k (never ends); N > MaxWalkPoints. Accepted: everything else.
//
// Fast path. For a visited x (xl <= x < xr) the exact sum x + h is at most
// M = max(|xl|, |xr|) + h in magnitude, and the two roundings (to Extended,
// then to double) move it by at most E = M·2^-52 + 2^-1074. So every step
// advances by h - E at least and h + E at most, and with D = xr - xl:
//   D / (h + E) <= N < D / (h - E) + 1      (the upper bound needs h > E).
// When h > E, no step can stall; the walk is accepted when the upper bound
// is within the limit and refused when the lower bound is beyond it (both
// with a margin of 2^-40 for the rounding of these few operations).
// Otherwise (the bounds straddle the limit, or h <= E so that a step may
// round back) the walk is counted exactly by CountWalk, which stops after
// MaxWalkPoints steps at the latest.
void CheckWalk(double xl, double xr, double h) {
  if (!(xl < xr)) return;
  if (!(h > 0)) throw ERefusedParams(kStepNotPositive);

  const Extended step = h;
  const Extended reach = std::max(std::fabs(static_cast<Extended>(xl)), std::fabs(static_cast<Extended>(xr))) + step;
  const Extended slack = reach * 0x1p-52L + 0x1p-1074L;
  const Extended span = static_cast<Extended>(xr) - xl;
  constexpr Extended kLimit = MaxWalkPoints;
  if (step > slack) {
    const Extended most = span / (step - slack) + 1;
    if (most * (1 + 0x1p-40L) <= kLimit) return;
    const Extended least = span / (step + slack);
    if (least * (1 - 0x1p-40L) > kLimit) throw ERefusedParams(kTooManyPoints);
  }
  CountWalk(xl, xr, h);
}
