// PlanWalk, CheckWalk and WalkPointAt against the walk itself, taken step by
// step: every walk accepted or refused as its own steps decide, with the same
// count, the same end and the same points.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "model/Errors.h"
#include "model/FunctionModel.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/Watchdog.h"

namespace {

// Checks the walk's planning against a brute-force walk that takes each step in turn. PlainWalk
// records how a walk ends, FromPlain turns that into the expected Decision, and ExpectAsPlain
// compares it with PlanWalk, CheckWalk and WalkPointAt. The fixed tables also run ArgumentWalk
// itself and compare its visits. The random test first computes its plain walks on a few threads
// and then makes all comparisons on the test's own thread. Refusals are compared by their full
// message, so the texts here must match the model's exactly.
const std::string kStepNotPositive =
    "Шаг аргумента должен быть больше нуля. Введите положительный шаг аргумента.";
const std::string kStepAway =
    "Отрицательный шаг аргумента уводит аргумент всё дальше от правой границы. Введите "
    "положительный шаг аргумента и левую границу меньше правой.";
const std::string kStepStalls =
    "Шаг аргумента слишком мал для таких границ: аргумент перестаёт меняться. Увеличьте шаг "
    "аргумента.";
const std::string kTooManyPoints =
    "Слишком много точек графика (больше 10000000). Увеличьте шаг аргумента или сузьте границы.";

// Taken from the model so that the plain walk stops at the same limit. The tables also write this
// limit as 1e7 and 9999999, so they assume ten million points.
constexpr std::uint64_t kMax = MaxWalkPoints;

// ------------------------------------------------------------- reference

enum class End { Reached, Overflow, Stalls, TooMany };

// The walk itself, one step at a time with a counter, stopped at
// the first point beyond the limit: how it ends, how many points it visited,
// its last point and the points at the indices asked for.
struct Plain {
  End end = End::Reached;
  // Counts the starting point too, so it is at least 1 after PlainWalk returns.
  std::uint64_t count = 0;
  double last = 0;
  // Pairs of index and point. An index past the end of the walk gets no entry.
  std::vector<std::pair<std::uint64_t, double>> samples;
};

Plain PlainWalk(double xl, double xr, double h, std::vector<std::uint64_t> want = {}) {
  // Sorting lets one iterator follow the walk forwards. The list is taken by value, so the
  // caller's order is untouched, and a repeated index simply yields two samples.
  std::sort(want.begin(), want.end());
  Plain p;
  auto next = want.begin();
  std::uint64_t count = 1;
  double x = xl;
  for (;;) {
    while (next != want.end() && *next == count - 1) p.samples.emplace_back(*next++, x);
    // Recorded before the step is tried, so last and count describe a visited point whichever way
    // the loop ends.
    p.last = x;
    p.count = count;
    double y;
    try {
      // The sum is formed in Extended and then rounded to double, so a step can round twice.
      // Adding in plain double could give different points; the rows next to half a spacing depend
      // on this.
      y = StoreDouble(static_cast<Extended>(x) + h);
    } catch (const EOverflow&) {
      p.end = End::Overflow;
      return p;
    }
    // Tested before the stall check, because a step that rounds back to x still ends the walk when
    // x is not below xr. From 1e17 to 1e17 by -1 the sum rounds to 1e17, and the walk is one valid
    // point.
    if (!(y < xr)) return p;
    // The next point equals this one and is still below xr, so every later step would repeat it
    // without end.
    if (y == x) {
      p.end = End::Stalls;
      return p;
    }
    // Reached only when a further point is really needed. A walk of exactly kMax points that then
    // meets its bound or overflows has already returned above and is accepted.
    if (count == kMax) {
      p.end = End::TooMany;
      return p;
    }
    ++count;
    x = y;
  }
}

// What a walk comes to: its points and whether it ends in an overflow, or
// the message it is refused with.
struct Decision {
  // Zero can stand for a refusal because an accepted walk visits at least its left bound.
  std::uint64_t points = 0;  // 0: refused
  bool overflow = false;
  std::string refusal;
  // Compares the refusal text as well, so a walk refused for the wrong reason does not pass.
  bool operator==(const Decision&) const = default;
};

// Lets Google Test print a Decision in its failure messages. It has to stay in the same namespace
// as Decision to be found by argument lookup.
std::ostream& operator<<(std::ostream& os, const Decision& d) {
  if (d.points == 0) return os << "refused: " << d.refusal;
  return os << d.points << " points" << (d.overflow ? ", then overflow" : "");
}

Decision Points(std::uint64_t n, bool overflow = false) { return {n, overflow, {}}; }
Decision Refused(const std::string& message) { return {0, false, message}; }
// A row whose count is the plain walk's.
constexpr std::uint64_t kAsThePlainWalk = ~std::uint64_t{0};

// The message a refused walk must carry: for a positive step, whether it
// stops moving or takes too many points; otherwise the step's sign, told
// apart by the direction of the bounds.
Decision FromPlain(double xl, double xr, double h, const Plain& p) {
  // Both endings below are accepted: an overflow after no more than kMax points is a walk that
  // draws its points and then raises the error.
  if (p.end == End::Reached) return Points(p.count);
  if (p.end == End::Overflow) return Points(p.count, true);
  if (h > 0) return Refused(p.end == End::Stalls ? kStepStalls : kTooManyPoints);
  // Only h <= 0 gets here, and stalling and too many points share one message. From 0 to 1 by 0
  // the walk stalls with the bounds in order, so the step is named as not positive; from 5 to -5
  // by -10.5 the first step lands on -5.5, below the bound, and moves away.
  return Refused(xl < xr ? kStepNotPositive : kStepAway);
}

// The caller's plan is written only when the walk is accepted. Exceptions other than
// ERefusedParams pass through and fail the test.
Decision Planned(double xl, double xr, double h, WalkPlan* plan = nullptr) {
  try {
    const WalkPlan p = PlanWalk(xl, xr, h);
    if (plan != nullptr) *plan = p;
    return Points(p.Count, p.EndsInOverflow);
  } catch (const ERefusedParams& e) {
    return Refused(e.Message);
  }
}

std::string Describe(double xl, double xr, double h) {
  char text[160];
  // The %a format prints a double exactly in hexadecimal, so a failing walk can be copied into a
  // table row without rounding.
  std::snprintf(text, sizeof text, "%a .. %a by %a", xl, xr, h);
  return text;
}

// PlanWalk and CheckWalk decide as the plain walk; the plan's points are the
// plain walk's, bit for bit. Returns the decision.
Decision ExpectAsPlain(double xl, double xr, double h, const Plain& plain) {
  const Decision want = FromPlain(xl, xr, h, plain);
  WalkPlan plan;
  const Decision got = Planned(xl, xr, h, &plan);
  EXPECT_EQ(got, want);
  // CheckWalk reports a refusal only by throwing, so a normal return counts as acceptance.
  bool checked = true;
  try {
    CheckWalk(xl, xr, h);
  } catch (const ERefusedParams& e) {
    checked = false;
    EXPECT_EQ(e.Message, want.refusal);
  }
  EXPECT_EQ(checked, want.points > 0);
  // Points are compared only when both sides accept with the same count and ending; otherwise the
  // indices would refer to different walks and add misleading failures.
  if (got.points > 0 && got == want) {
    EXPECT_EQ(plan.XLeft, xl);
    EXPECT_EQ(plan.XRight, xr);
    EXPECT_EQ(plan.Step, h);
    for (const auto& [k, x] : plain.samples) {
      if (k < plan.Count) {
        EXPECT_EQ(Bits(WalkPointAt(plan, k)), Bits(x)) << "point " << k;
      }
    }
    // Count is at least 1 here, so the subtraction cannot wrap. The last point has gathered the
    // rounding of every step before it, which makes it the hardest one to compute directly.
    EXPECT_EQ(Bits(WalkPointAt(plan, plan.Count - 1)), Bits(plain.last)) << "last point";
    // Count is one past the last valid index and must be refused.
    EXPECT_THROW(WalkPointAt(plan, plan.Count), std::out_of_range);
  }
  return got;
}

// ------------------------------------------------------------- tables

// (2^34 - n)·2^990 is n steps of 2^990 below the first multiple of 2^990
// that a double cannot hold: a walk from there overflows at its n-th step.
double StepsBelowOverflow(std::uint64_t n) { return std::ldexp(static_cast<double>((std::uint64_t{1} << 34) - n), 990); }

constexpr double kUnit = 0x1p-1074;   // the least subnormal
constexpr double kNormal = 0x1p-1022;  // the least normal double
// DBL_MAX lies in the binade that starts at 2^1023, where 52 fraction bits leave a spacing of
// 2^(1023 - 52) = 2^971.
constexpr double kTopUlp = 0x1p971;    // the spacing of doubles at DBL_MAX

struct Row {
  const char* what;
  double xl, xr, h;
  Decision expected;  // points == kAsThePlainWalk: as the plain walk
};

void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    const std::string what = std::string(row.what) + ": " + Describe(row.xl, row.xr, row.h);
    SCOPED_TRACE(what);
    // A walk let through that does not end would hang the visiting below.
    const Watchdog watchdog(std::chrono::seconds(60), [&] { return what; });
    // The first few points show a wrong start, and the later ones show drift. The highest index,
    // kMax - 1, exists only in a walk of the full length.
    const Plain plain = PlainWalk(row.xl, row.xr, row.h, {0, 1, 2, 3, 1000, 4'999'999, kMax - 1});
    const Decision got = ExpectAsPlain(row.xl, row.xr, row.h, plain);
    // A row with a fixed decision is compared with both the model and the plain walk, so a mistake
    // in the table is told apart from one in the model. The other rows have already been compared
    // with the plain walk and only need to be accepted.
    if (row.expected.points != kAsThePlainWalk) {
      EXPECT_EQ(got, row.expected);
      EXPECT_EQ(FromPlain(row.xl, row.xr, row.h, plain), row.expected) << "the table row itself";
    } else {
      EXPECT_GT(got.points, 0u) << "a row taken from the plain walk is one that is drawn";
    }
    // The walk itself: refused before its first visit, or exactly the
    // planned points and then the overflow.
    std::uint64_t visits = 0;
    bool overflowed = false, refused = false;
    try {
      // Runs the real walk even for refused rows, since a refusal has to come before the first
      // visit: visits must then be 0, the same number that marks a refused Decision.
      ArgumentWalk(row.xl, row.xr, row.h, [&](double) { ++visits; });
    } catch (const EOverflow&) {
      overflowed = true;
    } catch (const ERefusedParams&) {
      refused = true;
    }
    EXPECT_EQ(refused, got.points == 0);
    EXPECT_EQ(visits, got.points);
    EXPECT_EQ(overflowed, got.overflow);
  }
}

