// CetUnit's axes: ClearGridPlot, DrawSparseAxes and DrawDottedGrid, read back
// pixel by pixel from the window's image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/Errors.h"
#include "model/FunctionModel.h"
#include "plot/CetUnit.h"
#include "tests/plot/GridPicture.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"

using namespace gridtest;

namespace {

TGlyphs& Glyphs() {
  static TGlyphs g;
  return g;
}

// The grid plot window shown with the initial parameters.
class GridAxesTest : public TStartUpTest {
 protected:
  void SetUp() override {
    TStartUpTest::SetUp();
    StoreInitialParams();
    Form2->Show();
    ProcessEvents();
    // Scale 1 labels every row of the upper half-axis: up to 336.
    Glyphs().Prepare(400);
    Reports().Clear();
  }
};
using ClearGridPlotTest = GridAxesTest;
using DrawSparseAxesTest = GridAxesTest;
using DrawDottedGridTest = GridAxesTest;
using TForm2Test = GridAxesTest;

// Axis geometry from the client size: centre, half-lengths 20 short of the
// edges, arrowhead length half the scale, all rounded with ties to even.
struct TGeom {
  std::int64_t cx, cy, hx, hy, t;
};

TGeom Geometry(int cw, int ch, std::int64_t s) {
  TGeom g;
  g.cx = ref::HalfToEven(cw);
  g.cy = ref::HalfToEven(ch);
  g.hx = ref::HalfToEven(cw - 40);
  g.hy = ref::HalfToEven(ch - 40);
  g.t = ref::HalfToEven(s);
  return g;
}

void ExpectAxisFrame(TExpected& e, const TGeom& g) {
  e.Solid(g.cx, g.cy + g.hy, g.cx, g.cy - g.hy);
  e.Stroke(g.cx - 8, g.cy - g.hy + g.t, g.cx, g.cy - g.hy);
  e.Stroke(g.cx, g.cy - g.hy, g.cx + 8, g.cy - g.hy + g.t);
  e.Stroke(g.cx + g.hx - g.t, g.cy + 8, g.cx + g.hx, g.cy);
  e.Stroke(g.cx + g.hx, g.cy, g.cx + g.hx - g.t, g.cy - 8);
}

// A stroke that is axis-parallel (t = 0) is exact, otherwise it is only bounded.
void ExpectArrowStrokesExact(TExpected& e, const TGeom& g) {
  if (g.t != 0) return;
  e.Solid(g.cx - 8, g.cy - g.hy, g.cx, g.cy - g.hy);
  e.Solid(g.cx, g.cy - g.hy, g.cx + 8, g.cy - g.hy);
  e.Solid(g.cx + g.hx, g.cy + 8, g.cx + g.hx, g.cy);
  e.Solid(g.cx + g.hx, g.cy, g.cx + g.hx, g.cy - 8);
}

TExpected ExpectedSparse(int cw, int ch, std::int64_t s) {
  const TGeom g = Geometry(cw, ch, s);
  TExpected e(cw, ch);
  ExpectAxisFrame(e, g);
  ExpectArrowStrokesExact(e, g);
  std::int64_t k = 1;
  for (std::int64_t xr = g.cx + s;; xr += s, ++k) {
    e.Solid(xr, g.cy - 3, xr, g.cy + 3);
    if (k % 3 == 0) e.Text(xr - 8, g.cy + 5, Glyphs().Get(std::to_string(k)));
    if (xr + s > g.cx + g.hx) break;
  }
  k = 1;
  for (std::int64_t yu = g.cy - s;; yu -= s, ++k) {
    e.Solid(g.cx - 3, yu, g.cx + 3, yu);
    e.Text(g.cx - 20, yu, Glyphs().Get(std::to_string(k)));
    if (yu - s < g.cy - g.hy) break;
  }
  e.Solid(g.cx - g.hx, g.cy, g.cx + g.hx, g.cy);
  return e;
}

TExpected ExpectedDotted(int cw, int ch, std::int64_t s) {
  const TGeom g = Geometry(cw, ch, s);
  TExpected e(cw, ch);
  ExpectAxisFrame(e, g);
  ExpectArrowStrokesExact(e, g);
  std::int64_t k = 1;
  for (std::int64_t xr = g.cx + s;; xr += s, ++k) {
    const std::int64_t xl = g.cx - k * s;
    e.Solid(xr, g.cy - 3, xr, g.cy + 3);
    e.Text(xr - 8, g.cy + 5, Glyphs().Get(std::to_string(k)));
    e.Dotted(xr, g.cy + g.hy - 3, xr, g.cy - g.hy);
    e.Dotted(xl, g.cy + g.hy - 3, xl, g.cy - g.hy);
    if (xr + s > g.cx + g.hx) break;
  }
  k = 1;
  for (std::int64_t yu = g.cy - s;; yu -= s, ++k) {
    const std::int64_t yd = g.cy + (k - 1) * s;
    e.Solid(g.cx - 3, yu, g.cx + 3, yu);
    e.Text(g.cx - 20, yu, Glyphs().Get(std::to_string(k)));
    e.Dotted(g.cx - g.hx + 3, yu, g.cx + g.hx, yu);
    e.Dotted(g.cx - g.hx + 3, yd, g.cx + g.hx, yd);
    if (yu - s < g.cy - g.hy) break;
  }
  e.Solid(g.cx - g.hx, g.cy, g.cx + g.hx, g.cy);
  return e;
}

void DrawSparse() {
  ClearGridPlot();
  DrawSparseAxes();
}
void DrawDotted() {
  ClearGridPlot();
  DrawDottedGrid();
}

// A slanted stroke from (x0, y0) towards (x1, y1), end left out, sets a
// black pixel at every step along its longer direction.
void ExpectStrokeSteps(const TShot& s, int x0, int y0, int x1, int y1) {
  SCOPED_TRACE("stroke (" + std::to_string(x0) + "," + std::to_string(y0) + ") to (" + std::to_string(x1) +
               "," + std::to_string(y1) + ")");
  const int dx = x1 > x0 ? 1 : -1;
  const int dy = y1 > y0 ? 1 : -1;
  const bool alongX = std::abs(x1 - x0) >= std::abs(y1 - y0);
  const int steps = alongX ? std::abs(x1 - x0) : std::abs(y1 - y0);
  for (int i = 0; i < steps; ++i) {
    bool found = false;
    if (alongX) {
      const int x = x0 + i * dx;
      for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) found |= s.At(x, y) == clBlack;
    } else {
      const int y = y0 + i * dy;
      for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) found |= s.At(x, y) == clBlack;
    }
    EXPECT_TRUE(found) << "step " << i;
  }
  EXPECT_EQ(s.At(x0, y0), clBlack) << "start pixel";
}

