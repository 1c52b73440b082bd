#include "model/FunctionModel.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "model/Errors.h"
#include "tests/model/ModelTestSupport.h"

namespace {

const std::string kOverflow = "Floating point overflow";

// Keeps the module-level store and snapshot as they were before each test.
class ModelStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedParams_ = PlotParams;
    savedCoefs_ = EvalCoefs;
  }
  void TearDown() override {
    PlotParams = savedParams_;
    EvalCoefs = savedCoefs_;
  }
  static void SetHighCoefs(double a3, double a4) {
    EvalCoefs.CoefA3 = a3;
    EvalCoefs.CoefA4 = a4;
  }

 private:
  TPlotParams savedParams_;
  TEvalCoefs savedCoefs_;
};

std::vector<double> Walk(double xl, double xr, double h) {
  std::vector<double> points;
  ArgumentWalk(xl, xr, h, [&](double x) { points.push_back(x); });
  return points;
}

// --------------------------------------------------------- store, snapshot

TEST_F(ModelStateTest, EverythingIsZeroAtStart) {
  const TPlotParams p = PlotParams;
  EXPECT_EQ(p.Scale, 0);
  for (double v : {p.XLeft, p.XRight, p.XStep, p.CoefA, p.CoefB, p.CoefC, p.CoefA3, p.CoefA4})
    EXPECT_EQ(Bits(v), Bits(0.0));
  const TEvalCoefs e = EvalCoefs;
  for (double v : {e.CoefA, e.CoefB, e.CoefC, e.CoefA3, e.CoefA4}) EXPECT_EQ(Bits(v), Bits(0.0));
  // A walk over the untouched store visits the single point 0, where the
  // polynomial is 0.
  std::vector<double> values;
  ArgumentWalk(p.XLeft, p.XRight, p.XStep,
               [&](double x) { values.push_back(PolyValue(x, e.CoefA, e.CoefB, e.CoefC)); });
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(Bits(values[0]), Bits(0.0));
}

TEST_F(ModelStateTest, SnapshotCopiesTheFiveCoefficientsBitForBit) {
  PlotParams.Scale = -7;
  PlotParams.XLeft = 1;
  PlotParams.XRight = 2;
  PlotParams.XStep = 3;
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

TEST_F(ModelStateTest, PolyValueSmallCases) {
  struct Row {
    double a3, a4, x, a, b, c, expected;
  };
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
  }
}

TEST_F(ModelStateTest, PolyValueOverflowsOnlyWhenTheResultLeavesTheDoubleRange) {
  SetHighCoefs(0, 1);
  CheckRaises([] { PolyValue(1e100, 0, 0, 0); }, Raises<EOverflow>(kOverflow));
  CheckRaises([] { PolyValue(-1e100, 0, 0, 0); }, Raises<EOverflow>(kOverflow));
  // x^4 = 2^1600 would overflow a double, but the terms cancel in Extended.
  SetHighCoefs(0, 1);
  EXPECT_EQ(Bits(PolyValue(0x1p400, -0x1p800, 0, 7)), Bits(7.0));
  SetHighCoefs(0, 0);
  CheckRaises([] { PolyValue(DBL_MAX, 0, 2, 0); }, Raises<EOverflow>(kOverflow));
  EXPECT_EQ(Bits(PolyValue(DBL_MAX, 0, 1, 0)), Bits(DBL_MAX));
  // Too small for a double: a subnormal or zero, no error.
  EXPECT_EQ(Bits(PolyValue(1e-200, 1, 0, 0)), Bits(0.0));
  EXPECT_EQ(Bits(PolyValue(0x1p-530, 1, 0, 0)), Bits(0x1p-1060));
}

// The same steps in double precision, to show that a row tells them apart.
double PolyValueInDouble(double x, double a, double b, double c, double a3, double a4) {
  double t = a4 * x;
  t = t * x;
  t = t * x;
  t = t * x;
  double u = a3 * x;
  u = u * x;
  u = u * x;
  double s = t + u;
  s = s + (a * x) * x;
  s = s + b * x;
  return s + c;
}