TEST(CheckWalkTest, BoundsInOrderOrNotWithStepsOfEitherSign) {
  // From 0 by -2^1001 the point with index 2^23 would be -2^1024, which overflows, so the 8388608
  // points before it fit the limit. Halving the step doubles the count to 16777216, and the walk
  // is refused although it would end by itself. From -(2^53 - 1) by -1 the first step reaches
  // -2^53, where the next one is a tie that rounds back, so the walk stalls.
  CheckRows({
      // xl >= xr, h >= 0: one point, the first step ends the walk.
      {"equal bounds", 5, 5, 1, Points(1)},
      {"bounds reversed, zero step", 5, -5, 0, Points(1)},
      {"all zero", 0, 0, 0, Points(1)},
      {"negative zero step", 5, 5, -0.0, Points(1)},
      {"-0 to +0", -0.0, 0, 0, Points(1)},
      {"+0 to -0 by -0", 0, -0.0, -0.0, Points(1)},
      {"at the largest double", DBL_MAX, DBL_MAX, 1, Points(1)},
      {"first step overflows", DBL_MAX, 0, DBL_MAX, Points(1, true)},
      {"first step overflows, equal bounds", 1e308, 1e308, 1e308, Points(1, true)},
      // xl >= xr, h < 0: the walk ends at once, or goes on downwards.
      {"stays above xr", 5, -5, -1, Points(1)},
      {"lands on xr", 5, -5, -10, Points(1)},
      {"passes below xr", 5, -5, -10.5, Refused(kStepAway)},
      {"the hang: 0 and 0 by -1", 0, 0, -1, Refused(kStepAway)},
      {"4 and 0 by -5", 4, 0, -5, Refused(kStepAway)},
      {"step rounds back to xl", 1e17, 1e17, -1, Points(1)},
      {"second step overflows", 0, 0, -DBL_MAX, Points(2, true)},
      {"first step overflows downwards", -1e308, -1e308, -1e308, Points(1, true)},
      {"2^23 points, then overflow", 0, 0, -0x1p1001, Points(std::uint64_t{1} << 23, true)},
      {"2^24 points before the overflow", 0, 0, -0x1p1000, Refused(kStepAway)},
      {"many points, then overflow", 0, 0, -1e302, Points(kAsThePlainWalk, true)},
      {"overflow after the limit", 0, 0, -1e300, Refused(kStepAway)},
      {"10^7 points, then overflow", -StepsBelowOverflow(kMax), -StepsBelowOverflow(kMax), -0x1p990,
       Points(kMax, true)},
      {"10^7 + 1 points before the overflow", -StepsBelowOverflow(kMax + 1), -StepsBelowOverflow(kMax + 1),
       -0x1p990, Refused(kStepAway)},
      {"stalls downwards at -2^53", -(0x1p53 - 1), -(0x1p53 - 1), -1, Refused(kStepAway)},
      {"tiny step downwards", 0, 0, -1e-300, Refused(kStepAway)},
      // xl < xr, h <= 0: only an overflow ends it.
      {"zero step", 0, 1, 0, Refused(kStepNotPositive)},
      {"negative zero step", 0, 1, -0.0, Refused(kStepNotPositive)},
      {"negative step", -4, 4, -0.001, Refused(kStepNotPositive)},
      {"overflow at the second step", 0, 1, -DBL_MAX, Points(2, true)},
      {"overflow at the first step", -1e308, 0, -1e308, Points(1, true)},
      {"stalls at -DBL_MAX", -DBL_MAX, DBL_MAX, -1, Refused(kStepNotPositive)},
      {"2^23 points, then overflow", 0, 1, -0x1p1001, Points(std::uint64_t{1} << 23, true)},
      {"overflows, but after 2^24 points", -0.5, 1, -0x1p1000, Refused(kStepNotPositive)},
      {"10^7 points, then overflow", -StepsBelowOverflow(kMax), 0, -0x1p990, Points(kMax, true)},
      {"10^7 + 1 points before the overflow", -StepsBelowOverflow(kMax + 1), 0, -0x1p990,
       Refused(kStepNotPositive)},
  });
}