struct TRun {
  int black = 0;
  int white = 0;
};
TRun CountRow(const TShot& s, int y, int x0, int x1) {
  TRun r;
  for (int x = x0; x < x1; ++x) {
    r.black += s.At(x, y) == clBlack;
    r.white += s.At(x, y) == clWhite;
  }
  return r;
}
TRun CountColumn(const TShot& s, int x, int y0, int y1) {
  TRun r;
  for (int y = y0; y < y1; ++y) {
    r.black += s.At(x, y) == clBlack;
    r.white += s.At(x, y) == clWhite;
  }
  return r;
}

TEST_F(TForm2Test, StartBoundsAndFont) {
  EXPECT_EQ(Form2->Caption(), "ГРАФИК(вариант1)");
  EXPECT_EQ(Form2->Left(), 2);
  EXPECT_EQ(Form2->Top(), 2);
  EXPECT_EQ(Form2->Width(), 506);
  EXPECT_EQ(Form2->Height(), 738);
  ASSERT_EQ(Form2->ClientWidth(), kClientWidth);
  ASSERT_EQ(Form2->ClientHeight(), kClientHeight);
  TCanvas* c = Form2->Canvas();
  EXPECT_EQ(c->Brush.Color, clWhite);
  EXPECT_EQ(c->Pen.Color, clBlack);
  EXPECT_EQ(c->Pen.Style, psSolid);
  EXPECT_EQ(c->Font.Color, clTeal);
  EXPECT_TRUE(c->Font.Bold);
  EXPECT_EQ(c->Font.Height, 11);
}

