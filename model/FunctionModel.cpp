#include "model/FunctionModel.h"

#include <cmath>
#include <limits>
#include <stdexcept>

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
const char kStepAway[] =
    "Отрицательный шаг аргумента уводит аргумент всё дальше от правой границы. Введите "
    "положительный шаг аргумента и левую границу меньше правой.";
const char kStepStalls[] =
    "Шаг аргумента слишком мал для таких границ: аргумент перестаёт меняться. "
    "Увеличьте шаг аргумента.";
const char kTooManyPoints[] =
    "Слишком много точек графика (больше 10000000). Увеличьте шаг аргумента или сузьте "
    "границы.";

// One step of the walk, as the walk takes it; false when it overflows.
bool Step(double x, double h, double& next) {
  try {
    next = StoreDouble(static_cast<Extended>(x) + h);
  } catch (const EOverflow&) {
    return false;
  }
  return true;
}

// A stretch of doubles over which the walk's step is the same addition:
// from a point x of the zone whose sum x + h stays at or below the zone's
// upper end, the sum lies where doubles are the multiples of 2^Exp and
// 64-bit values the multiples of 2^(Exp-11) (or every sum is exact), so x + h
// rounded twice is x + a with an a that does not depend on x, except for an
// exact tie, where it depends on the parity of x / 2^Exp; a step from such a
// tie lands on an even multiple, and from even multiples the advance is again
// one and the same. Zones are half open upwards: [2^E, 2^(E+1)) for x > 0,
// [-2^(E+1), -2^E) for x < 0, and one zone [-2^-1021, 2^-1021) of spacing
// 2^-1074, where every such sum is exact.
struct Zone {
  int Exp;           // spacing 2^Exp
  std::int64_t Top;  // the zone's upper end in units of the spacing
};

constexpr double kTinyEnd = 0x1p-1021;

Zone ZoneOf(double x) {
  if (x >= -kTinyEnd && x < kTinyEnd) return {-1074, std::int64_t{1} << 53};
  int e;
  const double f = std::frexp(std::fabs(x), &e);  // |x| = f·2^e, f in [0.5, 1)
  if (x > 0) {
    // The top binade ends at the largest double: beyond it a sum overflows.
    if (e == 1024) return {e - 53, (std::int64_t{1} << 53) - 1};
    return {e - 53, std::int64_t{1} << 53};
  }
  // x in [-2^(E+1), -2^E): E = e - 1, or e - 2 when |x| is a power of two.
  const int E = f == 0.5 ? e - 2 : e - 1;
  return {E - 52, -(std::int64_t{1} << 52)};
}

// v in units of 2^exp; v a multiple of it.
std::int64_t Units(double v, int exp) { return static_cast<std::int64_t>(std::ldexp(v, -exp)); }

// Whether the step from x (a point of zone z) stays within the zone.
bool Uniform(const Zone& z, double x, double h) {
  const std::int64_t room = z.Top - Units(x, z.Exp);
  return room > 0 && std::ldexp(h, -z.Exp) <= static_cast<double>(room);
}

enum class Outcome { Going, Found, Reached, Overflow, Stall, TooMany };

// Follows the walk from x0 upwards by h > 0 towards xr (which may be +inf),
// taking each step as the walk does except where a zone's constant advance
// lets it count the points. Stops at the end of the walk, or at point
// `target` (from 0).
class UpwardWalk {
 public:
  UpwardWalk(double x0, double xr, double h, std::uint64_t target) : xr_(xr), h_(h), target_(target), x_(x0) {}

  Outcome Run() {
    if (target_ == 0) return Outcome::Found;
    for (;;) {
      // A first plain step within the zone settles the parity after a tie,
      // a second one gives the zone's advance; then the points whose step
      // stays within the zone are counted at once, and a plain step leaves
      // the zone. So every turn of this loop ends in a higher zone, and a
      // walk of at most 10^7 points meets a few dozen zones with points.
      const Zone z = ZoneOf(x_);
      if (Uniform(z, x_, h_)) {
        if (const Outcome o = Plain(); o != Outcome::Going) return o;
        if (Uniform(z, x_, h_)) {
          const double from = x_;
          if (const Outcome o = Plain(); o != Outcome::Going) return o;
          if (Uniform(z, x_, h_)) {
            if (const Outcome o = Jump(z, Units(x_, z.Exp) - Units(from, z.Exp)); o != Outcome::Going) return o;
          }
        }
      }
      if (const Outcome o = Plain(); o != Outcome::Going) return o;
    }
  }