TEST(CheckWalkTest, StepsNextToTheSpacingOfDoubles) {
  // Above 2^53 doubles are 2 apart, so adding 3 is a tie that goes to the even neighbour. From
  // 2^53 each step therefore moves by 4, and a distance of 1000 takes 250 points. From 2^53 + 2
  // the first step moves by 2 and the second by 4, past the bound at +6, which leaves two points.
  // A step of 2^-53 + 2^-105 loses its small part in Extended and becomes a tie, while 2^-53 +
  // 2^-63 keeps it and rounds up by a full spacing.
  CheckRows({
      {"half the spacing above 1: a tie back to 1", 1, 2, 0x1p-53, Refused(kStepStalls)},
      {"just above half: rounds to the tie first, then back", 1, 2, 0x1p-53 + 0x1p-105, Refused(kStepStalls)},
      {"half plus one 64-bit unit: one spacing", 1, 1 + 0x1p-32, 0x1p-53 + 0x1p-63, Points(1 << 20)},
      {"the same step up to 2", 2 - 1000 * 0x1p-52, 2, 0x1p-53 + 0x1p-63, Points(1000)},
      {"and at 2 it is a tie in 64 bits, then back to 2", 2 - 1000 * 0x1p-52, 3, 0x1p-53 + 0x1p-63,
       Refused(kStepStalls)},
      {"0.5 up to 2^52", 0x1p52 - 1000, 0x1p52, 0.5, Points(2000)},
      {"0.5 stalls at 2^52", 0x1p52 - 1000, 0x1p52 + 1, 0.5, Refused(kStepStalls)},
      {"3 over spacing 2 from even: 4 a step", 0x1p53, 0x1p53 + 1000, 3, Points(250)},
      {"3 over spacing 2 from odd: 2, then 4", 0x1p53 + 2, 0x1p53 + 6, 3, Points(2)},
      {"3 over spacing 2 from even, to +4", 0x1p53, 0x1p53 + 4, 3, Points(1)},
      {"1 over spacing 2 from odd: one tie up, then back", 0x1p53 + 2, 0x1p54, 1, Refused(kStepStalls)},
      {"1 against 1e17", 1e17, 1e17 + 1e5, 1, Refused(kStepStalls)},
      {"1 from -1e17", -1e17, 1e17, 1, Refused(kStepStalls)},
      {"1e280 against 1e300", 1e300, DBL_MAX, 1e280, Refused(kStepStalls)},
      {"16 against 1e17", 1e17, 1e17 + 1e5, 16, Points(6250)},
      {"1 up to 1e17", 0, 1e17, 1, Refused(kTooManyPoints)},
      {"one spacing at 2^53", 0x1p53, 0x1p53 + 1000, 2, Points(500)},
      {"0.001 at 1e10", 1e10, 1e10 + 1, 0.001, Points(kAsThePlainWalk)},
  });
}