TEST_F(ClearGridPlotTest, FillsTheWholeClientArea) {
  Form2->Canvas()->SetPixel(0, 0, clRed);
  Form2->Canvas()->SetPixel(kClientWidth - 1, kClientHeight - 1, clRed);
  ClearGridPlot();
  TExpected white(kClientWidth, kClientHeight);
  EXPECT_EQ(white.Check(Shoot()), "");
}

// Client 498 x 711 at scale 10: every place written out.
TEST_F(DrawSparseAxesTest, Scale10OnTheStartClientArea) {
  PlotParams.Scale = 10;
  DrawSparse();
  const TShot s = Shoot();
  // Labels must not reach the y axis for the fixed expectations below.
  ASSERT_LE(Form2->Canvas()->TextWidth("33"), 17);

  TExpected e(kClientWidth, kClientHeight);
  e.Solid(249, 692, 249, 20);
  e.Stroke(241, 25, 249, 20);
  e.Stroke(249, 20, 257, 25);
  e.Stroke(473, 364, 478, 356);
  e.Stroke(478, 356, 473, 348);
  for (int k = 1; k <= 22; ++k) {
    const int col = 249 + 10 * k;
    e.Solid(col, 353, col, 359);
    if (k % 3 == 0) e.Text(col - 8, 361, Glyphs().Get(std::to_string(k)));
  }
  for (int k = 1; k <= 33; ++k) {
    const int row = 356 - 10 * k;
    e.Solid(246, row, 252, row);
    e.Text(229, row, Glyphs().Get(std::to_string(k)));
  }
  e.Solid(20, 356, 478, 356);
  EXPECT_EQ(e.Check(s), "");

  // Ends of the axes and the points of the arrowheads.
  EXPECT_EQ(s.At(249, 692), clBlack);
  EXPECT_EQ(s.At(249, 693), clWhite);
  EXPECT_EQ(s.At(249, 20), clBlack);
  EXPECT_EQ(s.At(249, 19), clWhite);
  EXPECT_EQ(s.At(20, 356), clBlack);
  EXPECT_EQ(s.At(19, 356), clWhite);
  EXPECT_EQ(s.At(478, 356), clBlack);
  EXPECT_EQ(s.At(479, 356), clWhite);
  ExpectStrokeSteps(s, 241, 25, 249, 20);
  ExpectStrokeSteps(s, 249, 20, 257, 25);
  ExpectStrokeSteps(s, 473, 364, 478, 356);
  ExpectStrokeSteps(s, 478, 356, 473, 348);
  // The labels "3" ... "21", each at its corner.
  for (int k = 3; k <= 21; k += 3) {
    const int x = 271 + 10 * (k - 3);
    SCOPED_TRACE("label " + std::to_string(k));
    EXPECT_EQ(CountRow(s, 361, x, x + Glyphs().Get(std::to_string(k)).W).black, 0);
  }
  // No 23rd tick, no tick on the negative half-axis.
  EXPECT_EQ(s.At(479, 353), clWhite);
  EXPECT_EQ(s.At(239, 353), clWhite);
  EXPECT_EQ(s.At(246, 16), clWhite);
  EXPECT_EQ(s.At(246, 366), clWhite);
}

