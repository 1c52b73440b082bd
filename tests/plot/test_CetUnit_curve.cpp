// CetUnit's PlotGridCurve: one red pixel per argument, where the rounding of
// x·Scale and y·Scale puts it, and the failures that end it.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "model/Errors.h"
#include "model/FunctionModel.h"
#include "plot/CetUnit.h"
#include "tests/plot/GridPicture.h"
#include "tests/support/DoubleBits.h"
#include "tests/support/GuiTest.h"

using namespace gridtest;

namespace {

using TPixels = std::set<std::pair<int, int>>;

// The grid plot window shown and cleared, the initial parameters stored.
class PlotGridCurveTest : public TStartUpTest {
 protected:
  void SetUp() override {
    TStartUpTest::SetUp();
    StoreInitialParams();
    Form2->Show();
    ProcessEvents();
    Reports().Clear();
    ASSERT_EQ(Form2->ClientWidth(), kClientWidth);
    ASSERT_EQ(Form2->ClientHeight(), kClientHeight);
    ClearGridPlot();
  }
};

// The pixels the curve must set on the start client area, from the reference.
TPixels PredictedCurve(const TPlotParams& p, std::uint64_t* points = nullptr) {
  const ref::TGridCurve curve = ref::GridCurve(FromPlotParams(p), kClientWidth, kClientHeight);
  if (points) *points = curve.points;
  TPixels pixels;
  for (const auto& [x, y] : curve.pixels) pixels.insert({static_cast<int>(x), static_cast<int>(y)});
  return pixels;
}

TEST_F(PlotGridCurveTest, InitialParametersGiveThePredictedPixels) {
  std::uint64_t points = 0;
  const TPixels expected = PredictedCurve(PlotParams, &points);
  EXPECT_EQ(points, 8001u);
  PlotGridCurve();
  const TShot s = Shoot();
  EXPECT_EQ(RedPixels(s), expected);
  // x = -4 gives y = 13; the vertex x = -0.5 gives y = 0.75.
  EXPECT_EQ(s.At(249 - 64, 356 - 208), clRed);
  EXPECT_EQ(s.At(249 - 8, 356 - 12), clRed);
  // Nothing but red is drawn on the cleared window.
  for (TColor p : s.Px) ASSERT_TRUE(p == clWhite || p == clRed);
}

struct TCurveCase {
  const char* name;
  TPlotParams params;
};

TEST_F(PlotGridCurveTest, TableOfParameters) {
  const TCurveCase cases[] = {
      {"scale 1", {1, -200, 200, 0.25, 0.01, 0, -100, 0, 0}},
      {"scale 13, cubic", {13, -3, 3, 0.0001, 0, 0, 0, 1, 0}},
      {"quartic with ties on the products", {2, -10, 10, 0.25, 0, 0, 0, 0, 0.001}},
      {"large scale, few points in view", {5000, -1, 1, 0.00001, 1, 0, 0, 0, 0}},
      {"all coefficients zero: the x axis", {16, -20, 20, 0.5, 0, 0, 0, 0, 0}},
      {"walk from 0 to 1 by 0.1", {100, 0, 1, 0.1, 0, 1, 0, 0, 0}},
  };
  for (const TCurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlotParams = c.params;
    ClearGridPlot();
    PlotGridCurve();
    EXPECT_EQ(RedPixels(Shoot()), PredictedCurve(c.params));
  }
}

TEST_F(PlotGridCurveTest, OnePixelWhenTheLeftBoundIsNotBelowTheRight) {
  struct TRow {
    double xl, xr, h;
    std::pair<int, int> pixel;
  };
  const TRow rows[] = {
      {1, 1, 0.001, {265, 308}},   // y(1) = 3
      {2, -3, -1, {281, 244}},     // y(2) = 7
      {-0.5, -0.5, 0, {241, 344}},  // y(-0.5) = 0.75
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.xl);
    PlotParams.XLeft = r.xl;
    PlotParams.XRight = r.xr;
    PlotParams.XStep = r.h;
    ClearGridPlot();
    PlotGridCurve();
    EXPECT_EQ(RedPixels(Shoot()), TPixels{r.pixel});
  }
}

// A point whose column is 2^32 to the right is not folded back into view.
TEST_F(PlotGridCurveTest, FarPointsAreNotSeen) {
  PlotParams.CoefA = PlotParams.CoefB = PlotParams.CoefC = 0;
  for (double x : {268435456.0, -268435456.0, 134217728.0}) {
    SCOPED_TRACE(x);
    PlotParams.XLeft = PlotParams.XRight = x;
    ClearGridPlot();
    PlotGridCurve();
    EXPECT_TRUE(RedPixels(Shoot()).empty());
  }
  // The same for rows: y·16 = 2^32.
  PlotParams.XLeft = PlotParams.XRight = 0;
  PlotParams.CoefC = 268435456.0;
  ClearGridPlot();
  PlotGridCurve();
  EXPECT_TRUE(RedPixels(Shoot()).empty());
  EXPECT_TRUE(Reports().Texts.empty());
}