TEST(CheckWalkTest, WalksOfTheLimitAndOneMore) {
  // The rows come mostly in pairs, one at the limit and one just past it. From 0 by 1 the bound
  // 10^7 leaves the points 0 to 9999999, exactly the limit, while the bound 10000001 also lets in
  // 10^7 and is refused. Around the least normal double the spacing is one unit on both sides, so
  // a unit step passes through without rounding.
  CheckRows({
      {"0 to 10^7 by 1", 0, 1e7, 1, Points(kMax)},
      {"just above the last point", 0, 9999999.5, 1, Points(kMax)},
      {"0 to 10^7 + 1 by 1", 0, 10000001, 1, Refused(kTooManyPoints)},
      {"from -8 through zero by 2^-20", -8, -8 + 1e7 * 0x1p-20, 0x1p-20, Points(kMax)},
      {"one more", -8, -8 + 1e7 * 0x1p-20 + 0x1p-20, 0x1p-20, Refused(kTooManyPoints)},
      {"from 2^60 by 2^40", 0x1p60, 0x1p60 + 1e7 * 0x1p40, 0x1p40, Points(kMax)},
      {"one more", 0x1p60, 0x1p60 + 1e7 * 0x1p40 + 0x1p40, 0x1p40, Refused(kTooManyPoints)},
      {"10^7 points, then overflow", StepsBelowOverflow(kMax), DBL_MAX, 0x1p990, Points(kMax, true)},
      {"10^7 + 1 points before the overflow", StepsBelowOverflow(kMax + 1), DBL_MAX, 0x1p990,
       Refused(kTooManyPoints)},
      {"-0.5 to 0.5 by 1e-7", -0.5, 0.5, 1e-7, Points(kAsThePlainWalk)},
      {"0 to 1 by 1e-8", 0, 1, 1e-8, Refused(kTooManyPoints)},
      {"units: exactly 10^7", 0, 1e7 * kUnit, kUnit, Points(kMax)},
      {"units: one more", 0, (1e7 + 1) * kUnit, kUnit, Refused(kTooManyPoints)},
      {"units through zero", -5e6 * kUnit, 5e6 * kUnit, kUnit, Points(kMax)},
      {"units through zero, one more", -5e6 * kUnit, 5e6 * kUnit + kUnit, kUnit, Refused(kTooManyPoints)},
      {"three units", 0, 3e7 * kUnit, 3 * kUnit, Points(kMax)},
      {"three units, one more", 0, 3e7 * kUnit + kUnit, 3 * kUnit, Refused(kTooManyPoints)},
      {"through the least normal", kNormal - 9999999 * kUnit, kNormal + kUnit, kUnit, Points(kMax)},
      {"through the least normal, one more", kNormal - 9999999 * kUnit, kNormal + 2 * kUnit, kUnit,
       Refused(kTooManyPoints)},
      {"up to the least normal", kNormal - 1e7 * kUnit, kNormal, kUnit, Points(kMax)},
      {"past the least normal", kNormal - 1e7 * kUnit, kNormal + kUnit, kUnit, Refused(kTooManyPoints)},
  });
}