  double Point() const { return x_; }
  // The number of points visited, once the walk has been followed to its end.
  std::uint64_t Visited() const { return index_ + 1; }

 private:
  Outcome Plain() {
    double next;
    if (!Step(x_, h_, next)) return Outcome::Overflow;
    if (!(next < xr_)) return Outcome::Reached;
    if (next == x_) return Outcome::Stall;
    if (index_ + 1 == MaxWalkPoints) return Outcome::TooMany;
    x_ = next;
    ++index_;
    return index_ == target_ ? Outcome::Found : Outcome::Going;
  }

  // From x_, the points x_ + j·a (a = advance units of zone z, a > 0), as
  // long as the step from each stays within the zone; ends on the last
  // point visited, or on the first whose step leaves the zone.
  Outcome Jump(const Zone& z, std::int64_t advance) {
    const std::int64_t from = Units(x_, z.Exp);
    const auto ceilStep = static_cast<std::int64_t>(std::ceil(std::ldexp(h_, -z.Exp)));
    // The steps from from .. from + (n-1)·a stay within the zone.
    const std::int64_t n = (z.Top - ceilStep - from) / advance + 1;
    std::int64_t steps = n;
    bool reached = false;
    if (xr_ <= std::ldexp(static_cast<double>(z.Top), z.Exp)) {
      // The first j >= 1 with x_ + j·a >= xr ends the walk (xr lies in the
      // zone, so it is a whole number of units).
      const std::int64_t ends = (Units(xr_, z.Exp) - from + advance - 1) / advance;
      if (ends <= n) {
        steps = ends - 1;
        reached = true;
      }
    }
    const auto last = index_ + static_cast<std::uint64_t>(steps);
    if (target_ > index_ && target_ <= last) {
      x_ = std::ldexp(static_cast<double>(from + static_cast<std::int64_t>(target_ - index_) * advance), z.Exp);
      index_ = target_;
      return Outcome::Found;
    }
    if (last >= MaxWalkPoints) return Outcome::TooMany;
    x_ = std::ldexp(static_cast<double>(from + steps * advance), z.Exp);
    index_ = last;
    return reached ? Outcome::Reached : Outcome::Going;
  }

  double xr_, h_;
  std::uint64_t target_;
  double x_;
  std::uint64_t index_ = 0;
};

constexpr std::uint64_t kNoTarget = ~std::uint64_t{0};
constexpr double kNoBound = std::numeric_limits<double>::infinity();

}  // namespace

// Upwards (h > 0) the walk is followed as it is. Downwards (h < 0), once the
// first step has gone below xr, it can only end by an overflow, and it is
// the mirror image of the walk from -xl by -h, rounding being symmetric.
// A step of zero never moves x.
WalkPlan PlanWalk(double xl, double xr, double h) {
  WalkPlan plan{xl, xr, h, 1, false};
  if (h > 0) {
    UpwardWalk walk(xl, xr, h, kNoTarget);
    switch (walk.Run()) {
      case Outcome::Stall:
        throw ERefusedParams(kStepStalls);
      case Outcome::TooMany:
        throw ERefusedParams(kTooManyPoints);
      case Outcome::Overflow:
        plan.EndsInOverflow = true;
        [[fallthrough]];
      default:
        plan.Count = walk.Visited();
        return plan;
    }
  }
  double first;
  if (!Step(xl, h, first)) {
    plan.EndsInOverflow = true;
    return plan;
  }
  if (!(first < xr)) return plan;
  const char* refusal = xl < xr ? kStepNotPositive : kStepAway;
  if (!(h < 0)) throw ERefusedParams(refusal);
  UpwardWalk mirror(-xl, kNoBound, -h, kNoTarget);
  if (mirror.Run() != Outcome::Overflow) throw ERefusedParams(refusal);
  plan.Count = mirror.Visited();
  plan.EndsInOverflow = true;
  return plan;
}

double WalkPointAt(const WalkPlan& plan, std::uint64_t k) {
  if (k >= plan.Count) throw std::out_of_range("WalkPointAt: k beyond the walk");
  if (k == 0) return plan.XLeft;
  if (plan.Step > 0) {
    UpwardWalk walk(plan.XLeft, plan.XRight, plan.Step, k);
    walk.Run();
    return walk.Point();
  }
  UpwardWalk mirror(-plan.XLeft, kNoBound, -plan.Step, k);
  mirror.Run();
  // A sum that is exactly zero is +0 in either direction.
  const double x = -mirror.Point();
  return x == 0 ? 0.0 : x;
}

void CheckWalk(double xl, double xr, double h) { PlanWalk(xl, xr, h); }
