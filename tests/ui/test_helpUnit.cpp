// helpUnit: TForm4, the help window, and the two commands of the "справка"
// menu that show it.
#include <gtest/gtest.h>

#include <QListWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

namespace {

struct TBounds {
  int Left, Top, Width, Height;
  bool operator==(const TBounds&) const = default;
};

TBounds BoundsOf(const TControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }
TBounds BoundsOf(const TForm* f) { return {f->Left(), f->Top(), f->Width(), f->Height()}; }

class TForm4Test : public TControlPanelTest {
 protected:
  static void Choose(TMenuItem* item) {
    item->Click();
    ProcessEvents();
  }
  static void ExpectShowing(const TListBox* shown, const TListBox* hidden) {
    EXPECT_TRUE(Form4->Visible());
    EXPECT_TRUE(Form4->InFront());
    EXPECT_TRUE(shown->Visible());
    EXPECT_TRUE(shown->Showing());
    EXPECT_FALSE(hidden->Visible());
    EXPECT_EQ(Form4->Caption(), "Form4");
  }
};

}  // namespace

TEST_F(TForm4Test, WindowAndLists) {
  EXPECT_EQ(Form4->Caption(), "Form4");
  EXPECT_EQ(BoundsOf(Form4), (TBounds{192, 114, 418, 344}));
  EXPECT_EQ(Form4->Color(), clGradientInactiveCaption);
  struct Row {
    const char* Name;
    TListBox* List;
    TBounds Bounds;
    int TabOrder;
  };
  const Row rows[] = {
      {"ListBox1", Form4->ListBox1, {0, 0, 409, 305}, 0},
      {"ListBox2", Form4->ListBox2, {-8, 0, 393, 97}, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(r.List->Parent(), Form4);
    EXPECT_EQ(BoundsOf(r.List), r.Bounds);
    EXPECT_EQ(r.List->ItemHeight(), 13);
    EXPECT_EQ(r.List->TabOrder(), r.TabOrder);
    for (const TFont& font : {Form4->Font(), r.List->Font()}) {
      EXPECT_EQ(font.Name, "MS Sans Serif");
      EXPECT_EQ(font.Height, 11);
      EXPECT_FALSE(font.Bold);
      EXPECT_EQ(font.Color, clWindowText);
    }
  }
  EXPECT_EQ(Form4->Controls(), (std::vector<TControl*>{Form4->ListBox1, Form4->ListBox2}));
}

// Each command shows its list with the help's own lines, blanks and quote
// marks as written, one row of 13 pixels each from the top.
TEST_F(TForm4Test, EachListShowsItsLinesAsWritten) {
  struct Row {
    const char* Name;
    TMenuItem* Command;
    TListBox* List;
    const std::vector<std::string>& Lines;
  };
  const Row rows[] = {
      {"help", Form1->N4, Form4->ListBox1, HelpLines()},
      {"credits", Form1->N5, Form4->ListBox2, CreditLines()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    Choose(r.Command);
    ASSERT_TRUE(r.List->Showing());
    EXPECT_EQ(r.List->Items(), r.Lines);
    auto* view = qobject_cast<QListWidget*>(r.List->Widget());
    ASSERT_NE(view, nullptr);
    const QRect area = view->viewport()->rect();
    int shown = 0;
    for (int i = 0; i < view->count(); ++i) {
      const QRect row = view->visualItemRect(view->item(i));
      EXPECT_EQ(row.top(), 13 * i);
      EXPECT_EQ(row.height(), 13);
      if (area.contains(row)) ++shown;
    }
    EXPECT_EQ(shown, std::min(view->count(), area.height() / 13));
  }
  Form4->Close();
  ProcessEvents();
  ASSERT_EQ(HelpLines().size(), 31u);
  // 31 lines of 13 pixels do not fit 305 pixels.
  EXPECT_TRUE(Form4->ListBox1->CanScroll());
}

TEST_F(TForm4Test, CreditsEndInTwoBlankLines) {
  const std::vector<std::string> items = Form4->ListBox2->Items();
  ASSERT_EQ(items.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_NE(items[i].find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(items[3], "   ");
  EXPECT_EQ(items[4], "  ");
  EXPECT_NE(items[0].find("polyplot"), std::string::npos);
}

// Before "запустить" the help comes up over the title stage and leaves it as it is.
TEST_F(TForm4Test, HelpBeforeLaunchLeavesTheTitleStage) {
  ASSERT_FALSE(Form1->Panel1->Visible());
  const TBounds panel = BoundsOf(Form1);
  Choose(Form1->N4);
  ExpectShowing(Form4->ListBox1, Form4->ListBox2);
  EXPECT_TRUE(Form1->Image1->Visible());
  EXPECT_FALSE(Form1->Panel1->Visible());
  EXPECT_FALSE(Form1->Panel2->Visible());
  EXPECT_FALSE(Form1->Panel5->Visible());
  EXPECT_EQ(BoundsOf(Form1), panel);
  Form4->Close();
  ProcessEvents();
}

TEST_F(TForm4Test, BothCommandsBringTheWindowToTheFront) {
  struct Step {
    const char* Name;
    TMenuItem* Item;
    bool Credits;
  };
  // Each command from every state: hidden, behind the panel, in front, and
  // after the other command.
  const Step steps[] = {
      {"help from hidden", Form1->N4, false},   {"help again in front", Form1->N4, false},
      {"credits over help", Form1->N5, true},   {"credits again in front", Form1->N5, true},
      {"help over credits", Form1->N4, false},
  };
  Form4->Close();
  ProcessEvents();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    Choose(s.Item);
    if (s.Credits)
      ExpectShowing(Form4->ListBox2, Form4->ListBox1);
    else
      ExpectShowing(Form4->ListBox1, Form4->ListBox2);
    // Behind the panel: the same command brings it up again.
    Form1->Show();
    ProcessEvents();
    ASSERT_FALSE(Form4->InFront());
    Choose(s.Item);
    EXPECT_TRUE(Form4->InFront());
  }
  Form4->Close();
  ProcessEvents();
}

TEST_F(TForm4Test, ClosedMovedOrResizedWindowComesBackAsItWas) {
  Choose(Form1->N5);
  Form4->SetBounds(300, 250, 500, 420);
  ProcessEvents();
  Form4->Close();
  ProcessEvents();
  EXPECT_FALSE(Form4->Visible());
  // While hidden it keeps the list chosen last.
  EXPECT_TRUE(Form4->ListBox2->Visible());
  EXPECT_FALSE(Form4->ListBox1->Visible());

  Choose(Form1->N5);
  ExpectShowing(Form4->ListBox2, Form4->ListBox1);
  EXPECT_EQ(BoundsOf(Form4), (TBounds{300, 250, 500, 420}));

  Form4->Close();
  ProcessEvents();
  Choose(Form1->N4);
  ExpectShowing(Form4->ListBox1, Form4->ListBox2);
  EXPECT_EQ(BoundsOf(Form4), (TBounds{300, 250, 500, 420}));
  // The lists keep their own bounds; only the window changed.
  EXPECT_EQ(BoundsOf(Form4->ListBox1), (TBounds{0, 0, 409, 305}));
}
