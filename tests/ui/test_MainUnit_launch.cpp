// TForm1's "запустить" (N2Click): the entry panels come up and the control
// panel moves to its working place beside the plot windows.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "model/FunctionModel.h"
#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/DoubleBits.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

namespace {

struct TBounds {
  int Left, Top, Width, Height;
  bool operator==(const TBounds&) const = default;
};

TBounds BoundsOf(const TForm* f) { return {f->Left(), f->Top(), f->Width(), f->Height()}; }

std::vector<bool> EnabledButtons() {
  const TForm1* f = Form1;
  return {f->Button1->Enabled(), f->Button2->Enabled(), f->Button3->Enabled(),
          f->Button4->Enabled(), f->Button5->Enabled(), f->Button6->Enabled()};
}

using N2ClickTest = TControlPanelTest;

}  // namespace

TEST_F(N2ClickTest, FirstLaunchShowsThePanelsAtTheWorkingPlace) {
  ASSERT_FALSE(Form1->Panel1->Visible());
  EXPECT_EQ(BoundsOf(Form2), (TBounds{2, 2, 506, 738}));
  EXPECT_EQ(BoundsOf(Form3), (TBounds{509, 1, 513, 412}));

  Form1->N2->Click();
  ProcessEvents();

  EXPECT_EQ(BoundsOf(Form1), (TBounds{507, 414, 510, 326}));
  EXPECT_TRUE(Form1->Panel1->Visible());
  EXPECT_TRUE(Form1->Panel2->Visible());
  EXPECT_TRUE(Form1->Panel5->Visible());
  EXPECT_FALSE(Form1->Image1->Visible());
  EXPECT_EQ(EnabledButtons(), (std::vector<bool>{false, false, false, false, false, true}));
  // Every entry control is there to be reached; the buttons are reachable
  // only once enabled.
  for (TControl* c : std::vector<TControl*>{Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5,
                                            Form1->Edit6, Form1->Edit7, Form1->Edit8, Form1->Edit9,
                                            Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4,
                                            Form1->Button5, Form1->Button6})
    EXPECT_TRUE(c->Showing());
  // Storing and drawing are not this command's business.
  EXPECT_EQ(PlotParams.Scale, 0);
  EXPECT_FALSE(Form2->Visible());
  EXPECT_FALSE(Form3->Visible());
}

TEST_F(N2ClickTest, WorkingPlaceFollowsThePlotWindowsSizes) {
  // Parameters the plot windows can draw with, since resizing them redraws.
  PlotParams = TPlotParams{16, -4, 4, 0.001, 1, 1, 1, 0, 0};
  struct Row {
    const char* Name;
    int GridWidth;
    int AutoHeight;
    TBounds Expected;
  };
  const Row rows[] = {
      {"start sizes", 506, 412, {507, 414, 510, 326}},
      {"grid plot widened", 600, 412, {601, 414, 510, 326}},
      {"auto plot taller", 506, 500, {507, 502, 510, 326}},
      {"both changed", 300, 200, {301, 202, 510, 326}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    Form2->SetWidth(r.GridWidth);
    Form3->SetHeight(r.AutoHeight);
    ProcessEvents();
    Form1->N2->Click();
    ProcessEvents();
    EXPECT_EQ(BoundsOf(Form1), r.Expected);
  }
  // Read while hidden, too: the plot windows were never shown here.
  EXPECT_FALSE(Form2->Visible());
  EXPECT_FALSE(Form3->Visible());
}

TEST_F(N2ClickTest, LaunchAgainPutsThePanelBackAndKeepsTheEntries) {
  Form1->N2->Click();
  ProcessEvents();
  Form1->Edit7->SetText("20");
  Form1->Button6->Click();
  Form1->Edit5->SetText("-2,5");
  ProcessEvents();
  const TPlotParams before = PlotParams;
  const std::vector<bool> enabled = EnabledButtons();

  Form1->SetBounds(30, 40, 700, 500);
  ProcessEvents();
  Form1->N2->Click();
  ProcessEvents();

  EXPECT_EQ(BoundsOf(Form1), (TBounds{507, 414, 510, 326}));
  EXPECT_EQ(Form1->Edit7->Text(), "20");
  EXPECT_EQ(Form1->Edit5->Text(), "-2,5");
  EXPECT_EQ(PlotParams.Scale, before.Scale);
  EXPECT_EQ(Bits(PlotParams.XLeft), Bits(before.XLeft));
  EXPECT_EQ(EnabledButtons(), enabled);
  EXPECT_TRUE(Form1->Panel1->Visible());
  EXPECT_FALSE(Form1->Image1->Visible());
}
