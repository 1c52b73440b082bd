// The canvas primitives, pixel by pixel, drawn outside a paint handler into
// a shown window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include "model/Errors.h"
#include "tests/platform/PlatformTest.h"

namespace {

constexpr TColor kBackground = clWhite;
using Pixels = std::set<std::pair<int, int>>;

class CanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (form_ == nullptr) {
      // 208 x 177 outer gives a client area of 200 x 150.
      form_ = MakeForm(10, 10, 208, 177, kBackground);
      form_->Show();
      ProcessEvents();
    }
  }

  void SetUp() override {
    ASSERT_EQ(form_->ClientWidth(), 200);
    ASSERT_EQ(form_->ClientHeight(), 150);
    c_ = form_->Canvas();
    c_->Pen = TPen{};
    c_->Brush.Color = kBackground;
    c_->FillRect(TRect{0, 0, 200, 150});
  }

  // Every client pixel: `color` where listed, the background elsewhere.
  void ExpectOnly(const Pixels& drawn, TColor color) {
    int wrong = 0;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) {
        const TColor want = drawn.count({x, y}) ? color : kBackground;
        if (c_->Pixel(x, y) != want && ++wrong <= 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << c_->Pixel(x, y)
                        << ", expected " << want;
      }
    EXPECT_EQ(wrong, 0);
  }

  static TForm* form_;
  TCanvas* c_ = nullptr;
};

TForm* CanvasTest::form_ = nullptr;

struct LineCase {
  const char* name;
  TCoord x0, y0, x1, y1;
  Pixels pixels;
};

