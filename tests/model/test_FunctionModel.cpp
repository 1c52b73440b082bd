// The parameter store, its snapshot, the polynomial and the walk of the
// argument, with the expected values from the exact reference.
#include "model/FunctionModel.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/Errors.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/ExactReference.h"
#include "tests/support/Watchdog.h"

namespace {

// Exercises the parameter store, the coefficient snapshot, the polynomial and the argument walk.
// Results are mostly compared by bit pattern, so +0 and -0 count as different and a last-bit
// rounding difference fails. PolyValue takes three coefficients as arguments and the two highest
// from the global EvalCoefs, so those must be set before each evaluation; the fixture puts the
// globals back afterwards. Tables with written-out results also run the reference on the same row,
// which separates a wrong row from a wrong model. Expected errors go through CheckRaises with
// their exact text.
const std::string kOverflow = "Floating point overflow";

// Keeps the module-level store and snapshot as they were before each test.
class ModelStateRestored : public ::testing::Test {
 protected:
  // Google Test builds a new fixture object for each test and calls this before the body, so the
  // copies hold the state that this test found.
  void SetUp() override {
    savedParams_ = PlotParams;
    savedCoefs_ = EvalCoefs;
  }
  // Runs after a failed assertion too, so extreme values such as DBL_MAX do not leak into the next
  // test. The test that expects a zeroed store depends on this when it is not the first to run.
  void TearDown() override {
    PlotParams = savedParams_;
    EvalCoefs = savedCoefs_;
  }
  // Writes the snapshot directly, without going through PlotParams and TakeEvalSnapshot. Call it
  // before PolyValue, which would otherwise use the high coefficients left by the previous row.
  static void SetHighCoefs(double a3, double a4) {
    EvalCoefs.CoefA3 = a3;
    EvalCoefs.CoefA4 = a4;
  }