struct TFailCase {
  const char* name;
  TPlotParams params;
  TPixels drawn;  // the points before the failure
  std::string message;
};

// y = 2^1020·x(x+1)(x+2)(x+3) is exactly 0 at -3 ... 0 and overflows at 1.
constexpr double kP = 0x1p1020;

TEST_F(PlotGridCurveTest, FailuresEndTheCurveAndKeepTheEarlierPoints) {
  const TFailCase cases[] = {
      {"overflow of the polynomial",
       {16, -3, 100, 1, 11 * kP, 6 * kP, 0, 6 * kP, kP},
       {{201, 356}, {217, 356}, {233, 356}, {249, 356}},
       "Floating point overflow"},
      {"y·s beyond 2^63", {16, 0, 3, 1, 1e18, 0, 0, 0, 0}, {{249, 356}}, "Invalid floating point operation"},
      {"x·s beyond 2^63", {16, 0, 1e18, 1e17, 0, 0, 0, 0, 0}, {{249, 356}}, "Invalid floating point operation"},
      {"first point beyond 2^63", {1, 1e308, 1.7e308, 1e308, 0, 0, 0, 0, 0}, {}, "Invalid floating point operation"},
  };
  for (const TFailCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlotParams = c.params;
    ClearGridPlot();
    try {
      PlotGridCurve();
      ADD_FAILURE() << "no error";
    } catch (const EMathError& e) {
      EXPECT_EQ(e.Message, c.message);
    }
    EXPECT_EQ(RedPixels(Shoot()), c.drawn);
  }
}

// Through the window's own paint: the error is reported once, with its full
// stop, and the points before it stay.
TEST_F(PlotGridCurveTest, PaintReportsAFailureOnce) {
  PlotParams = {16, -3, 100, 1, 11 * kP, 6 * kP, 0, 6 * kP, kP};
  Reports().Clear();
  Form2->Invalidate();
  ProcessEvents();
  ASSERT_EQ(Reports().Texts.size(), 1u);
  EXPECT_EQ(Reports().Texts[0], "Floating point overflow.");
  const TPixels red = RedPixels(Shoot());
  for (const auto& p : TPixels{{201, 356}, {217, 356}, {233, 356}}) EXPECT_TRUE(red.count(p));
  // Repeated exposes with the same parameters fail silently.
  for (int i = 0; i < 3; ++i) {
    Form2->Invalidate(TRect{0, 0, 300, 400});
    ProcessEvents();
  }
  EXPECT_EQ(Reports().Texts.size(), 1u);

  PlotParams = {16, 0, 3, 1, 1e18, 0, 0, 0, 0};
  Form2->Invalidate();
  ProcessEvents();
  ASSERT_EQ(Reports().Texts.size(), 2u);
  EXPECT_EQ(Reports().Texts[1], "Invalid floating point operation.");
  Reports().Clear();
}

TEST_F(PlotGridCurveTest, ScaleBelowOneIsRefusedBeforeAnyPoint) {
  for (std::int32_t scale : {0, -5}) {
    SCOPED_TRACE(scale);
    PlotParams.Scale = scale;
    ClearGridPlot();
    EXPECT_THROW(PlotGridCurve(), ERefusedParams);
    EXPECT_TRUE(RedPixels(Shoot()).empty());
  }
}

// The model's walk limit: a walk that would never end draws nothing.
TEST_F(PlotGridCurveTest, EndlessWalkIsRefusedBeforeAnyPoint) {
  for (double h : {0.0, -0.001}) {
    SCOPED_TRACE(h);
    PlotParams.XStep = h;
    ClearGridPlot();
    EXPECT_THROW(PlotGridCurve(), ERefusedParams);
    EXPECT_TRUE(RedPixels(Shoot()).empty());
  }
}

// The curve reads the parameters and takes the snapshot when it starts.
TEST_F(PlotGridCurveTest, TakesTheSnapshotOfTheCoefficients) {
  PlotParams.CoefA3 = 0.5;
  PlotGridCurve();
  EXPECT_EQ(Bits(EvalCoefs.CoefA3), Bits(0.5));
  EXPECT_EQ(Bits(EvalCoefs.CoefA), Bits(1.0));
  EXPECT_EQ(RedPixels(Shoot()), PredictedCurve(PlotParams));
}

}  // namespace