TEST(CheckWalkTest, AcrossZeroAndTheSubnormals) {
  // From -2^-1022 to 2^-1022 the distance is 2^-1021, and steps of 2^-1043 divide it into 2^22
  // points. At 2^-1021 the spacing doubles to two units, so a step of one unit becomes a tie that
  // rounds back and the walk stalls there.
  CheckRows({
      {"quarters", -1, 1, 0.25, Points(8)},
      {"units through zero", -3 * kUnit, 2 * kUnit, kUnit, Points(5)},
      {"2^31 units over the subnormals", -kNormal, kNormal, 0x1p-1043, Points(1 << 22)},
      {"one unit stalls where the spacing doubles", 0x1p-1021 - 100 * kUnit, 1, kUnit, Refused(kStepStalls)},
      {"one unit up to 1", 0, 1, kUnit, Refused(kTooManyPoints)},
      {"from a normal through zero by a unit", -0x1p-1030, 1, kUnit, Refused(kTooManyPoints)},
      {"a unit over 4096 units", kUnit, 0x1p-1073 * 4096, kUnit, Points(8191)},
      {"0.1 over zero", -1, 1, 0.1, Points(kAsThePlainWalk)},
      {"1e-300 over zero", -1e-294, 1e-294, 1e-300, Points(kAsThePlainWalk)},
      {"a subnormal step to a normal bound", -1e-310, 1e-307, 3e-314, Points(kAsThePlainWalk)},
  });
}

TEST(CheckWalkTest, BoundsAtTheLargestDoubles) {
  // DBL_MAX is an odd multiple of the top spacing, so a tie just above it rounds up to 2^1024 and
  // overflows. Starting one spacing below, a step of 1.5 spacings lands on that tie: one point,
  // then the error. A quarter of a spacing below -DBL_MAX rounds back to it instead, which is not
  // below the bound, so the walk ends with one point.
  CheckRows({
      {"-DBL_MAX, 0, and DBL_MAX ends it", -DBL_MAX, DBL_MAX, DBL_MAX, Points(2)},
      {"1e300 over the whole range", -DBL_MAX, DBL_MAX, 1e300, Refused(kTooManyPoints)},
      {"2^1002 over the whole range, then overflow", -DBL_MAX, DBL_MAX, 0x1p1002, Points(1 << 23, true)},
      {"one spacing below DBL_MAX", DBL_MAX - 5 * kTopUlp, DBL_MAX, kTopUlp, Points(5)},
      {"half a spacing from even: a tie back", DBL_MAX - 5 * kTopUlp, DBL_MAX, kTopUlp / 2, Refused(kStepStalls)},
      {"half a spacing from odd: one up, then back", DBL_MAX - 4 * kTopUlp, DBL_MAX, kTopUlp / 2,
       Refused(kStepStalls)},
      {"just over half a spacing", DBL_MAX - 5 * kTopUlp, DBL_MAX, kTopUlp / 2 + 0x1p960, Points(5)},
      {"to DBL_MAX, which ends it", DBL_MAX - kTopUlp, DBL_MAX, kTopUlp / 2 + 0x1p960, Points(1)},
      {"1.5 spacings: a tie up to 2^1024", DBL_MAX - kTopUlp, DBL_MAX, 1.5 * kTopUlp, Points(1, true)},
      {"from -DBL_MAX by one spacing", -DBL_MAX, -DBL_MAX + 3 * kTopUlp, kTopUlp, Points(3)},
      {"from -DBL_MAX to 0 by 2^1000", -DBL_MAX, 0, 0x1p1000, Refused(kTooManyPoints)},
      {"at -DBL_MAX, half a spacing down: a tie to 2^1024", -DBL_MAX, -DBL_MAX, -kTopUlp / 2, Points(1, true)},
      {"at -DBL_MAX, less than half down", -DBL_MAX, -DBL_MAX, -kTopUlp / 4, Points(1)},
      {"at -DBL_MAX, one down", -DBL_MAX, -DBL_MAX, -1, Points(1)},
  });
}