// Reference values from an exact emulation of the 64-bit significand.
TEST_F(ModelStateTest, PolyValueWorksInExtendedPrecision) {
  struct Row {
    double x, a, b, c, a3, a4, expected;
  };
  const Row rows[] = {
      {-0x1.5374f288ab1cfp+1, 0x1.6d7b2d271b080p-5, -0x1.63340db7bfc2cp+1, -0x1.97ae50bed8028p-2,
       -0x1.4a59dd68e5776p+1, -0x1.3a55188b19768p+1, -0x1.083c979ead82ep+6},
      {-0x1.cfc10cd29a678p-2, 0x1.f60b7c2c912e0p+0, -0x1.20eb8b450b79ep+1, -0x1.a91ade06eb79cp+0,
       0x1.8779905fdeed0p-1, 0x1.57d728e5f0524p+1, -0x1.8d865f834b195p-3},
      {0x1.151827e6171d0p+0, -0x1.bcdf74ab169b0p-2, -0x1.1d784e669abccp+0, 0x1.06d8966299fb4p-1,
       -0x1.1fa29bea4e040p-2, -0x1.338ed2104d565p+0, -0x1.9a9c67b9b4682p+1},
      {0x1.c42ab8e283e50p+0, 0x1.31a7cb95ba2f8p+0, -0x1.891158b048a9cp+0, 0x1.c9425fe697610p-2,
       0x1.359d58f87fac0p-3, 0x1.201b0860f9422p+1, 0x1.832fc3d8064d0p+4},
      {0x1.606d8f162d190p+0, -0x1.45ba438b14727p+0, 0x1.70c6376706fc0p+1, -0x1.255352cedabd3p+1,
       -0x1.f70daa814f220p-2, 0x1.8af7ed81acba0p+0, 0x1.c2f775bbe42f5p+1},
      {-0x1.0b469fe667f3ap+1, -0x1.0f3e2af08aec0p-4, -0x1.61e38a23a56b6p+1, 0x1.02612a8ee7338p+0,
       0x1.96617f6b268a0p+0, 0x1.c0abdf5e063a0p-2, 0x1.7bb48ec1a0687p-2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.x);
    SetHighCoefs(row.a3, row.a4);
    EXPECT_EQ(Bits(PolyValue(row.x, row.a, row.b, row.c)), Bits(row.expected));
    EXPECT_NE(Bits(PolyValueInDouble(row.x, row.a, row.b, row.c, row.a3, row.a4)), Bits(row.expected));
  }
}

// ------------------------------------------------------------ ArgumentWalk

TEST(ArgumentWalk, CountsAndLastPoints) {
  struct Row {
    double xl, xr, h;
    std::size_t count;
    double last;
  };
  const Row rows[] = {
      {0, 1, 0.1, 11, 0.9999999999999999},
      {0, 1, 0.001, 1000, 0.9990000000000008},
      {-4, 4, 0.001, 8001, 3.999999999999341},
      {-10, 10, 0.001, 20001, 9.999999999999794},
      {5, 5, 1, 1, 5},
      {5, -5, -1, 1, 5},
      {5, -5, 0, 1, 5},
      {5, 5, -0.0, 1, 5},
      {0, 0, 0, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.xl << ".." << row.xr << " by " << row.h);
    const std::vector<double> points = Walk(row.xl, row.xr, row.h);
    ASSERT_EQ(points.size(), row.count);
    EXPECT_EQ(Bits(points.front()), Bits(row.xl));
    EXPECT_EQ(Bits(points.back()), Bits(row.last));
  }
}

TEST(ArgumentWalk, NextValueAfterTheLastEndsTheWalk) {
  // 0..1 by 0.001: the value after 0.9990000000000008 is 1.0000000000000007.
  const double last = 0.9990000000000008;
  EXPECT_EQ(Bits(static_cast<double>(static_cast<Extended>(last) + 0.001)), Bits(1.0000000000000007));
}

TEST(ArgumentWalk, ExactStepsGiveExactPoints) {
  const std::vector<double> points = Walk(-1, 1, 0.5);
  ASSERT_EQ(points.size(), 4u);
  const double expected[] = {-1, -0.5, 0, 0.5};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Bits(points[i]), Bits(expected[i]));
}

TEST(ArgumentWalk, EachPointIsThePreviousPlusTheStepRoundedOnce) {
  const std::vector<double> points = Walk(-4, 4, 0.001);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double expected = static_cast<double>(static_cast<Extended>(points[i - 1]) + 0.001);
    ASSERT_EQ(Bits(points[i]), Bits(expected)) << i;
  }
}

TEST(ArgumentWalk, StepOverflowEndsTheWalkAfterTheVisitedPoints) {
  std::vector<double> points;
  CheckRaises([&] { ArgumentWalk(1e308, 1.7e308, 1e308, [&](double x) { points.push_back(x); }); },
              Raises<EOverflow>(kOverflow));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(Bits(points[0]), Bits(1e308));
  // The one point of xl >= xr is visited too before the step overflows.
  points.clear();
  CheckRaises([&] { ArgumentWalk(-1e308, -1.5e308, -1e308, [&](double x) { points.push_back(x); }); },
              Raises<EOverflow>(kOverflow));
  EXPECT_EQ(points.size(), 1u);
}

TEST(ArgumentWalk, ErrorOfTheVisitEndsTheWalk) {
  std::vector<double> points;
  CheckRaises(
      [&] {
        ArgumentWalk(0, 10, 1, [&](double x) {
          if (x == 3) ThrowOverflow();
          points.push_back(x);
        });
      },
      Raises<EOverflow>(kOverflow));
  EXPECT_EQ(points, (std::vector<double>{0, 1, 2}));
}

}  // namespace