TEST_F(CanvasTest, LineDrawsItsStartAndLeavesOutItsEnd) {
  const std::vector<LineCase> cases = {
      {"right", 10, 10, 15, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}},
      {"left", 15, 20, 10, 20, {{15, 20}, {14, 20}, {13, 20}, {12, 20}, {11, 20}}},
      {"down", 30, 5, 30, 9, {{30, 5}, {30, 6}, {30, 7}, {30, 8}}},
      {"up", 31, 9, 31, 5, {{31, 9}, {31, 8}, {31, 7}, {31, 6}}},
      {"diagonal down right", 40, 40, 44, 44, {{40, 40}, {41, 41}, {42, 42}, {43, 43}}},
      {"diagonal up left", 50, 50, 46, 46, {{50, 50}, {49, 49}, {48, 48}, {47, 47}}},
      {"diagonal down left", 60, 40, 57, 43, {{60, 40}, {59, 41}, {58, 42}}},
      {"shallow", 0, 100, 4, 102, {{0, 100}, {1, 101}, {2, 101}, {3, 102}}},
      {"steep", 100, 0, 101, 3, {{100, 0}, {100, 1}, {101, 2}}},
      {"one step", 70, 70, 71, 70, {{70, 70}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    c_->MoveTo(row.x0, row.y0);
    c_->LineTo(row.x1, row.y1);
    ExpectOnly(row.pixels, clBlack);
    EXPECT_EQ(c_->PenPos().X, row.x1);
    EXPECT_EQ(c_->PenPos().Y, row.y1);
  }
}

TEST_F(CanvasTest, LineToItsOwnStartDrawsNothing) {
  c_->MoveTo(20, 30);
  c_->LineTo(20, 30);
  ExpectOnly({}, clBlack);
  EXPECT_EQ(c_->PenPos().X, 20);
  EXPECT_EQ(c_->PenPos().Y, 30);
}

TEST_F(CanvasTest, MoveToDrawsNothing) {
  c_->MoveTo(5, 5);
  ExpectOnly({}, clBlack);
}

TEST_F(CanvasTest, LinesJoinWithoutGapOrOverlapAtTheCorner) {
  c_->MoveTo(10, 10);
  c_->LineTo(13, 10);
  c_->LineTo(13, 12);
  ExpectOnly({{10, 10}, {11, 10}, {12, 10}, {13, 10}, {13, 11}}, clBlack);
}

TEST_F(CanvasTest, DottedLineFillsItsGapsWithTheBrushColour) {
  c_->Pen.Style = psDot;
  c_->Pen.Color = clRed;
  c_->Brush.Color = clTeal;
  c_->MoveTo(5, 60);
  c_->LineTo(25, 60);
  for (int x = 5; x < 25; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(c_->Pixel(x, 60), (x - 5) % 6 < 3 ? clRed : clTeal);
  }
  EXPECT_EQ(c_->Pixel(25, 60), kBackground);
  // A vertical dotted line starts its pattern at its own start.
  c_->MoveTo(150, 100);
  c_->LineTo(150, 88);
  for (int y = 100; y > 88; --y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(c_->Pixel(150, y), (100 - y) % 6 < 3 ? clRed : clTeal);
  }
}

TEST_F(CanvasTest, SetPixelSetsOnePixelAndIgnoresPointsOutside) {
  c_->SetPixel(3, 4, clRed);
  for (TCoord x : {TCoord{-1}, TCoord{200}, TCoord{1} << 40, INT64_MIN, INT64_MAX})
    c_->SetPixel(x, 10, clRed);
  for (TCoord y : {TCoord{-1}, TCoord{150}, TCoord{1} << 33, INT64_MIN, INT64_MAX})
    c_->SetPixel(10, y, clRed);
  ExpectOnly({{3, 4}}, clRed);
}

TEST_F(CanvasTest, SystemColoursAreResolved) {
  c_->SetPixel(0, 0, clBtnFace);
  EXPECT_EQ(c_->Pixel(0, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(ColorToRGB(clBtnFace) >> 24, 0u);
  EXPECT_EQ(ColorToRGB(clGradientInactiveCaption), 0xF2E4D7u);
  EXPECT_EQ(ColorToRGB(clSkyBlue), clSkyBlue);
}

TEST_F(CanvasTest, FillRectCoversLeftTopAndLeavesOutRightBottom) {
  c_->Brush.Color = clOlive;
  c_->FillRect(TRect{2, 3, 5, 5});
  ExpectOnly({{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}, clOlive);
}

TEST_F(CanvasTest, FillRectReachingFarOutsideFillsTheClientArea) {
  c_->Brush.Color = clOlive;
  c_->FillRect(TRect{-1'000'000'000'000'000, -5, 1'000'000'000'000'000, INT64_MAX});
  Pixels all;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) all.insert({x, y});
  ExpectOnly(all, clOlive);
}

struct FarCase {
  const char* name;
  TCoord x0, y0, x1, y1;
  // Expected pixel row of column x, or -1 for none.
  int (*rowOf)(int x);
};

TEST_F(CanvasTest, LinesWithFarAwayEndsAreClippedExactly) {
  const std::vector<FarCase> cases = {
      {"horizontal through", -1'000'000'000'000'000, 50, 1'000'000'000'000'000, 50,
       [](int) { return 50; }},
      {"diagonal through the origin", -1'000'000'000'000'000, -1'000'000'000'000'000,
       1'000'000'000'000'000, 1'000'000'000'000'000, [](int x) { return x < 150 ? x : -1; }},
      {"whole 64-bit range", INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX,
       [](int x) { return x < 150 ? x : -1; }},
      // y = x / 4 through the origin, halves rounded away from the start.
      {"shallow", -4'000'000'000'000'000, -1'000'000'000'000'000, 4'000'000'000'000'000,
       1'000'000'000'000'000, [](int x) { return (x + 2) / 4; }},
      {"passing outside", -1'000'000'000'000'000, -10, 1'000'000'000'000'000, -10,
       [](int) { return -1; }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    c_->MoveTo(row.x0, row.y0);
    c_->LineTo(row.x1, row.y1);
    Pixels want;
    for (int x = 0; x < 200; ++x)
      if (const int y = row.rowOf(x); y >= 0 && y < 150) want.insert({x, y});
    ExpectOnly(want, clBlack);
  }
}

TEST_F(CanvasTest, FarAwayDottedLineKeepsItsPatternFromTheStart) {
  c_->Pen.Style = psDot;
  c_->Brush.Color = clRed;
  const TCoord start = -1'000'000'000'000'003;  // 1e15 + 3 pixels to the left of column 0
  c_->MoveTo(start, 7);
  c_->LineTo(1'000'000'000'000'000, 7);
  for (int x = 0; x < 200; ++x) {
    SCOPED_TRACE(x);
    const long long i = static_cast<long long>(x) - start;
    EXPECT_EQ(c_->Pixel(x, 7), i % 6 < 3 ? clBlack : clRed);
  }
}

TEST_F(CanvasTest, TextFillsItsCellAndMovesThePen) {
  c_->Brush.Color = clSkyBlue;
  c_->Font = TFont{"MS Sans Serif", 13, true, clRed};
  const std::string text = "Вар1 x=2,5";
  const int w = c_->TextWidth(text);
  const int h = c_->TextHeight();
  ASSERT_GT(w, 20);
  ASSERT_GE(h, 13);
  c_->TextOut(10, 20, text);
  int glyph = 0;
  for (int y = 20; y < 20 + h; ++y)
    for (int x = 10; x < 10 + w; ++x) {
      const TColor p = c_->Pixel(x, y);
      if (p == clRed) ++glyph;
      else ASSERT_EQ(p, clSkyBlue) << "at (" << x << ", " << y << ")";
    }
  EXPECT_GT(glyph, 20);
  for (int y = 0; y < 150; ++y) {
    EXPECT_EQ(c_->Pixel(9, y), kBackground);
    EXPECT_EQ(c_->Pixel(10 + w, y), kBackground);
  }
  for (int x = 0; x < 200; ++x) {
    EXPECT_EQ(c_->Pixel(x, 19), kBackground);
    EXPECT_EQ(c_->Pixel(x, 20 + h), kBackground);
  }
  EXPECT_EQ(c_->PenPos().X, 10 + w);
  EXPECT_EQ(c_->PenPos().Y, 20);
}

// The same text again, in other colours and in a part cut by the canvas edge:
// each cell shows exactly its own colours and the same glyph shape.
TEST_F(CanvasTest, RepeatedTextKeepsItsShapeAndTakesTheCurrentColours) {
  const std::string text = "21";
  c_->Font = TFont{"MS Sans Serif", 11, false, clBlack};
  const int w = c_->TextWidth(text);
  const int h = c_->TextHeight();
  c_->Brush.Color = clWhite;
  c_->TextOut(10, 10, text);
  c_->Brush.Color = clSkyBlue;
  c_->Font.Color = clRed;
  c_->TextOut(60, 10, text);
  c_->TextOut(200 - w / 2, 10, text);  // cut at the right edge
  for (int y = 10; y < 10 + h; ++y)
    for (int x = 0; x < w; ++x) {
      SCOPED_TRACE("cell pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")");
      const bool glyph = c_->Pixel(10 + x, y) == clBlack;
      if (!glyph) {
        ASSERT_EQ(c_->Pixel(10 + x, y), clWhite);
      }
      ASSERT_EQ(c_->Pixel(60 + x, y), glyph ? clRed : clSkyBlue);
      if (200 - w / 2 + x < 200) {
        ASSERT_EQ(c_->Pixel(200 - w / 2 + x, y), glyph ? clRed : clSkyBlue);
      }
    }
}

TEST_F(CanvasTest, TextWidthGrowsWithTheText) {
  c_->Font = TFont{"MS Sans Serif", 11, false, clBlack};
  EXPECT_EQ(c_->TextWidth(""), 0);
  EXPECT_LT(c_->TextWidth("1"), c_->TextWidth("11"));
  c_->TextOut(5, 5, "");
  EXPECT_EQ(c_->PenPos().X, 5);
}

TEST_F(CanvasTest, TextFarOutsideDrawsNothing) {
  c_->Brush.Color = clRed;
  c_->TextOut(-1'000'000'000'000'000, 5, "abc");
  c_->TextOut(5, INT64_MAX - 3, "abc");
  ExpectOnly({}, clRed);
}

TEST(CanvasHidden, DrawingIntoAHiddenWindowShowsNothing) {
  TForm* f = MakeForm(300, 300, 58, 77, clWhite);
  ASSERT_FALSE(f->Visible());
  TCanvas* c = f->Canvas();
  const TColor before = c->Pixel(1, 2);
  c->Brush.Color = clRed;
  c->FillRect(TRect{0, 0, 50, 50});
  c->MoveTo(0, 0);
  c->LineTo(40, 40);
  c->SetPixel(1, 2, clRed);
  c->TextOut(0, 0, "abc");
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(c->Pixel(x, y), before);
}

}  // namespace

// A window of 100 x 100 whose paint, resize and button fill the client area
// red: each pass, when the memory for the canvas's image cannot be had, is
// reported once and draws nothing; the next pass with memory back draws.
TEST(CanvasMemory, AnImageThatCannotBeHadIsReportedOnceAndTheProgramGoesOn) {
  enum TPass { kShow, kResize, kPress };
  struct TCase {
    const char* name;
    TPass pass;
    int width, height;  // the client size of the pass
  };
  const TCase cases[] = {
      {"the first paint", kShow, 100, 100},
      {"a resize", kResize, 120, 110},
      {"a press", kPress, 100, 100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TForm* form = MakeForm(600, 400, 108, 127, clWhite);
    TButton* button = new TButton(form);
    button->SetBounds(0, 0, 1, 1);
    int drawn = 0;
    const auto fill = [form, &drawn](TObject*) {
      form->Canvas()->Brush.Color = clRed;
      form->Canvas()->FillRect(TRect{0, 0, form->ClientWidth(), form->ClientHeight()});
      ++drawn;
    };
    if (c.pass == kPress) {
      button->OnClick = fill;
    } else {
      form->OnPaint = fill;
      form->OnResize = fill;
    }
    if (c.pass != kShow) {
      form->Show();
      ProcessEvents();
      drawn = 0;
    }
    Reports().Clear();

    FailNextPictures(1000);
    switch (c.pass) {
      case kShow: form->Show(); break;
      case kResize: form->SetBounds(form->Left(), form->Top(), form->Width() + 20, form->Height() + 10); break;
      case kPress: button->Click(); break;
    }
    ProcessEvents();
    form->Invalidate();  // the paints after it fail alike, without a word
    ProcessEvents();
    const std::string message = "Не хватает памяти для рисунка " + std::to_string(c.width) + "\u00D7" +
                                std::to_string(c.height) + ".";
    EXPECT_EQ(Reports().Texts, std::vector<std::string>{message});
    EXPECT_EQ(drawn, 0);
    Reports().Clear();

    FailNextPictures(0);
    if (c.pass == kPress) button->Click();
    else form->Invalidate();
    ProcessEvents();
    EXPECT_EQ(Reports().Texts, std::vector<std::string>{});
    EXPECT_EQ(drawn, 1);
    ASSERT_EQ(form->ClientWidth(), c.width);
    EXPECT_EQ(form->Canvas()->Pixel(c.width - 1, c.height - 1), clRed);
    form->Hide();
    ProcessEvents();
  }
}

TEST(CanvasMemory, TextWhoseCellCannotBeHadIsRefused) {
  TForm* form = MakeForm(600, 400, 108, 127, clWhite);
  form->Show();
  ProcessEvents();
  TCanvas* canvas = form->Canvas();
  canvas->FillRect(TRect{0, 0, 1, 1});  // the canvas's own image is had
  FailNextPictures(1000);
  EXPECT_THROW(canvas->TextOut(10, 10, "нет памяти"), Exception);
  FailNextPictures(0);
  canvas->Brush.Color = clRed;
  canvas->TextOut(10, 10, "нет памяти");
  EXPECT_EQ(canvas->Pixel(10, 10), clRed);
  form->Hide();
  ProcessEvents();
}
