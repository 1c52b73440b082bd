// GrUnit, the auto-scaled plot window, on the offscreen platform: whole
// pictures compared pixel by pixel with the picture that the exact reference
// gives, the failures of a pass, and the order of the windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "NominalFrame.h"
#include "model/Errors.h"
#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "platform/Application.h"
#include "plot/GrUnit.h"
#include "tests/support/DoubleBits.h"
#include "tests/support/ExactReference.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"

namespace {

using Wide = __int128;

struct Params {
  double xl, xr, h, a, b, c, a3, a4;
};
constexpr Params kDefault{ref::kInitialParams.xl, ref::kInitialParams.xr, ref::kInitialParams.h,
                          ref::kInitialParams.k.a,  ref::kInitialParams.k.b,  ref::kInitialParams.k.c,
                          ref::kInitialParams.k.a3, ref::kInitialParams.k.a4};

ref::TParams ToRef(const Params& p) { return {0, p.xl, p.xr, p.h, {p.a, p.b, p.c, p.a3, p.a4}}; }

void Store(const Params& p) {
  PlotParams.XLeft = p.xl;
  PlotParams.XRight = p.xr;
  PlotParams.XStep = p.h;
  PlotParams.CoefA = p.a;
  PlotParams.CoefB = p.b;
  PlotParams.CoefC = p.c;
  PlotParams.CoefA3 = p.a3;
  PlotParams.CoefA4 = p.a4;
}

// The nominal frame.
constexpr int kFrameW = kNominalFrameWidth;
constexpr int kFrameH = kNominalFrameHeight;

// --- The picture the reference gives ---------------------------------------

enum class Want : std::uint8_t { Back, Black, Red, Cell };

struct Cell {
  Wide l, t, r, b;
};

struct Expected {
  int w = 0, h = 0;
  std::vector<Want> px;
  std::vector<Cell> cells;
  // Facts of the pass, for the tests that name them.
  std::size_t n = 0;
  double ymin = 0, ymax = 0, sx = 0, sy = 0;
  Wide x0 = 0, y0 = 0;
  std::string maxText, minText;
  std::vector<std::pair<Wide, Wide>> points;

