// What TForm2, the grid plot window, shows after each event: the button
// "вариант1", first show, expose of a part, resize; and which window ends in
// front.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/FunctionModel.h"
#include "platform/Types.h"
#include "plot/CetUnit.h"
#include "tests/plot/GridPicture.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"

using namespace gridtest;

namespace {

const char kRefusal[] =
    "Масштаб должен быть целым числом не меньше 1. Введите другой масштаб и нажмите кнопку «масштаб».";

class TForm2Test : public TControlPanelTest {
 protected:
  void SetUp() override {
    TControlPanelTest::SetUp();
    // "запустить": the control panel goes to its place beside the plot windows.
    Form1->N2->Click();
    ProcessEvents();
    StoreInitialParams();
    Form1->Button1->SetEnabled(true);
    Reports().Clear();
  }

  static void PressVariant1() {
    Form1->Button1->Click();
    ProcessEvents();
  }
  static void EnsureShown() {
    Form2->Show();
    ProcessEvents();
  }
  // What the routines draw on a cleared window, for comparison.
  static TShot Reference(void (*axes)()) {
    ClearGridPlot();
    axes();
    PlotGridCurve();
    return Shoot();
  }
};

TEST_F(TForm2Test, FirstShowLeavesTheDottedGridAtAnyScale) {
  for (std::int32_t scale : {1, 10, 12, 13, 16}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Form2->Hide();
    ProcessEvents();
    ASSERT_FALSE(Form2->Visible());
    PlotParams.Scale = scale;
    PressVariant1();
    ASSERT_TRUE(Form2->Visible());
    ASSERT_EQ(Form2->ClientWidth(), kClientWidth);
    const TShot shown = Shoot();
    EXPECT_TRUE(Form1->InFront());
    EXPECT_EQ(Differences(shown, Reference(&DrawDottedGrid)), "");
    EXPECT_TRUE(Reports().Texts.empty());
  }
}

TEST_F(TForm2Test, PressOnTheVisibleWindowLeavesTheStyleOfTheScale) {
  struct TRow {
    std::int32_t scale;
    bool dotted;
  };
  EnsureShown();
  for (const TRow r : {TRow{10, false}, TRow{12, false}, TRow{13, true}, TRow{1, false}, TRow{40, true}}) {
    SCOPED_TRACE("scale " + std::to_string(r.scale));
    PlotParams.Scale = r.scale;
    PressVariant1();
    const TShot shown = Shoot();
    EXPECT_TRUE(Form1->InFront());
    EXPECT_EQ(Differences(shown, Reference(r.dotted ? &DrawDottedGrid : &DrawSparseAxes)), "");
  }
  EXPECT_TRUE(Reports().Texts.empty());
}

TEST_F(TForm2Test, ExposedPartGetsTheDottedGridAndTheRestKeepsItsStyle) {
  EnsureShown();
  PlotParams.Scale = 10;
  PressVariant1();
  const TRect part{100, 150, 350, 420};
  Form2->Show();  // the control panel is in front now; the expose brings it back
  EXPECT_FALSE(Form1->InFront());
  Form2->Invalidate(part);
  ProcessEvents();
  const TShot shown = Shoot();
  EXPECT_TRUE(Form1->InFront());
  const TShot sparse = Reference(&DrawSparseAxes);
  const TShot dotted = Reference(&DrawDottedGrid);
  int wrong = 0, changed = 0;
  for (int y = 0; y < shown.H; ++y)
    for (int x = 0; x < shown.W; ++x) {
      const bool inside = x >= part.Left && x < part.Right && y >= part.Top && y < part.Bottom;
      wrong += shown.At(x, y) != (inside ? dotted : sparse).At(x, y);
      changed += inside && sparse.At(x, y) != dotted.At(x, y);
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(changed, 1000) << "the two styles differ inside the part";
  EXPECT_TRUE(Reports().Texts.empty());
}

TEST_F(TForm2Test, ResizeLeavesTheDottedGridAndTheControlPanelInFront) {
  EnsureShown();
  PlotParams.Scale = 10;
  PressVariant1();
  Form2->SetWidth(520);
  ProcessEvents();
  ASSERT_EQ(Form2->ClientWidth(), 512);
  const TShot shown = Shoot();
  EXPECT_TRUE(Form1->InFront());
  EXPECT_EQ(Differences(shown, Reference(&DrawDottedGrid)), "");
  // The centre moved with the size: the y axis stands on column 256.
  EXPECT_EQ(shown.At(256, 100), clBlack);
  EXPECT_TRUE(Reports().Texts.empty());
}

// A pass reads the parameters when it starts: new coefficients reach the
// window with the next paint, and only the painted part changes.
TEST_F(TForm2Test, ExposeDrawsWithTheParametersOfThatMoment) {
  EnsureShown();
  PlotParams.Scale = 16;
  PressVariant1();
  const TShot before = Shoot();
  PlotParams.CoefC = 5;
  Form2->Invalidate(TRect{0, 0, 249, 711});
  ProcessEvents();
  const TShot after = Shoot();
  const TShot now = Reference(&DrawDottedGrid);
  for (int y = 0; y < after.H; ++y)
    for (int x = 0; x < after.W; ++x)
      ASSERT_EQ(after.At(x, y), (x < 249 ? now : before).At(x, y)) << x << "," << y;
}

TEST_F(TForm2Test, ControlPanelComesToTheFrontAfterTheButtonAndAfterAPaint) {
  EnsureShown();
  PressVariant1();
  EXPECT_TRUE(Form1->InFront());
  Form2->Show();
  EXPECT_TRUE(Form2->InFront());
  Form2->Invalidate();
  ProcessEvents();
  EXPECT_TRUE(Form1->InFront());
  EXPECT_TRUE(Reports().Texts.empty());
}

// An overflow in the middle of the curve ends the press there: the points
// before it stay, one report, and the control panel is not raised.
TEST_F(TForm2Test, OverflowDuringThePressIsReportedOnce) {
  EnsureShown();
  constexpr double kP = 0x1p1020;  // y = kP·x(x+1)(x+2)(x+3): 0 at -3 .. 0, overflow at 1
  PlotParams = {16, -3, 100, 1, 11 * kP, 6 * kP, 0, 6 * kP, kP};
  Form2->Show();
  ASSERT_TRUE(Form2->InFront());
  PressVariant1();
  ASSERT_EQ(Reports().Texts.size(), 1u);
  EXPECT_EQ(Reports().Texts[0], "Floating point overflow.");
  EXPECT_TRUE(Form2->InFront());
  const TShot shown = Shoot();
  for (int x : {201, 217, 233, 249}) EXPECT_EQ(shown.At(x, 356), clRed) << x;
  // Exposes with the same parameters fail silently.
  Form2->Invalidate();
  ProcessEvents();
  EXPECT_EQ(Reports().Texts.size(), 1u);
  Reports().Clear();
}

// No memory for the window's picture: the press is refused with the memory
// message, once (the paints after it fail alike without a word), and the
// program goes on; the next press, with memory back, draws the picture.
TEST_F(TForm2Test, APressWithoutMemoryForThePictureIsReportedOnceAndTheNextDraws) {
  struct TMemoryBack {
    ~TMemoryBack() { FailNextPictures(0); }
  } memoryBack;
  FailNextPictures(1000);
  PressVariant1();
  Form2->Invalidate();
  ProcessEvents();
  EXPECT_EQ(Reports().Texts, std::vector<std::string>{"Не хватает памяти для рисунка 498\u00D7711."});
  EXPECT_TRUE(Form2->Visible());
  Reports().Clear();

  FailNextPictures(0);
  PressVariant1();
  EXPECT_TRUE(Reports().Texts.empty());
  EXPECT_EQ(Differences(Shoot(), Reference(&DrawDottedGrid)), "");
}

// A scale below 1 is refused once per press, and a window that cannot be
// drawn does not report again at every expose; nothing hangs.
TEST_F(TForm2Test, ScaleBelowOneIsRefusedOnce) {
  for (std::int32_t scale : {0, -5}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    EnsureShown();
    PlotParams.Scale = scale;
    Reports().Clear();
    PressVariant1();
    ASSERT_EQ(Reports().Texts.size(), 1u);
    EXPECT_EQ(Reports().Texts[0], kRefusal);
    // Cleared by the button, nothing drawn after the refusal.
    EXPECT_EQ(TExpected(kClientWidth, kClientHeight).Check(Shoot()), "");
    for (int i = 0; i < 3; ++i) {
      Form2->Invalidate(TRect{10, 10, 200, 200});
      ProcessEvents();
    }
    EXPECT_EQ(Reports().Texts.size(), 1u);

    // On the hidden window the press and the paint of its first show fail
    // alike: one report.
    Form2->Hide();
    ProcessEvents();
    Reports().Clear();
    PressVariant1();
    ASSERT_EQ(Reports().Texts.size(), 1u);
    EXPECT_EQ(Reports().Texts[0], kRefusal);
    EXPECT_TRUE(Form2->Visible());
  }
  // A good scale draws again.
  PlotParams.Scale = 16;
  Reports().Clear();
  PressVariant1();
  EXPECT_TRUE(Reports().Texts.empty());
  EXPECT_EQ(Differences(Shoot(), Reference(&DrawDottedGrid)), "");
}

}  // namespace