// A zero reached by a step is +0, whichever the direction; the first point
// is xl itself, -0 included.
TEST(WalkPointAtTest, ZeroReachedByAStepIsPositive) {
  // The points are -1, -0.5, 0 and 0.5. Only the bit comparison can show the sign of the zero at
  // index 2.
  const WalkPlan up = PlanWalk(-1, 1, 0.5);
  ASSERT_EQ(up.Count, 4u);
  EXPECT_EQ(Bits(WalkPointAt(up, 2)), Bits(0.0));
  // 2^1020, 0, -2^1020 .. -15·2^1020, then -2^1024 overflows.
  const WalkPlan down = PlanWalk(0x1p1020, 0x1p1020, -0x1p1020);
  ASSERT_EQ(down.Count, 17u);
  EXPECT_TRUE(down.EndsInOverflow);
  EXPECT_EQ(Bits(WalkPointAt(down, 0)), Bits(0x1p1020));
  EXPECT_EQ(Bits(WalkPointAt(down, 1)), Bits(0.0));
  EXPECT_EQ(Bits(WalkPointAt(down, 16)), Bits(-0x1p1020 * 15));
  // Index 0 must return the stored bound unchanged; computing it as -0 + 0 · 0.5 would turn it
  // into +0.
  const WalkPlan fromMinusZero = PlanWalk(-0.0, 1, 0.5);
  EXPECT_EQ(Bits(WalkPointAt(fromMinusZero, 0)), Bits(-0.0));
  EXPECT_EQ(Bits(WalkPointAt(fromMinusZero, 1)), Bits(0.5));
}

// Walks whose bound lies just above their 10^7-th or their 10^7 + 1-th
// point, as the plain walk finds them, in several binades and both ways
// across zero.
TEST(CheckWalkTest, BoundJustAboveTheLastAllowedPoint) {
  struct Start {
    double xl, h;
  };
  // Each start and step must be able to take more than 10^7 steps without stalling or overflowing,
  // or the assertion on the plain walk's end stops the test.
  const Start starts[] = {{0, 0.001}, {-4, 1e-6}, {1e10, 1e-3}, {-1e-300, 3e-307}, {0x1p-1060, 7 * kUnit},
                          {-1e300, 1e293}, {1 - 1e-9, 1.7e-16}};
  for (const Start& s : starts) {
    SCOPED_TRACE(::testing::Message() << std::hexfloat << s.xl << " by " << s.h);
    // No finite point reaches infinity, so with this bound the plain walk stops only at the limit,
    // and its last point is the last one allowed.
    const Plain far = PlainWalk(s.xl, HUGE_VAL, s.h);
    ASSERT_EQ(far.end, End::TooMany);
    const double lastAllowed = far.last;
    // Uses the same Extended sum and rounding as PlainWalk; any other arithmetic might miss the
    // true next point by a rounding.
    const double oneMore = StoreDouble(static_cast<Extended>(lastAllowed) + s.h);
    // The smallest bound that still lets in the last allowed point. The next point is at least
    // this large, so it stays out.
    const double ends = std::nextafter(lastAllowed, HUGE_VAL);
    EXPECT_EQ(Planned(s.xl, ends, s.h), Points(kMax));
    EXPECT_EQ(Planned(s.xl, std::nextafter(oneMore, HUGE_VAL), s.h), Refused(kTooManyPoints));
    // A bound equal to the next point leaves that point out, because points must be strictly below
    // the bound, so the count stays at the limit.
    EXPECT_EQ(Planned(s.xl, oneMore, s.h), Points(kMax));
    const WalkPlan plan = PlanWalk(s.xl, ends, s.h);
    EXPECT_EQ(Bits(WalkPointAt(plan, kMax - 1)), Bits(lastAllowed));
  }
}

// ------------------------------------------------------------- random

struct RandomWalk {
  double xl, xr, h;
  std::vector<std::uint64_t> samples;
};

