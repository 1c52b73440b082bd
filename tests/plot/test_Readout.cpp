// The readout under the pointer: the walk's point drawn in the pointer's
// column nearest to it, found against the exact reference of the walk and of
// the pixels; the keys along the walk; and the window's picture untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "model/ValueTable.h"
#include "plot/GrUnit.h"
#include "plot/Readout.h"
#include "tests/plot/GridPicture.h"
#include "tests/support/ExactReference.h"

using namespace gridtest;

namespace {

struct TRefPoint {
  std::uint64_t index;
  double x, y;
  std::int64_t column, row;
};

// Every point of the initial walk where the grid plot puts it, by the exact
// reference: column cx + RNE(x·s), row cy − RNE(y·s).
std::vector<TRefPoint> ReferenceGridPoints(std::int32_t scale) {
  const ref::TWalk walk = ref::Walk(-4, 4, 0.001);
  const std::int64_t cx = ref::HalfToEven(kClientWidth), cy = ref::HalfToEven(kClientHeight);
  std::vector<TRefPoint> points;
  for (std::uint64_t k = 0; k < walk.xs.size(); ++k) {
    const double x = walk.xs[k];
    const double y = *ref::PolyValue(x, {1, 1, 1, 0, 0});
    const auto s = ref::TExact::FromInt(scale);
    const std::int64_t column = cx + *ref::RoundNearestEven(ref::Extended(ref::TExact::FromDouble(x) * s));
    const std::int64_t row = cy - *ref::RoundNearestEven(ref::Extended(ref::TExact::FromDouble(y) * s));
    points.push_back({k, x, y, column, row});
  }
  return points;
}

std::string Expected(const TRefPoint& p, std::uint64_t count) {
  return "точка " + std::to_string(p.index + 1) + " из " + std::to_string(count) + ": x = " + ExactNumberText(p.x) +
         "; y = " + ExactNumberText(p.y);
}

class ReadoutTest : public TStartUpTest {
 protected:
  void SetUp() override {
    TStartUpTest::SetUp();
    SetDecimalSeparator(U',');
    StoreInitialParams();
    Form2->Show();
    ProcessEvents();
    Reports().Clear();
  }
};

TEST_F(ReadoutTest, NamesThePointOfThePointersColumnNearestToIt) {
  const std::vector<TRefPoint> points = ReferenceGridPoints(16);
  const TShot before = Shoot();
  struct Row {
    std::int64_t column, row;
  };
  // On the curve, above and below it, at its steep ends, at the vertex.
  const Row rows[] = {{249, 340}, {249, 0}, {249, 710}, {185, 100}, {313, 60}, {241, 345}, {100, 355}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "pointer at " << r.column << "," << r.row);
    std::optional<TRefPoint> best;
    for (const TRefPoint& p : points) {
      if (p.column != r.column || p.row < 0 || p.row >= kClientHeight) continue;
      if (!best || std::llabs(p.row - r.row) < std::llabs(best->row - r.row)) best = p;
    }
    ReadoutPointerAt(TPlotKind::Grid, r.column, r.row);
    if (!best) {
      EXPECT_EQ(ReadoutShown(TPlotKind::Grid), "") << "no point drawn in that column";
      continue;
    }
    EXPECT_EQ(ReadoutShown(TPlotKind::Grid), Expected(*best, points.size()));
    EXPECT_EQ(before.At(static_cast<int>(best->column), static_cast<int>(best->row)), clRed) << "a drawn point";
  }
  // The readout is a window of its own: not a pixel of the plot changed.
  const TShot after = Shoot();
  EXPECT_TRUE(after.Px == before.Px);
  EXPECT_TRUE(Reports().Texts.empty());
}

TEST_F(ReadoutTest, KeysStepAlongTheWalk) {
  const std::vector<TRefPoint> points = ReferenceGridPoints(16);
  ReadoutPointerAt(TPlotKind::Grid, 249, 340);
  const std::string first = ReadoutShown(TPlotKind::Grid);
  std::uint64_t k = 0;
  while (k < points.size() && Expected(points[k], points.size()) != first) ++k;
  ASSERT_LT(k, points.size()) << first;
  ReadoutKey(TPlotKind::Grid, TReadoutKey::Next);
  EXPECT_EQ(ReadoutShown(TPlotKind::Grid), Expected(points[k + 1], points.size()));
  ReadoutKey(TPlotKind::Grid, TReadoutKey::Previous);
  ReadoutKey(TPlotKind::Grid, TReadoutKey::Previous);
  EXPECT_EQ(ReadoutShown(TPlotKind::Grid), Expected(points[k - 1], points.size()));
  ReadoutKey(TPlotKind::Grid, TReadoutKey::Last);
  EXPECT_EQ(ReadoutShown(TPlotKind::Grid), Expected(points.back(), points.size()));
  ReadoutKey(TPlotKind::Grid, TReadoutKey::Next);
  EXPECT_EQ(ReadoutShown(TPlotKind::Grid), Expected(points.back(), points.size())) << "stays at the end";
  ReadoutKey(TPlotKind::Grid, TReadoutKey::First);
  EXPECT_EQ(ReadoutShown(TPlotKind::Grid), Expected(points.front(), points.size()));
}

TEST_F(ReadoutTest, NothingToReadWithoutAPassOrAfterARefusedOne) {
  // A refused pass draws no point: the readout has nothing from before.
  ReadoutPointerAt(TPlotKind::Grid, 249, 340);
  ASSERT_NE(ReadoutShown(TPlotKind::Grid), "");
  PlotParams.XStep = 0;
  Form2->Invalidate();
  ProcessEvents();
  Reports().Clear();
  ReadoutPointerAt(TPlotKind::Grid, 249, 340);
  EXPECT_EQ(ReadoutShown(TPlotKind::Grid), "");
  // The auto-scaled plot has drawn nothing yet.
  ReadoutPointerAt(TPlotKind::Auto, 100, 100);
  EXPECT_EQ(ReadoutShown(TPlotKind::Auto), "");
}

// The auto-scaled plot: its points where its last pass put them.
TEST_F(ReadoutTest, AutoPlotNamesAPointItDrew) {
  Form3->Show();
  ProcessEvents();
  ClearAutoPlot();
  DrawAutoPlot();
  ProcessEvents();
  const ref::TAutoPlot plot = ref::AutoPlot(FromPlotParams(PlotParams), Form3->Width(), Form3->ClientHeight());
  ASSERT_EQ(plot.error, "");
  const ref::TWalk walk = ref::Walk(-4, 4, 0.001);
  for (const std::int64_t column : {10, 100, 257, 480}) {
    SCOPED_TRACE(column);
    const std::int64_t row = 200;
    std::optional<std::uint64_t> best;
    std::int64_t bestRow = 0;
    for (std::uint64_t k = 0; k < plot.points.size(); ++k) {
      const std::int64_t c = static_cast<std::int64_t>(ref::ToInt128(plot.points[k].first));
      const std::int64_t r = static_cast<std::int64_t>(ref::ToInt128(plot.points[k].second));
      if (c != column || r < 0 || r >= Form3->ClientHeight()) continue;
      if (!best || std::llabs(r - row) < std::llabs(bestRow - row)) best = k, bestRow = r;
    }
    ASSERT_TRUE(best.has_value());
    ReadoutPointerAt(TPlotKind::Auto, column, row);
    const TRefPoint p{*best, walk.xs[*best], *ref::PolyValue(walk.xs[*best], {1, 1, 1, 0, 0}), column, bestRow};
    EXPECT_EQ(ReadoutShown(TPlotKind::Auto), Expected(p, walk.xs.size()));
  }
}

}  // namespace