  Expected(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height, Want::Back) {}
  void Set(Wide x, Wide y, Want v) {
    if (x >= 0 && x < w && y >= 0 && y < h) px[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = v;
  }
  Want At(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

// Line to with the end pixel left out, for the two axis directions.
void VLine(Expected& e, Wide x, Wide y1, Wide y2) {
  if (x < 0 || x >= e.w) return;
  for (Wide y = y1; y != y2; y += (y2 > y1 ? 1 : -1)) {
    if ((y2 > y1 && y >= e.h) || (y2 < y1 && y < 0)) break;
    e.Set(x, y, Want::Black);
  }
}
void HLine(Expected& e, Wide y, Wide x1, Wide x2) {
  if (y < 0 || y >= e.h) return;
  for (Wide x = std::max<Wide>(x1, -1); x < x2 && x < e.w; ++x) e.Set(x, y, Want::Black);
}

void Label(Expected& e, Wide x, Wide y, const std::string& text) {
  TCanvas* canvas = Form3->Canvas();
  const Cell cell{x, y, x + canvas->TextWidth(text), y + canvas->TextHeight()};
  e.cells.push_back(cell);
  for (Wide yy = std::max<Wide>(cell.t, 0); yy < cell.b && yy < e.h; ++yy)
    for (Wide xx = std::max<Wide>(cell.l, 0); xx < cell.r && xx < e.w; ++xx) e.Set(xx, yy, Want::Cell);
}

// Where the labels stand: beside the y axis, or at the nearer edge of the plot
// area where the axis lies beyond it (InView); always beside it (BesideAxis),
// so that a picture can be compared with the one of the axis rule alone.
enum class LabelRule : std::uint8_t { InView, BesideAxis };

// Labels beside an axis in the plot area that would run past the window's
// right edge stand at that edge too (InView).
Wide LabelColumn(LabelRule rule, Wide x0, int plotW, int clientW, const std::string& maxText,
                 const std::string& minText) {
  TCanvas* canvas = Form3->Canvas();
  const Wide width = std::max(canvas->TextWidth(maxText), canvas->TextWidth(minText));
  if (rule == LabelRule::BesideAxis || (x0 >= 10 && x0 <= plotW + 10 && x0 + 5 + width <= clientW)) return x0 + 5;
  if (x0 < 10) return 15;
  return std::min<Wide>(Wide{plotW} + 10, clientW) - width;
}

// The whole picture of a pass that succeeds, or of one that fails in its
// curve (the axes, the labels and the points before the failing one).
Expected Expect(const Params& p, int outerW, int clientW, int clientH, LabelRule rule = LabelRule::InView) {
  Expected e(clientW, clientH);
  const int baseY = clientH - 20, plotH = clientH - 40, plotW = outerW - 40;
  const ref::TAutoPlot a = ref::AutoPlot(ToRef(p), outerW, clientH);
  EXPECT_TRUE(a.error.empty() || a.failedIn == "curve") << a.error << " in " << a.failedIn;
  e.n = a.n;
  e.ymin = a.ymin;
  e.ymax = a.ymax;
  e.sx = a.sx;
  e.sy = a.sy;
  e.x0 = ref::ToInt128(a.x0);
  e.y0 = ref::ToInt128(a.y0);
  VLine(e, e.x0, baseY, baseY - plotH);
  HLine(e, e.y0, 10, plotW + 10);
  e.maxText = FormatGeneral(e.ymax, 6);
  e.minText = FormatGeneral(e.ymin, 6);
  const Wide labelX = LabelColumn(rule, e.x0, plotW, clientW, e.maxText, e.minText);
  Label(e, labelX, baseY - plotH, e.maxText);
  Label(e, labelX, baseY, e.minText);
  for (const auto& [x, y] : a.points) {
    e.points.emplace_back(ref::ToInt128(x), ref::ToInt128(y));
    e.Set(e.points.back().first, e.points.back().second, Want::Red);
  }
  return e;
}

const char* Name(Want w) {
  switch (w) {
    case Want::Back: return "window colour";
    case Want::Black: return "black";
    case Want::Red: return "red";
    default: return "label cell";
  }
}

// Every pixel of Form3's client area against the expected picture.
void ExpectPicture(const Expected& e) {
  TCanvas* canvas = Form3->Canvas();
  ASSERT_EQ(Form3->ClientWidth(), e.w);
  ASSERT_EQ(Form3->ClientHeight(), e.h);
  const TColor back = ColorToRGB(clInfoBk);
  int bad = 0;
  for (int y = 0; y < e.h; ++y) {
    for (int x = 0; x < e.w; ++x) {
      const TColor c = canvas->Pixel(x, y);
      const Want w = e.At(x, y);
      bool ok = false;
      switch (w) {
        case Want::Back: ok = c == back; break;
        case Want::Black: ok = c == 0x000000; break;
        case Want::Red: ok = c == 0x0000FF; break;
        case Want::Cell: ok = c != 0x0000FF; break;
      }
      if (!ok && ++bad <= 8)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is $" << std::hex << std::setw(6) << std::setfill('0') << c
                      << std::dec << ", expected " << Name(w);
    }
  }
  EXPECT_EQ(bad, 0) << "pixels that differ";
  // A label cell wholly in view shows its text.
  for (const Cell& cell : e.cells) {
    if (cell.l < 0 || cell.t < 0 || cell.r > e.w || cell.b > e.h || cell.r <= cell.l) continue;
    int ink = 0;
    for (int y = static_cast<int>(cell.t); y < cell.b; ++y)
      for (int x = static_cast<int>(cell.l); x < cell.r; ++x) ink += canvas->Pixel(x, y) != back;
    EXPECT_GT(ink, 0) << "label cell at (" << static_cast<long long>(cell.l) << ", " << static_cast<long long>(cell.t)
                      << ") is empty";
  }
}

Expected Blank(int w, int h) { return Expected(w, h); }

std::set<std::pair<int, int>> RedPixels() {
  std::set<std::pair<int, int>> red;
  for (int y = 0; y < Form3->ClientHeight(); ++y)
    for (int x = 0; x < Form3->ClientWidth(); ++x)
      if (Form3->Canvas()->Pixel(x, y) == 0x0000FF) red.emplace(x, y);
  return red;
}

std::vector<TColor> Snapshot() {
  std::vector<TColor> all;
  for (int y = 0; y < Form3->ClientHeight(); ++y)
    for (int x = 0; x < Form3->ClientWidth(); ++x) all.push_back(Form3->Canvas()->Pixel(x, y));
  return all;
}

void Variant2() {
  Form1->Button2->SetEnabled(true);
  Form1->Button2->Click();
  ProcessEvents();
}

void SetOuterSize(int w, int h) {
  Form3->SetBounds(509, 1, w, h);
  ProcessEvents();
}

// --- Start bounds ------------------------------------------------------------

class TForm3Test : public TStartUpTest {};

TEST_F(TForm3Test, StartBoundsGiveTheClientSize505x385) {
  EXPECT_EQ(Form3->Caption(), "ГРАФИК(вариант2)");
  EXPECT_EQ(Form3->Left(), 509);
  EXPECT_EQ(Form3->Top(), 1);
  EXPECT_EQ(Form3->Width(), 513);
  EXPECT_EQ(Form3->Height(), 412);
  EXPECT_EQ(Form3->ClientWidth(), 505);
  EXPECT_EQ(Form3->ClientHeight(), 385);
  EXPECT_FALSE(Form3->Visible());
  EXPECT_EQ(Form3->Canvas()->Font.Height, 11);
  EXPECT_FALSE(Form3->Canvas()->Font.Bold);
  EXPECT_EQ(Form3->Canvas()->Font.Color, clWindowText);
  EXPECT_EQ(ColorToRGB(Form3->Canvas()->Brush.Color), ColorToRGB(clInfoBk));
}

class DrawAutoPlotTest : public TStartUpTest {
 protected:
  void SetUp() override {
    TStartUpTest::SetUp();
    SetDecimalSeparator(U',');
    Store(kDefault);
    Form1->Show();
    SetOuterSize(513, 412);
    ProcessEvents();
    Reports().Clear();
  }
};

// --- The initial entries, entered through the control panel -------------

TEST_F(DrawAutoPlotTest, InitialEntriesThroughTheControlPanel) {
  Store(Params{0, 0, 0, 0, 0, 0, 0, 0});
  Form1->N2->Click();
  ASSERT_TRUE(TakeUserSteps({.Plot = TUserSteps::Auto}));
  EXPECT_EQ(Bits(PlotParams.XStep), Bits(ref::kInitialParams.h));
  EXPECT_TRUE(Reports().Texts.empty());
  ASSERT_TRUE(Form3->Visible());

  const Expected e = Expect(kDefault, 513, 505, 385);
  EXPECT_EQ(e.n, 8001u);
  EXPECT_EQ(Bits(e.sx), Bits(59.125));
  EXPECT_EQ(Bits(e.ymin), Bits(0.75));
  EXPECT_EQ(static_cast<long long>(e.x0), 246);  // RoundNearestEven(-236.5) is -236
  EXPECT_EQ(static_cast<long long>(e.y0), 378);
  EXPECT_EQ(e.maxText, "21");
  EXPECT_EQ(e.minText, "0,75");

  TCanvas* canvas = Form3->Canvas();
  const TColor back = ColorToRGB(clInfoBk);
  // y axis: column 246 from row 365 up to row 21 (the end row 20 left out);
  // the curve passes over it at one row.
  const std::set<std::pair<int, int>> red = RedPixels();
  for (int y = 21; y <= 365; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(canvas->Pixel(246, y), red.count({246, y}) ? 0x0000FFu : 0x000000u);
    EXPECT_NE(canvas->Pixel(247, y), 0x000000u);  // ties to even, not away from zero
  }
  EXPECT_EQ(canvas->Pixel(246, 20), back);
  EXPECT_EQ(canvas->Pixel(246, 366), back);
  // x axis: row 378 from column 10 to 482 (a line to plotW + 10 = 483, its
  // end pixel left out).
  for (int x = 10; x <= 482; ++x) EXPECT_EQ(canvas->Pixel(x, 378), 0x000000u) << x;
  EXPECT_EQ(canvas->Pixel(9, 378), back);
  EXPECT_EQ(canvas->Pixel(483, 378), back);
  // The labels' opaque cells, measured with the window's own font.
  for (const auto& [text, top] : {std::pair<std::string, int>{"21", 20}, {"0,75", 365}}) {
    SCOPED_TRACE(text);
    const int w = canvas->TextWidth(text), h = canvas->TextHeight();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    int ink = 0;
    for (int y = top; y < top + h; ++y)
      for (int x = 251; x < 251 + w; ++x) ink += canvas->Pixel(x, y) != back;
    EXPECT_GT(ink, 0);
    EXPECT_EQ(canvas->Pixel(250, top + h / 2), back);
    EXPECT_EQ(canvas->Pixel(251 + w, top + h / 2), back);
  }
  // The curve: from (10, 157) through the vertex (216, 365) to (482, 20).
  EXPECT_EQ(e.points.front(), (std::pair<Wide, Wide>{10, 157}));
  EXPECT_EQ(e.points.back(), (std::pair<Wide, Wide>{482, 20}));
  EXPECT_TRUE(red.count({10, 157}));
  EXPECT_TRUE(red.count({216, 365}));
  EXPECT_TRUE(red.count({482, 20}));
  std::set<std::pair<int, int>> want;
  for (const auto& [x, y] : e.points) want.emplace(static_cast<int>(x), static_cast<int>(y));
  EXPECT_EQ(red, want);
  for (const auto& [x, y] : red) {
    EXPECT_TRUE(x >= 10 && x <= 482 && y >= 20 && y <= 365) << x << ", " << y;
  }
  ExpectPicture(e);
}

// --- Pictures: one row per kind of case ----------------------------------

struct PictureRow {
  const char* name;
  Params p;
  int outerW, outerH;
};

TEST_F(DrawAutoPlotTest, PicturesMatchTheMappingPixelForPixel) {
  const PictureRow rows[] = {
      {"default parameters", kDefault, 513, 412},
      {"step 0.25, 32 arguments", {-4, 4, 0.25, 1, 1, 1, 0, 0}, 513, 412},
      {"y = x^2, tiny least value", {-4, 4, 0.001, 1, 0, 0, 0, 0}, 513, 412},
      {"widened by 100", kDefault, 613, 412},
      {"made 100 taller", kDefault, 513, 512},
      {"client height 40", kDefault, 513, 40 + kFrameH},
      {"client height 39", kDefault, 513, 39 + kFrameH},
      {"client height 30", kDefault, 513, 30 + kFrameH},
      {"left end 1", {1, 5, 0.5, 1, 1, 1, 0, 0}, 513, 412},
      {"left end 0,5, quartic", {0.5, 3, 0.01, -2, 0, 1, 0.5, 0.25}, 513, 412},
      {"all values negative", {-3, 2, 0.01, -1, 0, -2, 0, 0}, 513, 412},
      {"cubic over a wide span", {-100, 60, 0.5, 0, -3, 7, 0.01, 0}, 700, 600},
  };
  for (const PictureRow& row : rows) {
    SCOPED_TRACE(row.name);
    SetOuterSize(row.outerW, row.outerH);
    ASSERT_EQ(Form3->Width(), row.outerW);
    ASSERT_EQ(Form3->ClientHeight(), row.outerH - kFrameH);
    Store(row.p);
    Reports().Clear();
    Variant2();
    EXPECT_TRUE(Reports().Texts.empty()) << (Reports().Texts.empty() ? "" : Reports().Texts.front());
    ExpectPicture(Expect(row.p, row.outerW, row.outerW - kFrameW, row.outerH - kFrameH));
  }
}

TEST_F(DrawAutoPlotTest, StepThatReachesTheRightEndStopsThere) {
  const Params p{-4, 4, 0.25, 1, 1, 1, 0, 0};
  Store(p);
  Variant2();
  const Expected e = Expect(p, 513, 505, 385);
  ASSERT_EQ(e.n, 32u);
  std::set<std::pair<int, int>> want;
  for (const auto& [x, y] : e.points) want.emplace(static_cast<int>(x), static_cast<int>(y));
  EXPECT_EQ(RedPixels(), want);
  EXPECT_EQ(e.points.front().first, 10);
  // 3.75 · 59.125 = 221.72 rounds to 222, from the y axis at 246.
  EXPECT_EQ(e.points.back().first, 468);
}

TEST_F(DrawAutoPlotTest, SquareShowsItsTinyLeastValueAndTheLabelHidesTheAxis) {
  const Params p{-4, 4, 0.001, 1, 0, 0, 0, 0};
  Store(p);
  Variant2();
  const Expected e = Expect(p, 513, 505, 385);
  EXPECT_EQ(e.minText, "1,08584E-25");
  EXPECT_EQ(e.maxText, "16");
  EXPECT_EQ(static_cast<long long>(e.y0), 365);
  // The x axis runs on row 365; over the least-value cell it is hidden.
  TCanvas* canvas = Form3->Canvas();
  const int w = canvas->TextWidth("1,08584E-25");
  const int left = static_cast<int>(e.x0) + 5;
  int black = 0;
  for (int x = left; x < left + w; ++x) black += canvas->Pixel(x, 365) == 0x000000;
  EXPECT_LT(black, w);
  EXPECT_EQ(canvas->Pixel(12, 365), 0x000000u);
  ExpectPicture(e);
}


TEST_F(DrawAutoPlotTest, PositiveLeftEndSpansThePlotAreaFromColumn10) {
  const Params p{1, 5, 0.5, 1, 1, 1, 0, 0};
  Store(p);
  Variant2();
  EXPECT_TRUE(Reports().Texts.empty());
  const Expected e = Expect(p, 513, 505, 385);
  ASSERT_EQ(e.n, 8u);  // 1, 1.5, ..., 4.5; 5 itself is not visited
  EXPECT_EQ(Bits(e.sx), Bits(118.25));
  EXPECT_EQ(static_cast<long long>(e.x0), 10 - 118);  // the y axis, argument 0, lies left of the window
  EXPECT_EQ(Bits(e.ymin), Bits(3.0));
  EXPECT_EQ(Bits(e.ymax), Bits(25.75));
  EXPECT_EQ(static_cast<long long>(e.y0), 410);  // below the client area
  std::vector<int> columns;
  for (const auto& [x, y] : RedPixels()) columns.push_back(x);
  std::sort(columns.begin(), columns.end());
  EXPECT_EQ(columns, (std::vector<int>{10, 69, 128, 188, 247, 306, 365, 424}));
  for (const auto& [x, y] : RedPixels()) EXPECT_TRUE(y >= 20 && y <= 365) << y;
  ExpectPicture(e);  // no axis in view; the labels stand at the left edge
}

bool Matches(Want w, TColor c);

// The y axis beyond either edge of the plot area and values of one sign, so
// that no axis is in view to read the values by: both labels stand inside
// the window at the nearer edge, and the axes and the curve are those of the
// axis rule alone.
TEST_F(DrawAutoPlotTest, LabelsStayInViewWhereTheYAxisLiesBeyondAnEdge) {
  struct Row {
    const char* name;
    Params p;
    bool leftEdge;
  };
  const Row rows[] = {
      {"1 to 5, positive", {1, 5, 0.01, 1, 1, 1, 0, 0}, true},
      {"1 to 5, negative", {1, 5, 0.01, -1, 0, -2, 0, 0}, true},
      {"-5 to -1, positive", {-5, -1, 0.01, 1, 0, 10, 0, 0}, false},
      {"-5 to -1, negative", {-5, -1, 0.01, 0, 0, -30, 0.5, 0}, false},
  };
  constexpr int kOuterW = 513, kClientW = 505, kClientH = 385, kPlotW = kOuterW - 40;
  TCanvas* canvas = Form3->Canvas();
  const TColor back = ColorToRGB(clInfoBk);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Store(row.p);
    Variant2();
    ASSERT_TRUE(Reports().Texts.empty()) << Reports().Texts.front();
    const Expected e = Expect(row.p, kOuterW, kClientW, kClientH);
    ASSERT_TRUE(e.ymin > 0 || e.ymax < 0) << "values of one sign";
    EXPECT_TRUE(e.y0 < 0 || e.y0 >= kClientH) << "no x axis in view";
    EXPECT_TRUE(row.leftEdge ? e.x0 < 0 : e.x0 >= kClientW) << "no y axis in view";
    ExpectPicture(e);

    // Both cells wholly inside the window, at the edge of the plot area.
    ASSERT_EQ(e.cells.size(), 2u);
    const int maxW = canvas->TextWidth(e.maxText), minW = canvas->TextWidth(e.minText);
    EXPECT_EQ(e.cells[0].t, 20);
    EXPECT_EQ(e.cells[1].t, 365);
    for (const Cell& cell : e.cells) {
      EXPECT_GE(cell.l, 0);
      EXPECT_LE(cell.r, kClientW);
      EXPECT_GE(cell.t, 0);
      EXPECT_LE(cell.b, kClientH);
      EXPECT_EQ(cell.l, row.leftEdge ? 15 : kPlotW + 10 - std::max(maxW, minW));
    }
    if (!row.leftEdge) {
      EXPECT_EQ(std::max(e.cells[0].r, e.cells[1].r), kPlotW + 10);
    }
    // Each shows its text: dark glyph pixels that are not the curve's.
    for (const Cell& cell : e.cells) {
      int glyph = 0;
      for (int y = static_cast<int>(cell.t); y < cell.b; ++y)
        for (int x = static_cast<int>(cell.l); x < cell.r; ++x) {
          const TColor c = canvas->Pixel(x, y);
          glyph += c != back && c != 0x0000FF;
        }
      EXPECT_GT(glyph, 0);
    }

    // Outside the label cells every pixel is that of the picture with the
    // labels beside the axis; inside them the curve still shows.
    const Expected today = Expect(row.p, kOuterW, kClientW, kClientH, LabelRule::BesideAxis);
    auto masked = [&](int x, int y) {
      for (const std::vector<Cell>* cells : {&e.cells, &today.cells})
        for (const Cell& cell : *cells)
          if (x >= cell.l && x < cell.r && y >= cell.t && y < cell.b) return true;
      return false;
    };
    int bad = 0, curve = 0;
    for (int y = 0; y < kClientH; ++y)
      for (int x = 0; x < kClientW; ++x) {
        const TColor c = canvas->Pixel(x, y);
        const Want w = today.At(x, y);
        curve += w == Want::Red;
        const bool ok = masked(x, y) ? (w != Want::Red || c == 0x0000FF) : Matches(w, c);
        if (!ok && ++bad <= 8) ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs, expected " << Name(w);
      }
    EXPECT_EQ(bad, 0);
    EXPECT_GT(curve, 100);
  }
}

// The y axis on the plot area's right edge (right bound 0) or within the
// labels' width of it: labels beside it would run past the window, so both
// stand whole inside the client area at the plot area's right edge; a little
// further in they stand beside the axis again. The rest is the axis rule's.
TEST_F(DrawAutoPlotTest, LabelsStayWholeWhereTheYAxisNearsTheRightEdge) {
  constexpr int kOuterW = 513, kClientW = 505, kClientH = 385, kPlotW = kOuterW - 40;
  TCanvas* canvas = Form3->Canvas();
  struct Row {
    const char* name;
    Params p;
    int axis;  // the column of the y axis the bounds give
  };
  // Over an interval of length 1, column 10 + 473 - k stands at -k/473.
  const auto near = [](int k) {
    return Params{-(kPlotW - k) / double{kPlotW}, k / double{kPlotW}, 1.0 / 2048, 1, 1, 1, 0, 0};
  };
  const Row rows[] = {
      {"bounds -5 and 0", {-5, 0, 0.001, 1, 1, 1, 0, 0}, kPlotW + 10},
      {"1 column in", near(1), kPlotW + 9},
      {"5 columns in", near(5), kPlotW + 5},
      {"12 columns in", near(12), kPlotW - 2},
      {"20 columns in", near(20), kPlotW - 10},
      {"28 columns in", near(28), kPlotW - 18},
      {"45 columns in", near(45), kPlotW - 35},
      {"80 columns in", near(80), kPlotW - 70},
  };
  int moved = 0, beside = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Store(row.p);
    Variant2();
    ASSERT_TRUE(Reports().Texts.empty()) << Reports().Texts.front();
    const Expected e = Expect(row.p, kOuterW, kClientW, kClientH);
    ASSERT_EQ(e.x0, row.axis);
    ExpectPicture(e);
    const Wide width = std::max(canvas->TextWidth(e.maxText), canvas->TextWidth(e.minText));
    const bool crosses = e.x0 + 5 + width > kClientW;
    (crosses ? moved : beside) += 1;
    ASSERT_EQ(e.cells.size(), 2u);
    for (const Cell& cell : e.cells) {
      EXPECT_GE(cell.l, 0);
      EXPECT_LE(cell.r, kClientW);
      EXPECT_GE(cell.t, 0);
      EXPECT_LE(cell.b, kClientH);
      EXPECT_EQ(cell.l, crosses ? kPlotW + 10 - width : e.x0 + 5);
    }
    // The case of the report: "0,75" whole, not "0,7" cut by the edge.
    if (row.axis == kPlotW + 10) {
      EXPECT_TRUE(crosses);
      EXPECT_EQ(e.minText, "0,75");
    }
  }
  // Rows on both sides of the rule.
  EXPECT_GT(moved, 0);
  EXPECT_GT(beside, 0);
}

TEST_F(DrawAutoPlotTest, ScalePlaysNoPart) {
  PlotParams.Scale = 16;
  Variant2();
  const std::vector<TColor> before = Snapshot();
  for (std::int32_t scale : {1, 13, -7, 0, 2147483647}) {
    SCOPED_TRACE(scale);
    PlotParams.Scale = scale;
    Variant2();
    EXPECT_EQ(Snapshot(), before);
  }
}

bool Matches(Want w, TColor c) {
  switch (w) {
    case Want::Back: return c == ColorToRGB(clInfoBk);
    case Want::Black: return c == 0x000000;
    case Want::Red: return c == 0x0000FF;
    default: return c != 0x0000FF;
  }
}

TEST_F(DrawAutoPlotTest, ExposeRedrawsOnlyThePartAndWithTheValuesOfNow) {
  Variant2();
  const std::vector<TColor> before = Snapshot();
  Form3->Invalidate(TRect{0, 0, 505, 385});
  ProcessEvents();
  EXPECT_EQ(Snapshot(), before);

  // New values without a command: the part repainted shows the new picture,
  // the rest keeps the old one.
  const Params q{-2, 3, 0.01, -1, 2, 0.5, 0.3, 0};
  Store(q);
  const TRect part{100, 50, 300, 250};
  Form3->Invalidate(part);
  ProcessEvents();
  EXPECT_TRUE(Reports().Texts.empty());
  const Expected now = Expect(q, 513, 505, 385);
  int bad = 0, changed = 0;
  for (int y = 0; y < 385; ++y) {
    for (int x = 0; x < 505; ++x) {
      const TColor c = Form3->Canvas()->Pixel(x, y);
      const bool inside = x >= part.Left && x < part.Right && y >= part.Top && y < part.Bottom;
      const bool ok = inside ? Matches(now.At(x, y), c) : c == before[static_cast<std::size_t>(y) * 505 + x];
      changed += c != before[static_cast<std::size_t>(y) * 505 + x];
      if (!ok && ++bad <= 8) ADD_FAILURE() << "pixel (" << x << ", " << y << ")" << (inside ? " inside" : " outside");
    }
  }
  EXPECT_EQ(bad, 0);
  EXPECT_GT(changed, 0);
}

TEST_F(DrawAutoPlotTest, ResizingScalesThePlotAnew) {
  Variant2();
  struct Row {
    int w, h;
  } rows[] = {{613, 412}, {613, 512}, {413, 312}, {513, 412}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.w << " x " << row.h);
    SetOuterSize(row.w, row.h);  // the resize handler draws, then the paint
    EXPECT_TRUE(Reports().Texts.empty());
    const Expected e = Expect(kDefault, row.w, row.w - kFrameW, row.h - kFrameH);
    EXPECT_EQ(e.points.front(), (std::pair<Wide, Wide>{10, e.points.front().second}));
    EXPECT_EQ(e.points.back().first, row.w - 40 + 9);  // the plot area follows the outer width
    EXPECT_EQ(e.points.back().second, 20);             // and its height the client height
    ExpectPicture(e);
  }
}

// --- Failures --------------------------------------------------------------

std::string RefusalOf(double xl, double xr, double h) {
  try {
    CheckWalk(xl, xr, h);
  } catch (const ERefusedParams& e) {
    return e.Message;
  }
  ADD_FAILURE() << "the walk was not refused";
  return {};
}

struct FailureRow {
  const char* name;
  Params p;
  int outerW, outerH;
  std::string message;
  // How many curve points the pass draws before it fails; -1: nothing at all.
  int points;
};

// 2^63 / 1025, rounded down: m·1025 rounds within the 64-bit range, (m + 1)·1025 does not.
constexpr std::uint64_t kM = (std::uint64_t{1} << 63) / 1025;
static_assert(kM * 1025 < (std::uint64_t{1} << 63) && (kM + 1) * 1025 > (std::uint64_t{1} << 63));
static_assert(kM < (std::uint64_t{1} << 53));
constexpr double kMd = static_cast<double>(kM);
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

TEST_F(DrawAutoPlotTest, FailingPassesAreReportedOnceWithWhatWasDrawnLeft) {
  const std::string kDivZero = "Floating point division by zero";
  const std::string kInvalid = "Invalid floating point operation";
  const std::string kOverflow = "Floating point overflow";
  const FailureRow rows[] = {
      {"constant polynomial", {-4, 4, 0.001, 0, 0, 1, 0, 0}, 513, 412, kDivZero, -1},
      {"left end at the right end", {5, 5, 0.001, 1, 1, 1, 0, 0}, 513, 412, kDivZero, -1},
      {"left end beyond the right end", {5, -5, -1, 1, 1, 1, 0, 0}, 513, 412, kDivZero, -1},
      {"arguments with the same value", {-1, 1.5, 2, 1, 0, 0, 0, 0}, 513, 412, kDivZero, -1},
      {"equal extremes, client height 40", {-4, 4, 0.001, 0, 0, 1, 0, 0}, 513, 40 + kFrameH, kInvalid, -1},
      {"polynomial overflows at the left end", {1e100, 2e100, 1e99, 0, 0, 0, 0, 1}, 513, 412, kOverflow, -1},
      {"polynomial overflows in the scan", {0, 1e100, 1e99, 0, 0, 0, 0, 1}, 513, 412, kOverflow, -1},
      {"next argument overflows", {1e308, 1.7e308, 1e308, 0, 1, 0, 0, 0}, 513, 412, kOverflow, -1},
      {"sy beyond the doubles", {0, 2, 1, 0, kTiny, 0, 0, 0}, 513, 412, kOverflow, -1},
      {"sx beyond the doubles", {0, 2 * kTiny, kTiny, 0, 1e300, 0, 0, 0}, 513, 412, kOverflow, -1},
      {"XLeft·sx beyond 2^63", {-0x1p53, -0x1p53 + 2, 1, 0, 1, 0, 0, 0}, 2049 + 40, 412, kInvalid, -1},
      {"ymin·sy beyond 2^63", {0, 2, 1, 0, 0x1p17, (0x1p53 - 1) * 0x1p17, 0, 0}, 513, 1025 + 40 + kFrameH, kInvalid, -1},
      {"y·sy of a point beyond 2^63", {0, 2, 1, 0, 0x1p17, kMd * 0x1p17, 0, 0}, 513, 1025 + 40 + kFrameH, kInvalid, 1},
      {"x·sx of a point beyond 2^63", {kMd, kMd + 2, 1, 0, 1, 0, 0, 0}, 2050 + 40, 412, kInvalid, 1},
      {"step 0 never ends", {0, 1, 0, 1, 1, 1, 0, 0}, 513, 412, RefusalOf(0, 1, 0), -1},
      {"more arguments than the walk allows", {0, 1, 1e-8, 1, 1, 1, 0, 0}, 513, 412, RefusalOf(0, 1, 1e-8), -1},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    const int cw = row.outerW - kFrameW, ch = row.outerH - kFrameH;
    Store(kDefault);
    SetOuterSize(row.outerW, row.outerH);
    ASSERT_EQ(Form3->ClientWidth(), cw);
    ASSERT_EQ(Form3->ClientHeight(), ch);
    Form3->Hide();
    Variant2();  // a picture to clear
    Reports().Clear();

    Store(row.p);
    Variant2();
    ASSERT_EQ(Reports().Texts.size(), 1u) << (Reports().Texts.empty() ? "" : Reports().Texts.back());
    EXPECT_EQ(Reports().Texts[0], ReportText(row.message));
    EXPECT_EQ(Reports().Captions[0], Application->Title);
    EXPECT_TRUE(Form3->Visible());
    EXPECT_TRUE(Form1->InFront());  // brought forward before the pass failed
    const Expected e = row.points < 0 ? Blank(cw, ch) : Expect(row.p, row.outerW, cw, ch);
    if (row.points >= 0) {
      EXPECT_EQ(e.points.size(), static_cast<std::size_t>(row.points));
    }
    ExpectPicture(e);
    if (row.points == 1) {
      EXPECT_EQ(RedPixels().size(), 1u);
    }
    // The reference fails the same way, where the walk is not refused first.
    if (row.message.rfind("Floating point", 0) == 0 || row.message.rfind("Invalid", 0) == 0) {
      EXPECT_EQ(ref::AutoPlot(ToRef(row.p), row.outerW, ch).error, row.message);
    }

    // Exposes fail the same way and are not reported again.
    for (const TRect& r : {TRect{0, 0, cw, ch}, TRect{5, 5, 60, 60}, TRect{0, 0, cw, ch}}) {
      Form3->Invalidate(r);
      ProcessEvents();
    }
    EXPECT_EQ(Reports().Texts.size(), 1u);
    ExpectPicture(e);
    Reports().Clear();
  }
}

TEST_F(DrawAutoPlotTest, FailedResizeLeavesTheWindowOrder) {
  Form3->Show();
  ProcessEvents();
  ASSERT_TRUE(Reports().Texts.empty());
  ASSERT_TRUE(Form3->InFront());
  // A constant: the scale of the values divides by zero.
  Store(Params{-4, 4, 0.001, 0, 0, 1, 0, 0});
  SetOuterSize(600, 450);
  EXPECT_EQ(Reports().Texts, std::vector<std::string>{ReportText("Floating point division by zero")});
  EXPECT_TRUE(Form3->InFront());  // the handler ended before showing the panel
  EXPECT_FALSE(Form1->InFront());
  ExpectPicture(Blank(600 - kFrameW, 450 - kFrameH));
  Reports().Clear();
}

// --- Window order ----------------------------------------------------------

TEST_F(DrawAutoPlotTest, ControlPanelComesForwardAfterTheCommandAndAResizeOnly) {
  Form3->Hide();
  Variant2();
  EXPECT_TRUE(Form3->Visible());
  EXPECT_TRUE(Form1->InFront());

  Form3->Show();
  ProcessEvents();
  ASSERT_TRUE(Form3->InFront());
  SetOuterSize(540, 430);
  EXPECT_TRUE(Form1->InFront());

  // A repaint alone keeps the order, whichever window is in front.
  Form3->Show();
  ProcessEvents();
  ASSERT_TRUE(Form3->InFront());
  Form3->Invalidate();
  ProcessEvents();
  EXPECT_TRUE(Form3->InFront());
  Form1->Show();
  ProcessEvents();
  Form3->Invalidate(TRect{0, 0, 100, 100});
  ProcessEvents();
  EXPECT_TRUE(Form1->InFront());
  EXPECT_TRUE(Reports().Texts.empty());
}

TEST_F(DrawAutoPlotTest, ClearFillsTheOuterRectangle) {
  Variant2();
  ClearAutoPlot();
  ExpectPicture(Blank(505, 385));
}

}  // namespace