// Walks near the edges of the rule: about 10^7 points, steps of about the
// spacing of doubles, steps down to the overflow, the subnormals, and plain
// ordinary walks.
std::vector<RandomWalk> MakeWalks(std::uint32_t seed, int n) {
  std::mt19937_64 random(seed);
  auto unit = [&] { return std::uniform_real_distribution<double>(0, 1)(random); };
  // Requires n > 0, since it takes a remainder.
  auto below = [&](std::uint64_t n) { return random() % n; };
  auto sign = [&] { return below(2) ? 1.0 : -1.0; };
  // Gives the gap from |x| to the next larger double. At a power of two this is the wider gap on
  // the outer side, which the binade case below has to allow for.
  auto spacing = [](double x) { return std::nextafter(std::fabs(x), HUGE_VAL) - std::fabs(x); };
  std::vector<RandomWalk> walks;
  for (int i = 0; i < n; ++i) {
    double xl = 0, xr = 0, h = 1;
    // With 400 walks each case number occurs 40 times; cases 0 and 1, 2 and 3, and the default
    // each cover two of them.
    switch (i % 10) {
      case 0:
      case 1: {  // about 10^7 points, anywhere in the range
        // The step stays below 2^980, so a walk of some 10^7 steps, less than 2^24, cannot leave
        // the double range here.
        h = std::ldexp(1 + unit(), static_cast<int>(below(1980)) - 1000);
        xl = (unit() - 0.5) * h * 3e7;
        // Puts the bound between 40 steps below and 40 steps above the limit, so both accepted and
        // refused walks turn up.
        xr = xl + h * (static_cast<double>(kMax) - 40 + static_cast<double>(below(80)) + unit());
        break;
      }
      case 2:
      case 3: {  // steps of about the spacing at xl, some of them ties
        xl = sign() * std::ldexp(1 + unit(), static_cast<int>(below(2040)) - 1020);
        const double u = spacing(xl);
        switch (below(3)) {
          case 0: h = u * (0.3 + 2 * unit()); break;
          // Multiples of half a spacing from 0.5 to 3. The odd ones make ties, where the rounding
          // depends on whether the current double is even or odd.
          case 1: h = u * 0.5 * static_cast<double>(1 + below(6)); break;
          // Moves the step off such a multiple by 2^-12 of a spacing, so the rounding is decided
          // by a small remainder instead of the tie rule.
          default: h = u * (0.5 * static_cast<double>(1 + below(6)) + sign() * 0x1p-12); break;
        }
        xr = xl + u * static_cast<double>(below(2'000'000));
        break;
      }
      case 4: {  // from below a power of two into the next binade
        const double p = sign() * std::ldexp(1.0, static_cast<int>(below(2000)) - 1000);
        // For positive p the walk starts below the power of two, where the spacing is half of what
        // the helper returns. For negative p it starts at larger magnitudes, where the helper's
        // value already fits.
        const double u = spacing(p) / (p > 0 ? 2 : 1);  // the spacing below |p| for p > 0
        h = u * (0.5 * static_cast<double>(1 + below(4)) + (below(2) ? 0 : (unit() - 0.5)));
        xl = p - h * static_cast<double>(below(3'000'000));
        xr = p + h * static_cast<double>(below(3'000'000));
        break;
      }
      case 5: {  // downwards, to the overflow after about 10^7 points
        // From 0 this step needs between 0.98 and 1.02 times 10^7 steps to pass -DBL_MAX, which is
        // right at the limit. One draw in four halves it, giving about twice as many points.
        h = -DBL_MAX / (static_cast<double>(kMax) * (0.98 + 0.04 * unit())) * (below(4) ? 1 : 0.5);
        xl = (unit() - 0.5) * 0.2 * DBL_MAX;
        // In both branches the bound lies above xl - |h|, so the first step falls below it and the
        // walk does not end there. The bound may be on either side of xl, which exercises both
        // refusal messages.
        xr = below(2) ? xl + (unit() - 0.2) * std::fabs(h) * 2 : xl + unit() * DBL_MAX * 0.1;
        break;
      }
      case 6: {  // upwards, to the overflow after about 10^7 points
        h = DBL_MAX / (static_cast<double>(kMax) * (0.98 + 0.04 * unit())) * (below(4) ? 1 : 0.5);
        xl = (unit() - 0.5) * 0.2 * DBL_MAX;
        // The bound is at most 1e-8 of DBL_MAX below it, a fraction of one step, so whether the
        // walk meets its bound or overflows turns on the last step.
        xr = below(2) ? DBL_MAX : DBL_MAX * (1 - unit() * 1e-8);
        break;
      }
      case 7: {  // subnormal steps, through zero and into the normals
        // Either a whole number of units from 1 to 16, or a random size that ldexp rounds to whole
        // units while it is subnormal.
        h = below(2) ? kUnit * static_cast<double>(1 + below(16)) : std::ldexp(1 + unit(), -1074 + static_cast<int>(below(60)));
        xl = (unit() - 0.5) * 3e7 * h;
        // One choice puts the bound near the limit of points; the other puts it far out among the
        // normal doubles, where a small step may stall or take too many points.
        xr = below(2) ? xl + h * (static_cast<double>(kMax) - 40 + static_cast<double>(below(80)))
                      : xl + std::ldexp(1.0, -1021 + static_cast<int>(below(40)));
        break;
      }
      default: {  // ordinary walks of up to 10^5 points
        xl = (unit() - 0.5) * 2000;
        xr = (unit() - 0.5) * 2000;
        // Uses the absolute distance, so the step is positive even when xr lies below xl; such a
        // walk has a single point.
        h = std::fabs(xr - xl) / (1 + static_cast<double>(below(100000))) * (0.5 + unit() / 2);
        // Equal bounds would give a zero step, so a plain step of 1 is used instead.
        if (h == 0) h = 1;
        break;
      }
    }
    // One index near the start, one anywhere up to the limit and one in the first quarter. Indices
    // beyond a short walk are dropped by PlainWalk.
    walks.push_back({xl, xr, h, {below(1000), below(kMax + 1), below(kMax / 4)}});
  }
  return walks;
}