// Client 498 x 711 at scale 16: every place written out.
TEST_F(DrawDottedGridTest, Scale16OnTheStartClientArea) {
  PlotParams.Scale = 16;
  DrawDotted();
  const TShot s = Shoot();

  TExpected e(kClientWidth, kClientHeight);
  e.Solid(249, 692, 249, 20);
  e.Stroke(241, 28, 249, 20);
  e.Stroke(249, 20, 257, 28);
  e.Stroke(470, 364, 478, 356);
  e.Stroke(478, 356, 470, 348);
  std::vector<int> columns;
  for (int k = 1; k <= 14; ++k) {
    const int xr = 249 + 16 * k;
    const int xl = 249 - 16 * k;
    columns.push_back(xr);
    columns.push_back(xl);
    e.Solid(xr, 353, xr, 359);
    e.Text(xr - 8, 361, Glyphs().Get(std::to_string(k)));
    e.Dotted(xr, 689, xr, 20);
    e.Dotted(xl, 689, xl, 20);
  }
  std::vector<int> above, below;
  for (int k = 1; k <= 21; ++k) {
    const int yu = 356 - 16 * k;
    const int yd = 356 + 16 * (k - 1);
    above.push_back(yu);
    below.push_back(yd);
    e.Solid(246, yu, 252, yu);
    e.Text(229, yu, Glyphs().Get(std::to_string(k)));
    e.Dotted(23, yu, 478, yu);
    e.Dotted(23, yd, 478, yd);
  }
  e.Solid(20, 356, 478, 356);
  EXPECT_EQ(e.Check(s), "");

  // Each dotted line has dots and white gaps along its length.
  for (int col : columns) {
    SCOPED_TRACE("column " + std::to_string(col));
    const TRun r = CountColumn(s, col, 21, 690);
    EXPECT_GT(r.black, 669 / 5);
    EXPECT_GT(r.white, 669 / 5);
  }
  for (int row : above) {
    SCOPED_TRACE("row " + std::to_string(row));
    const TRun r = CountRow(s, row, 23, 478);
    EXPECT_GT(r.black, 455 / 5);
    EXPECT_GT(r.white, 455 / 5);
  }
  // Below the axis the lines stand at 372 ... 676, one step short of the
  // mirror image of the top line; 692 has none.
  for (int row = 372; row <= 676; row += 16) {
    SCOPED_TRACE("row " + std::to_string(row));
    const TRun r = CountRow(s, row, 23, 478);
    EXPECT_GT(r.black, 455 / 5);
    EXPECT_GT(r.white, 455 / 5);
  }
  EXPECT_EQ(CountRow(s, 692, 23, 240).black, 0);
  // The x axis stays whole over the dotted line on it; the dotted lines stop
  // short of the axis ends.
  EXPECT_EQ(CountRow(s, 356, 20, 479).white, 0);
  EXPECT_EQ(s.At(22, 340), clWhite);
  EXPECT_EQ(s.At(265, 690), clWhite);
  EXPECT_EQ(s.At(265, 19), clWhite);
  EXPECT_EQ(s.At(478, 340), clWhite);
}

struct TStyleCase {
  const char* name;
  int formWidth;     // outer
  int clientWidth;   // expected from the nominal frame
  std::int32_t scale;
};

// Arrowheads of different lengths, odd and even client widths, and scales
// beyond the half-length of the axes.
const TStyleCase kStyleCases[] = {
    {"scale 1: flat arrowheads", 506, 498, 1},
    {"scale 5: t 2", 506, 498, 5},
    {"scale 13: t 6", 506, 498, 13},
    {"scale 12", 506, 498, 12},
    {"width 497", 505, 497, 16},
    {"width 499", 507, 499, 16},
    {"width 497, scale 10", 505, 497, 10},
    {"scale hx + 1: one tick in view", 506, 498, 230},
    {"scale beyond both half-axes", 506, 498, 337},
    {"scale far beyond", 506, 498, 1000000},
    {"largest scale", 506, 498, 2147483647},
};

void UseStyleCase(const TStyleCase& c) {
  if (Form2->Width() != c.formWidth) {
    Form2->SetWidth(c.formWidth);
    ProcessEvents();
  }
  ASSERT_EQ(Form2->ClientWidth(), c.clientWidth);
  PlotParams.Scale = c.scale;
}