 private:
  TPlotParams savedParams_;
  TEvalCoefs savedCoefs_;
};
// The empty subclasses give each group its own suite name while sharing one save and restore.
class PlotParamsTest : public ModelStateRestored {};
class TakeEvalSnapshotTest : public ModelStateRestored {};
class PolyValueTest : public ModelStateRestored {};

// The reference's value, empty where it leaves the double range.
std::optional<TBits> Reference(double x, double a, double b, double c, double a3, double a4) {
  // The braces fix the coefficient order as a, b, c, a3, a4. Returning bits instead of a double
  // lets callers compare optionals directly and still tell -0 from +0.
  const std::optional<double> v = ref::PolyValue(x, {a, b, c, a3, a4});
  if (!v) return std::nullopt;
  return Bits(*v);
}

// The points ArgumentWalk visits.
std::vector<double> Visited(double xl, double xr, double h) {
  std::vector<double> points;
  // If the walk throws, the collected points are lost with the local vector, so the error tests
  // below keep their own vector outside the call.
  ArgumentWalk(xl, xr, h, [&](double x) { points.push_back(x); });
  return points;
}

// --------------------------------------------------------- store, snapshot

TEST_F(PlotParamsTest, EverythingIsZeroAtStart) {
  const TPlotParams p = PlotParams;
  EXPECT_EQ(p.Scale, 0);
  for (double v : {p.XLeft, p.XRight, p.XStep, p.CoefA, p.CoefB, p.CoefC, p.CoefA3, p.CoefA4})
    EXPECT_EQ(Bits(v), Bits(0.0));
  const TEvalCoefs e = EvalCoefs;
  for (double v : {e.CoefA, e.CoefB, e.CoefC, e.CoefA3, e.CoefA4}) EXPECT_EQ(Bits(v), Bits(0.0));
  // A walk over the untouched store visits the single point 0, where the
  // polynomial is 0.
  std::vector<double> values;
  // With both bounds and the step at 0, the first step gives 0 + 0 = 0, which is not below the
  // right bound 0, so the walk ends after one visit.
  ArgumentWalk(p.XLeft, p.XRight, p.XStep,
               [&](double x) { values.push_back(PolyValue(x, e.CoefA, e.CoefB, e.CoefC)); });
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(Bits(values[0]), Bits(0.0));
}

TEST_F(TakeEvalSnapshotTest, CopiesTheFiveCoefficientsBitForBit) {
  // Scale, the bounds and the step get non-zero values so that the last check can show that taking
  // a snapshot leaves Scale at -7.
  PlotParams.Scale = -7;
  PlotParams.XLeft = 1;
  PlotParams.XRight = 2;
  PlotParams.XStep = 3;
  // The values are ones that a careless copy would change: the sign of zero, the least subnormal,
  // the largest double, and 0.1, which does not survive a trip through float.
  PlotParams.CoefA = -0.0;
  PlotParams.CoefB = 0x1p-1074;
  PlotParams.CoefC = DBL_MAX;
  PlotParams.CoefA3 = 0.1;
  PlotParams.CoefA4 = -2.5;
  TakeEvalSnapshot();
  EXPECT_EQ(Bits(EvalCoefs.CoefA), Bits(-0.0));
  EXPECT_EQ(Bits(EvalCoefs.CoefB), Bits(0x1p-1074));
  EXPECT_EQ(Bits(EvalCoefs.CoefC), Bits(DBL_MAX));
  EXPECT_EQ(Bits(EvalCoefs.CoefA3), Bits(0.1));
  EXPECT_EQ(Bits(EvalCoefs.CoefA4), Bits(-2.5));
  // Storing afterwards does not reach the snapshot until the next one.
  PlotParams.CoefA4 = 9;
  EXPECT_EQ(Bits(EvalCoefs.CoefA4), Bits(-2.5));
  EXPECT_EQ(PlotParams.Scale, -7);
}

// ---------------------------------------------------------------- PolyValue

TEST_F(PolyValueTest, SmallCases) {
  struct Row {
    double a3, a4, x, a, b, c, expected;
  };
  // The last row sums to 40.5 - 27 - 18 + 0.75 + 10 = 6.25. In the row with every coefficient 1
  // and x = -1 the terms alternate, 1 - 1 + 1 - 1 + 1 = 1, so a lost sign on an odd power shows.
  const Row rows[] = {
      {0, 0, 2, 1, 0, 0, 4},     {0, 0, 2, 1, 1, 1, 7},    {1, 0, 2, 0, 0, 0, 8},
      {0, 1, 2, 0, 0, 0, 16},    {0, 0, -4, 1, 1, 1, 13},  {1, 1, -1, 1, 1, 1, 1},
      {0, 0, 0, 5, 6, -0.0, 0},  // +0 + -0 is +0
      {0, 0, -0.0, 0, 0, -0.0, 0},
      {-1, 0.5, 3, -2, 0.25, 10, 0.5 * 81 - 27 - 18 + 0.75 + 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.a3 << " " << row.a4 << " x=" << row.x);
    SetHighCoefs(row.a3, row.a4);
    EXPECT_EQ(Bits(PolyValue(row.x, row.a, row.b, row.c)), Bits(row.expected));
    EXPECT_EQ(Reference(row.x, row.a, row.b, row.c, row.a3, row.a4), std::optional(Bits(row.expected)))
        << "the table row itself";
  }
}

TEST_F(PolyValueTest, OverflowsOnlyWhenTheResultLeavesTheDoubleRange) {
  struct Row {
    const char* what;
    // The order differs from the table in SmallCases: x comes first here and the two high
    // coefficients last.
    double x, a, b, c, a3, a4;
    std::optional<double> expected;  // empty: EOverflow
  };
  // In the cancelling row x^4 is 2^1600 and a·x² is -2^800 · 2^800 = -2^1600. Both exceed the
  // double range, yet their sum with c is 7, so only the final result may be tested for overflow.
  // At the small end, (2^-530)² = 2^-1060 lies below the least normal 2^-1022 but is still an
  // exact subnormal, while 1e-400 rounds to zero.
  const Row rows[] = {
      {"x^4 beyond the doubles", 1e100, 0, 0, 0, 0, 1, std::nullopt},
      {"the same below zero", -1e100, 0, 0, 0, 0, 1, std::nullopt},
      {"x^4 = 2^1600, cancelled in Extended", 0x1p400, -0x1p800, 0, 7, 0, 1, 7.0},
      {"b·x beyond the doubles", DBL_MAX, 0, 2, 0, 0, 0, std::nullopt},
      {"b·x the largest double", DBL_MAX, 0, 1, 0, 0, 0, DBL_MAX},
      {"too small for a double: zero, no error", 1e-200, 1, 0, 0, 0, 0, 0.0},
      {"too small for a normal: a subnormal", 0x1p-530, 1, 0, 0, 0, 0, 0x1p-1060},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetHighCoefs(row.a3, row.a4);
    double got = 0;
    // The body dereferences row.expected, so it may run only for rows that expect a value and
    // raised no error.
    if (CheckRaises([&] { got = PolyValue(row.x, row.a, row.b, row.c); },
                    row.expected ? ExpectedError{} : Raises<EOverflow>(kOverflow))) {
      EXPECT_EQ(Bits(got), Bits(*row.expected));
    }
    const std::optional<TBits> want = row.expected ? std::optional(Bits(*row.expected)) : std::nullopt;
    EXPECT_EQ(Reference(row.x, row.a, row.b, row.c, row.a3, row.a4), want) << "the table row itself";
  }
}

// Fixed rows of full-length arguments and coefficients; the random rows
// below vary them.
TEST_F(PolyValueTest, WorksInExtendedPrecision) {
  struct Row {
    double x, a, b, c, a3, a4;
  };
  // Hexadecimal literals give the exact bits of each double. There is no expected column, because
  // the reference supplies the result.
  const Row rows[] = {
      {-0x1.5374f288ab1cfp+1, 0x1.6d7b2d271b080p-5, -0x1.63340db7bfc2cp+1, -0x1.97ae50bed8028p-2,
       -0x1.4a59dd68e5776p+1, -0x1.3a55188b19768p+1},
      {-0x1.cfc10cd29a678p-2, 0x1.f60b7c2c912e0p+0, -0x1.20eb8b450b79ep+1, -0x1.a91ade06eb79cp+0,
       0x1.8779905fdeed0p-1, 0x1.57d728e5f0524p+1},
      {0x1.151827e6171d0p+0, -0x1.bcdf74ab169b0p-2, -0x1.1d784e669abccp+0, 0x1.06d8966299fb4p-1,
       -0x1.1fa29bea4e040p-2, -0x1.338ed2104d565p+0},
      {0x1.c42ab8e283e50p+0, 0x1.31a7cb95ba2f8p+0, -0x1.891158b048a9cp+0, 0x1.c9425fe697610p-2,
       0x1.359d58f87fac0p-3, 0x1.201b0860f9422p+1},
      {0x1.606d8f162d190p+0, -0x1.45ba438b14727p+0, 0x1.70c6376706fc0p+1, -0x1.255352cedabd3p+1,
       -0x1.f70daa814f220p-2, 0x1.8af7ed81acba0p+0},
      {-0x1.0b469fe667f3ap+1, -0x1.0f3e2af08aec0p-4, -0x1.61e38a23a56b6p+1, 0x1.02612a8ee7338p+0,
       0x1.96617f6b268a0p+0, 0x1.c0abdf5e063a0p-2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(DescribeDouble(row.x));
    SetHighCoefs(row.a3, row.a4);
    // Wrapping the result in an optional makes the row fail, not crash, if the reference has no
    // value for it.
    EXPECT_EQ(std::optional(Bits(PolyValue(row.x, row.a, row.b, row.c))),
              Reference(row.x, row.a, row.b, row.c, row.a3, row.a4));
  }
}

// Random coefficients and arguments of every sign over a wide range of
// magnitudes, some of them beyond the double range in the result.
TEST_F(PolyValueTest, RandomArgumentsAsTheReference) {
  for (const std::uint32_t seed : SeedsOr({1, 2, 3})) {
    const std::string seedText = "POLYPLOT_SEED=" + std::to_string(seed);
    std::printf("random polynomials, %s\n", seedText.c_str());
    // Flushed before the work starts, so the seed is on the screen even if the process dies in the
    // loop.
    std::fflush(stdout);
    SCOPED_TRACE(seedText);
    std::mt19937_64 random(seed);
    auto value = [&](int spread) {
      const double m = 1 + std::uniform_real_distribution<double>(0, 1)(random);
      // The remainder is converted to int before spread is subtracted; in unsigned arithmetic a
      // negative exponent would wrap. A spread of 30 gives exponents from -30 to 30.
      const int e = static_cast<int>(random() % (2 * spread + 1)) - spread;
      return (random() % 2 ? -1 : 1) * std::ldexp(m, e);
    };
    int overflows = 0;
    for (int i = 0; i < 20000; ++i) {
      // With exponents up to 30, a4·x^4 stays below about 2^155 and cannot overflow. With 250 it
      // can reach 2^1250, past the double limit of 2^1024, so the overflows come from every eighth
      // row.
      const int spread = i % 8 == 0 ? 250 : 30;
      // Separate declarators are evaluated in order, so the draws are tied to x, a, b, c in that
      // order for a given seed.
      const double x = value(spread), a = value(spread), b = value(spread), c = value(spread);
      const double a3 = value(spread), a4 = value(spread);
      SCOPED_TRACE(::testing::Message() << "x=" << DescribeDouble(x) << " a=" << DescribeDouble(a) << " b="
                                        << DescribeDouble(b) << " c=" << DescribeDouble(c) << " a3="
                                        << DescribeDouble(a3) << " a4=" << DescribeDouble(a4));
      SetHighCoefs(a3, a4);
      const std::optional<TBits> want = Reference(x, a, b, c, a3, a4);
      if (want) {
        double got = 0;
        if (CheckRaises([&] { got = PolyValue(x, a, b, c); }, {})) {
          EXPECT_EQ(Bits(got), *want);
        }
      } else {
        ++overflows;
        CheckRaises([&] { PolyValue(x, a, b, c); }, Raises<EOverflow>(kOverflow));
      }
      // Leaves the whole test, later seeds included, at the first bad row, so one fault does not
      // print thousands of failures.
      if (HasFailure()) return;
    }
    EXPECT_GT(overflows, 20);  // the wide rows do leave the double range
  }
}

// ------------------------------------------------------------ ArgumentWalk

TEST(ArgumentWalkTest, PointsAsTheReference) {
  struct Row {
    double xl, xr, h;
    std::size_t count;
    double last;
  };
  // Ten rounded steps of 0.1 add up to 0.9999999999999999, still below 1, so that walk has 11
  // points. From -1 to 1 by 0.5 the right bound is reached exactly and left out, which gives 4.
  // With xl >= xr the left bound is still visited once.
  const Row rows[] = {
      {0, 1, 0.1, 11, 0.9999999999999999},
      {0, 1, 0.001, 1000, 0.9990000000000008},
      {-4, 4, 0.001, 8001, 3.999999999999341},
      {-10, 10, 0.001, 20001, 9.999999999999794},
      {-1, 1, 0.5, 4, 0.5},
      {5, 5, 1, 1, 5},
      {5, -5, -1, 1, 5},
      {5, -5, 0, 1, 5},
      {5, 5, -0.0, 1, 5},
      {0, 0, 0, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.xl << ".." << row.xr << " by " << row.h);
    const std::vector<double> points = Visited(row.xl, row.xr, row.h);
    const ref::TWalk want = ref::Walk(row.xl, row.xr, row.h);
    ASSERT_FALSE(want.overflowed);
    // The loop below indexes want.xs by the size of points, so unequal sizes must stop the test
    // here.
    ASSERT_EQ(points.size(), want.xs.size());
    for (std::size_t i = 0; i < points.size(); ++i) ASSERT_EQ(Bits(points[i]), Bits(want.xs[i])) << "point " << i;
    EXPECT_EQ(want.xs.size(), row.count) << "the table row itself";
    EXPECT_EQ(Bits(want.xs.back()), Bits(row.last)) << "the table row itself";
  }
}

TEST(ArgumentWalkTest, StepOverflowEndsTheWalkAfterTheVisitedPoints) {
  std::vector<double> points;
  // The point 1e308 is visited before the step is taken; the next, 2e308, is above DBL_MAX, about
  // 1.8e308.
  CheckRaises([&] { ArgumentWalk(1e308, 1.7e308, 1e308, [&](double x) { points.push_back(x); }); },
              Raises<EOverflow>(kOverflow));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(Bits(points[0]), Bits(1e308));
  EXPECT_TRUE(ref::Walk(1e308, 1.7e308, 1e308).overflowed);
  // The one point of xl >= xr is visited too before the step overflows.
  points.clear();
  CheckRaises([&] { ArgumentWalk(-1e308, -1.5e308, -1e308, [&](double x) { points.push_back(x); }); },
              Raises<EOverflow>(kOverflow));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(Bits(points[0]), Bits(-1e308));
}

TEST(ArgumentWalkTest, ErrorOfTheVisitEndsTheWalk) {
  std::vector<double> points;
  CheckRaises(
      [&] {
        ArgumentWalk(0, 10, 1, [&](double x) {
          // Thrown before the push, so 3 is not recorded. The error has to pass through the walk
          // unchanged, and no point after 3 may be visited.
          if (x == 3) ThrowOverflow();
          points.push_back(x);
        });
      },
      Raises<EOverflow>(kOverflow));
  EXPECT_EQ(points, (std::vector<double>{0, 1, 2}));
}

}  // namespace