// The plain walks of a batch, a few threads at a time, each thread with the
// program's floating-point environment, under a watchdog that names the
// walks still running.
std::vector<Plain> PlainWalks(const std::vector<RandomWalk>& walks, const std::string& seedText) {
  // Sized in advance so that each thread writes only its own element and the vector does not move;
  // no lock is needed.
  std::vector<Plain> results(walks.size());
  std::atomic<std::size_t> next{0};
  // The library may report 0 when it does not know the number of cores, and the clamp turns that
  // into one thread.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::atomic<std::size_t>> running(threads);
  // The value walks.size() marks an idle thread. It is set before the watchdog starts, because its
  // callback reads these slots.
  for (auto& r : running) r = walks.size();
  Watchdog watchdog(std::chrono::seconds(300), [&] {
    std::string text = seedText;
    for (const auto& r : running) {
      // Read once into a local, since the worker may change the slot between the range check and
      // the use as an index.
      const std::size_t i = r;
      if (i < walks.size()) text += "; walk " + std::to_string(i) + ": " + Describe(walks[i].xl, walks[i].xr, walks[i].h);
    }
    return text;
  });
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      // The floating-point environment belongs to each thread, so it must be set here before the
      // first step is rounded.
      SetupFloatingPoint();
      // The atomic increment hands each index to exactly one thread, and the first index past the
      // end stops that thread.
      for (std::size_t i; (i = next++) < walks.size();) {
        running[t] = i;
        results[i] = PlainWalk(walks[i].xl, walks[i].xr, walks[i].h, walks[i].samples);
      }
      running[t] = walks.size();
    });
  }
  // All threads must finish before the results are returned, as they write to this function's
  // locals.
  for (std::thread& t : pool) t.join();
  return results;
}

std::uint32_t SeedFromEnvironment(std::uint32_t fallback) {
  // Text without leading digits is read as 0.
  if (const char* s = std::getenv("POLYPLOT_SEED")) return static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10));
  return fallback;
}

TEST(CheckWalkTest, RandomWalksNearTheEdgesDecideAsThePlainWalk) {
  std::vector<std::uint32_t> seeds = {20261222u, 1u, 2u, 3u};
  // A seed given in the environment replaces the whole list, so one failing seed can be repeated
  // alone.
  if (std::getenv("POLYPLOT_SEED") != nullptr) seeds = {SeedFromEnvironment(0)};
  for (const std::uint32_t seed : seeds) {
    const std::string seedText = "POLYPLOT_SEED=" + std::to_string(seed);
    std::printf("random walks, %s\n", seedText.c_str());
    std::fflush(stdout);
    SCOPED_TRACE(seedText);
    const std::vector<RandomWalk> walks = MakeWalks(seed, 400);
    // Done first and in parallel because each plain walk can take up to ten million steps. The
    // comparisons then run on this thread, inside the trace scopes that name the walk.
    const std::vector<Plain> plain = PlainWalks(walks, seedText);
    int accepted = 0, refused = 0, overflow = 0;
    // Atomic because the watchdog's callback may read it from another thread while the loop moves
    // on.
    std::atomic<std::size_t> current{0};
    Watchdog watchdog(std::chrono::seconds(60), [&] {
      const RandomWalk& w = walks[current];
      return seedText + ", plan of walk " + std::to_string(current) + ": " + Describe(w.xl, w.xr, w.h);
    });
    for (std::size_t i = 0; i < walks.size(); ++i) {
      current = i;
      const RandomWalk& w = walks[i];
      SCOPED_TRACE(::testing::Message() << "walk " << i << ": " << Describe(w.xl, w.xr, w.h));
      const Decision d = ExpectAsPlain(w.xl, w.xr, w.h, plain[i]);
      (d.points > 0 ? accepted : refused)++;
      // Adds 1 for a walk that ends in an overflow. These are counted among the accepted ones too,
      // since a refused Decision carries no overflow.
      overflow += d.overflow;
    }
    std::printf("  %d accepted (%d ending in an overflow), %d refused\n", accepted, overflow, refused);
    // The walks do straddle the rule.
    EXPECT_GT(accepted, 80);
    EXPECT_GT(refused, 80);
    EXPECT_GT(overflow, 10);
  }
}

}  // namespace