TEST_F(DrawSparseAxesTest, TableOfSizesAndScales) {
  for (const TStyleCase& c : kStyleCases) {
    SCOPED_TRACE(c.name);
    UseStyleCase(c);
    const TGeom g = Geometry(c.clientWidth, kClientHeight, c.scale);
    DrawSparse();
    const TShot s = Shoot();
    EXPECT_EQ(ExpectedSparse(c.clientWidth, kClientHeight, c.scale).Check(s), "");
    EXPECT_EQ(s.At(static_cast<int>(g.cx - g.hx), static_cast<int>(g.cy)), clBlack);
    // Unless an arrowhead longer than the axis sweeps across the window.
    if (g.t <= g.hx) {
      EXPECT_EQ(s.At(static_cast<int>(g.cx - g.hx - 1), static_cast<int>(g.cy)), clWhite);
    }
    if (g.t > 0 && g.t <= 8) {
      const int cx = static_cast<int>(g.cx), cy = static_cast<int>(g.cy);
      const int top = static_cast<int>(g.cy - g.hy), right = static_cast<int>(g.cx + g.hx);
      const int t = static_cast<int>(g.t);
      // The strokes that no label can cover: y labels stand left of the
      // y axis, x labels below the x axis.
      ExpectStrokeSteps(s, cx, top, cx + 8, top + t);
      ExpectStrokeSteps(s, right, cy, right - t, cy - 8);
    }
  }
}

TEST_F(DrawDottedGridTest, TableOfSizesAndScales) {
  for (const TStyleCase& c : kStyleCases) {
    SCOPED_TRACE(c.name);
    UseStyleCase(c);
    DrawDotted();
    EXPECT_EQ(ExpectedDotted(c.clientWidth, kClientHeight, c.scale).Check(Shoot()), "");
  }
}

// Arrowheads of length 0, 2 and 6, checked where no label can cover them.
TEST_F(DrawSparseAxesTest, ArrowheadsOfScales1And5And13) {
  struct TRow {
    std::int32_t scale;
    int t;
  };
  for (const TRow r : {TRow{1, 0}, TRow{5, 2}, TRow{13, 6}}) {
    SCOPED_TRACE("scale " + std::to_string(r.scale));
    PlotParams.Scale = r.scale;
    DrawSparse();
    const TShot s = Shoot();
    // Labels may cover the left half of the y arrowhead and the lower half
    // of the x arrowhead; the other halves stay as drawn.
    if (r.t == 0) {
      // The top label "336" stands at (229, 20) and may reach past the axis.
      const int clear = std::max(249, 229 + Form2->Canvas()->TextWidth("336"));
      EXPECT_EQ(CountRow(s, 20, clear, 257).white, 0);
      EXPECT_EQ(s.At(257, 20), clWhite);
      EXPECT_EQ(CountColumn(s, 478, 349, 357).white, 0);
      EXPECT_EQ(s.At(478, 348), clWhite);
    } else {
      // The strokes that labels leave uncovered at every scale; the end
      // pixel of each is left out.
      ExpectStrokeSteps(s, 249, 20, 257, 20 + r.t);
      EXPECT_EQ(s.At(257, 20 + r.t), clWhite);
      EXPECT_EQ(CountColumn(s, 257, 0, 40).black, 0);
      ExpectStrokeSteps(s, 478, 356, 478 - r.t, 348);
      EXPECT_EQ(s.At(478 - r.t, 348), clWhite);
      EXPECT_EQ(CountRow(s, 347, 460, kClientWidth).black, 0);
      EXPECT_EQ(CountRow(s, 348, 479, kClientWidth).black + CountRow(s, 348, 460, 478 - r.t).black, 0);
    }
  }
}

void ExpectScaleBelowOneRefused(void (*routine)()) {
  for (std::int32_t scale : {0, -5, -2147483647 - 1}) {
    SCOPED_TRACE(scale);
    PlotParams.Scale = scale;
    ClearGridPlot();
    try {
      routine();
      ADD_FAILURE() << "not refused";
    } catch (const ERefusedParams& e) {
      EXPECT_EQ(e.Message,
                "Масштаб должен быть целым числом не меньше 1. Введите другой масштаб и нажмите кнопку "
                "«масштаб».");
    }
    EXPECT_EQ(TExpected(kClientWidth, kClientHeight).Check(Shoot()), "");
  }
}

TEST_F(DrawSparseAxesTest, ScaleBelowOneIsRefusedWithNothingDrawn) { ExpectScaleBelowOneRefused(&DrawSparseAxes); }

TEST_F(DrawDottedGridTest, ScaleBelowOneIsRefusedWithNothingDrawn) { ExpectScaleBelowOneRefused(&DrawDottedGrid); }

}  // namespace
