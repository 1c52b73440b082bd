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
  constexpr double kNormal = 0x1p-1022;  // least normal double
  const Extended step = h;
  std::uint64_t points = 1;
  double x = xl;
  for (;;) {
    if (h < kNormal && x > -kNormal && x < kNormal) {
      // Subnormal arguments and step: every sum is exact here (all are
      // multiples of 2^-1074 below 2^-1021), so the walk is x + j·h and is
      // counted in units of 2^-1074 at once, instead of stepping through
      // values that the hardware handles slowly.
      const auto units = [](double v) { return StoreInt64(static_cast<Extended>(v) * 0x1p537 * 0x1p537); };
      const std::int64_t from = units(x), by = units(h), to = units(std::min(xr, kNormal));
      const std::uint64_t steps = static_cast<std::uint64_t>((to - from + by - 1) / by);  // first j with x + j·h >= to
      if (points - 1 + steps > MaxWalkPoints) throw ERefusedParams(kTooManyPoints);
      points += steps - 1;  // x + h .. x + (steps - 1)·h were visited
      x = static_cast<double>(static_cast<Extended>(from + static_cast<std::int64_t>(steps) * by) * 0x1p-1074);
      if (!(x < xr)) return;
      if (++points > MaxWalkPoints) throw ERefusedParams(kTooManyPoints);
      continue;
    }
    const double next = static_cast<double>(static_cast<Extended>(x) + step);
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
// then to double) move it by at most E = M·2^-52 (a sum that lands among the
// subnormals is exact). So every step advances by h - E at least and h + E
// at most, and with D = xr - xl:
//   D / (h + E) <= N < D / (h - E) + 1      (the upper bound needs h > E).
// With h > E no step can stall: the walk is accepted when the upper bound is
// within the limit and refused when the lower bound is beyond it (both with
// a margin of 2^-40 for the rounding of these few operations).
// With h <= E and the lower bound beyond the limit the walk is refused in any
// case; it is "too many points" without counting when the first
// MaxWalkPoints steps stay below T = h·2^52 in magnitude, where the spacing
// of doubles is below h, so no step rounds back, and a step advances by less
// than 2h(1 + 2^-52).
// Everything else (the bounds straddle the limit, or a step may round back)
// is counted exactly by CountWalk, which stops after MaxWalkPoints steps.
void CheckWalk(double xl, double xr, double h) {
  if (!(xl < xr)) return;
  if (!(h > 0)) throw ERefusedParams(kStepNotPositive);

  const Extended left = xl, step = h;
  const Extended reach = std::max(Abs(left), Abs(static_cast<Extended>(xr))) + step;
  const Extended slack = reach * 0x1p-52;
  const Extended span = static_cast<Extended>(xr) - left;
  constexpr Extended kLimit = static_cast<std::int64_t>(MaxWalkPoints);
  const bool beyond = span / (step + slack) * (1 - 0x1p-40) > kLimit;
  if (step > slack) {
    if ((span / (step - slack) + 1) * (1 + 0x1p-40) <= kLimit) return;
    if (beyond) throw ERefusedParams(kTooManyPoints);
  } else if (beyond) {
    const Extended calm = step * 0x1p52;
    if (left > -calm && left + step * (2.001 * kLimit) < calm) throw ERefusedParams(kTooManyPoints);
  }
  CountWalk(xl, xr, h);
}
