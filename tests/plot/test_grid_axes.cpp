// The axes of the grid plot window: the sparse style and the dotted grid,
// read back pixel by pixel from the window's image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/Errors.h"
#include "model/FunctionModel.h"
#include "plot/CetUnit.h"
#include "tests/plot/test_grid_common.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"

using namespace gridtest;

namespace {

TGlyphs& Glyphs() {
  static TGlyphs g;
  return g;
}

class GridAxes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CreateProgramForms();
    SetDefaultParams();
    Form2->Show();
    ProcessEvents();
    // Scale 1 labels every row of the upper half-axis: up to 336.
    Glyphs().Prepare(400);
    Reports().Clear();
  }
  void SetUp() override { SetDefaultParams(); }
  void TearDown() override {
    if (Form2->Width() != 506) {
      Form2->SetWidth(506);
      ProcessEvents();
    }
    EXPECT_EQ(Reports().Texts.size(), 0u) << (Reports().Texts.empty() ? "" : Reports().Texts[0]);
    Reports().Clear();
  }
};

// Axis geometry as the window's description states it, from the client size.
struct TGeom {
  std::int64_t cx, cy, hx, hy, t;
};

std::int64_t HalfEven(std::int64_t n) {
  // n / 2 with halves to the even neighbour.
  const std::int64_t q = n / 2;
  if (n % 2 == 0) return q;
  return q % 2 == 0 ? q : q + 1;
}

TGeom Geometry(int cw, int ch, std::int64_t s) {
  TGeom g;
  g.cx = HalfEven(cw);
  g.cy = HalfEven(ch);
  g.hx = g.cx - 20;
  g.hy = g.cy - 20;
  g.t = HalfEven(s);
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

TEST_F(GridAxes, WindowHasTheStartBoundsAndFont) {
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

TEST_F(GridAxes, ClearFillsTheWholeClientArea) {
  Form2->Canvas()->SetPixel(0, 0, clRed);
  Form2->Canvas()->SetPixel(kClientWidth - 1, kClientHeight - 1, clRed);
  ClearGridPlot();
  TExpected white(kClientWidth, kClientHeight);
  EXPECT_EQ(white.Check(Shoot()), "");
}

// Glyphs stay inside their cell, so a cell is all a label changes.
TEST_F(GridAxes, LabelGlyphsFillTheirCells) {
  for (const char* text : {"1", "3", "21", "33"}) {
    SCOPED_TRACE(text);
    const TGlyph& g = Glyphs().Get(text);
    EXPECT_EQ(g.W, Form2->Canvas()->TextWidth(text));
    EXPECT_EQ(g.H, Form2->Canvas()->TextHeight());
    int teal = 0;
    for (TColor p : g.Px) teal += p == clTeal;
    EXPECT_GT(teal, 0);
  }
  ClearGridPlot();
  Form2->Canvas()->TextOut(100, 100, "33");
  const TGlyph& g = Glyphs().Get("33");
  TExpected e(kClientWidth, kClientHeight);
  e.Text(100, 100, g);
  EXPECT_EQ(e.Check(Shoot()), "");
}

// The worked example: client 498 x 711, Scale 10, sparse style.
TEST_F(GridAxes, SparseStyleAtScale10) {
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

// The worked example: client 498 x 711, Scale 16, dotted grid.
TEST_F(GridAxes, DottedGridAtScale16) {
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

  ASSERT_EQ(columns.size(), 28u);
  EXPECT_EQ(columns.front(), 265);
  EXPECT_EQ(columns.back(), 25);
  EXPECT_EQ(above.back(), 20);
  EXPECT_EQ(below.back(), 676);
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
  std::int64_t cx;   // as the window's description gives them
  std::int64_t hx;
  std::int32_t scale;
  int xTicks;        // count of x ticks that the loop draws
};

// Arrowheads of different lengths, odd and even client widths, and scales
// beyond the half-length of the axes, each in both styles.
TEST_F(GridAxes, BothStylesOverATableOfSizesAndScales) {
  const TStyleCase cases[] = {
      {"scale 1: flat arrowheads", 506, 498, 249, 229, 1, 229},
      {"scale 5: t 2", 506, 498, 249, 229, 5, 45},
      {"scale 13: t 6", 506, 498, 249, 229, 13, 17},
      {"scale 12", 506, 498, 249, 229, 12, 19},
      {"width 497", 505, 497, 248, 228, 16, 14},
      {"width 499", 507, 499, 250, 230, 16, 14},
      {"width 497, scale 10", 505, 497, 248, 228, 10, 22},
      {"scale hx + 1: one tick in view", 506, 498, 249, 229, 230, 1},
      {"scale beyond both half-axes", 506, 498, 249, 229, 337, 1},
      {"scale far beyond", 506, 498, 249, 229, 1000000, 1},
      {"largest scale", 506, 498, 249, 229, 2147483647, 1},
  };
  for (const TStyleCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (Form2->Width() != c.formWidth) {
      Form2->SetWidth(c.formWidth);
      ProcessEvents();
    }
    ASSERT_EQ(Form2->ClientWidth(), c.clientWidth);
    const TGeom g = Geometry(c.clientWidth, kClientHeight, c.scale);
    ASSERT_EQ(g.cx, c.cx);
    ASSERT_EQ(g.hx, c.hx);
    ASSERT_EQ(g.cx - g.hx, 20);
    PlotParams.Scale = c.scale;
    std::int64_t ticks = 0;
    for (std::int64_t xr = g.cx + c.scale;; xr += c.scale) {
      ++ticks;
      if (xr + c.scale > g.cx + g.hx) break;
    }
    EXPECT_EQ(ticks, c.xTicks);

    DrawSparse();
    TShot s = Shoot();
    EXPECT_EQ(ExpectedSparse(c.clientWidth, kClientHeight, c.scale).Check(s), "") << "sparse";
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

    DrawDotted();
    s = Shoot();
    EXPECT_EQ(ExpectedDotted(c.clientWidth, kClientHeight, c.scale).Check(s), "") << "dotted";
  }
}

// The example's arrowheads, stated in its own numbers.
TEST_F(GridAxes, ArrowheadsOfScales1And5And13) {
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

TEST_F(GridAxes, ScaleBelowOneIsRefusedWithNothingDrawn) {
  for (std::int32_t scale : {0, -5, -2147483647 - 1}) {
    SCOPED_TRACE(scale);
    PlotParams.Scale = scale;
    for (void (*routine)() : {&DrawSparseAxes, &DrawDottedGrid}) {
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
}

}  // namespace
