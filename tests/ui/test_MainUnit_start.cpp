// TForm1, the control panel, as start-up leaves it: the title stage, its
// stored layout and its menu. Nothing here chooses "запустить".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NominalFrame.h"
#include "model/Errors.h"
#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

namespace {

struct TFontRow {
  int Height;
  bool Bold;
  TColor Color;
};
constexpr TFontRow kFormFont{13, false, clWindowText};
constexpr TFontRow kLargeLabelFont{19, true, clRed};
constexpr TFontRow kCoefficientFont{16, true, clRed};
constexpr TFontRow kPlotButtonFont{13, true, clWindowText};
constexpr TFontRow kSmallButtonFont{11, true, clWindowText};
constexpr TFontRow kRedButtonFont{11, true, clRed};

void ExpectFont(const TFont& font, const TFontRow& want) {
  EXPECT_EQ(font.Name, "MS Sans Serif");
  EXPECT_EQ(font.Height, want.Height);
  EXPECT_EQ(font.Bold, want.Bold);
  EXPECT_EQ(font.Color, want.Color);
}

// Every focusable control of a parent, depth first.
void CollectFocusable(const TWinControl* parent, std::vector<TControl*>& out) {
  for (TControl* c : parent->Controls()) {
    if (dynamic_cast<TButton*>(c) || dynamic_cast<TEdit*>(c)) out.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectFocusable(w, out);
  }
}

using TForm1Test = TStartUpTest;

}  // namespace

// The windows as creation leaves them, before anything is shown (the window
// system may move or re-frame a window once it is up).
TEST_F(TForm1Test, OnlyTheControlPanelComesUp) {
  ASSERT_FALSE(Form1->Visible());
  EXPECT_EQ(Application->MainForm(), Form1);
  ASSERT_EQ(Application->Forms().size(), 4u);
  EXPECT_EQ(Application->Forms()[1], Form2);
  EXPECT_EQ(Application->Forms()[2], Form3);
  EXPECT_EQ(Application->Forms()[3], Form4);
  EXPECT_FALSE(Form2->Visible());
  EXPECT_FALSE(Form3->Visible());
  EXPECT_FALSE(Form4->Visible());
  EXPECT_TRUE(Form4->ListBox1->Visible());
  EXPECT_FALSE(Form4->ListBox2->Visible());

  EXPECT_EQ(Form1->Left(), -4);
  EXPECT_EQ(Form1->Top(), -4);
  EXPECT_EQ(Form1->Width(), 1032);
  EXPECT_EQ(Form1->Height(), 746);
  // The picture took the client size: the window less its frame and menu bar.
  EXPECT_EQ(Form1->Image1->Left(), 0);
  EXPECT_EQ(Form1->Image1->Top(), 0);
  EXPECT_EQ(Form1->Image1->Width(), Form1->ClientWidth());
  EXPECT_EQ(Form1->Image1->Height(), Form1->ClientHeight());
  EXPECT_EQ(Form1->ClientWidth(), 1032 - kNominalFrameWidth);
  EXPECT_LT(Form1->ClientHeight(), 746 - kNominalFrameHeight);
  EXPECT_GT(Form1->ClientHeight(), 746 - kNominalFrameHeight - 40);

  Form1->Show();
  ProcessEvents();
  EXPECT_TRUE(Form1->Visible());
  EXPECT_TRUE(Form1->InFront());
  EXPECT_FALSE(Form2->Visible());
  EXPECT_FALSE(Form3->Visible());
  EXPECT_FALSE(Form4->Visible());
}

TEST_F(TForm1Test, TitlePictureIsTheOnlyThingShowing) {
  Form1->Show();
  ProcessEvents();
  EXPECT_TRUE(Form1->Image1->Visible());
  EXPECT_TRUE(Form1->Image1->Showing());
  EXPECT_EQ(Form1->Image1->PictureWidth(), 889);
  EXPECT_EQ(Form1->Image1->PictureHeight(), 640);
  EXPECT_FALSE(Form1->Panel1->Visible());
  EXPECT_FALSE(Form1->Panel2->Visible());
  EXPECT_FALSE(Form1->Panel5->Visible());
}

TEST_F(TForm1Test, NoEntryControlCanBeReached) {
  Form1->Show();
  ProcessEvents();
  std::vector<TControl*> focusable;
  CollectFocusable(Form1, focusable);
  ASSERT_EQ(focusable.size(), 15u);  // six buttons, nine text boxes
  for (TControl* c : focusable) EXPECT_FALSE(c->Showing());
}

TEST_F(TForm1Test, ResizingLeavesThePictureAtItsCreationSize) {
  Form1->Show();
  ProcessEvents();
  const int w = Form1->Image1->Width(), h = Form1->Image1->Height();
  Form1->SetBounds(40, 30, 600, 400);
  ProcessEvents();
  EXPECT_EQ(Form1->Image1->Width(), w);
  EXPECT_EQ(Form1->Image1->Height(), h);
  Form1->SetBounds(-4, -4, 1200, 900);
  ProcessEvents();
  EXPECT_EQ(Form1->Image1->Width(), w);
  EXPECT_EQ(Form1->Image1->Height(), h);
}

// A panel built but not yet past its creation handler holds the stored
// 105 x 105 picture and the stored visibilities.
TEST_F(TForm1Test, StoredStateBeforeTheCreationHandler) {
  TForm1 fresh;
  EXPECT_EQ(fresh.Image1->Left(), 0);
  EXPECT_EQ(fresh.Image1->Top(), 0);
  EXPECT_EQ(fresh.Image1->Width(), 105);
  EXPECT_EQ(fresh.Image1->Height(), 105);
  EXPECT_TRUE(fresh.Image1->Visible());
  EXPECT_TRUE(fresh.Panel1->Visible());
  EXPECT_TRUE(fresh.Panel2->Visible());
  EXPECT_FALSE(fresh.Panel5->Visible());
  fresh.FormCreate(&fresh);
  EXPECT_EQ(fresh.Image1->Width(), fresh.ClientWidth());
  EXPECT_EQ(fresh.Image1->Height(), fresh.ClientHeight());
  EXPECT_FALSE(fresh.Panel1->Visible());
  EXPECT_FALSE(fresh.Panel2->Visible());
}

TEST_F(TForm1Test, WindowProperties) {
  EXPECT_EQ(Form1->Caption(), "панель управления");
  EXPECT_EQ(Form1->Color(), clBtnFace);
  ExpectFont(Form1->Font(), kFormFont);
}

TEST_F(TForm1Test, LayoutTable) {
  TForm1* f = Form1;
  enum TKind { kPanel, kLabel, kButton, kEdit };
  struct Row {
    const char* Name;
    TControl* Control;
    TKind Kind;
    TWinControl* Parent;
    int Left, Top, Width, Height;
    std::string Text;
    TFontRow Font;
    bool Enabled;
    int TabOrder;  // -1: takes no focus
  };
  const Row rows[] = {
      {"Panel1", f->Panel1, kPanel, f, 72, 128, 409, 97, "", kFormFont, true, 0},
      {"Label1", f->Label1, kLabel, f->Panel1, 168, 32, 24, 24, "а=", kLargeLabelFont, true, -1},
      {"Label2", f->Label2, kLabel, f->Panel1, 248, 32, 25, 24, "в=", kLargeLabelFont, true, -1},
      {"Label3", f->Label3, kLabel, f->Panel1, 336, 32, 24, 24, "с=", kLargeLabelFont, true, -1},
      {"Button1", f->Button1, kButton, f->Panel1, 88, 72, 75, 25, "вариант1", kPlotButtonFont, false, 0},
      {"Button2", f->Button2, kButton, f->Panel1, 256, 72, 75, 25, "вариант2", kPlotButtonFont, false, 1},
      {"Edit1", f->Edit1, kEdit, f->Panel1, 192, 32, 49, 28, "1", kCoefficientFont, true, 2},
      {"Edit2", f->Edit2, kEdit, f->Panel1, 272, 32, 49, 28, "1", kCoefficientFont, true, 3},
      {"Edit3", f->Edit3, kEdit, f->Panel1, 360, 32, 49, 28, "1", kCoefficientFont, true, 4},
      {"Button3", f->Button3, kButton, f->Panel1, 0, 0, 409, 25,
       "  коффициенты функции у=a4*x^4+a3*x^3+а*х^2+в*х+с", kSmallButtonFont, false, 5},
      {"Panel2", f->Panel2, kPanel, f, 136, 0, 297, 129, "", kFormFont, true, 1},
      {"Panel3", f->Panel3, kPanel, f->Panel2, 16, 40, 265, 89, "", kFormFont, true, 0},
      {"Edit4", f->Edit4, kEdit, f->Panel3, 128, 56, 121, 24, "0,001", kFormFont, true, 0},
      {"Button4", f->Button4, kButton, f->Panel3, 16, 56, 105, 25, "шаг аргумента", kSmallButtonFont, false, 1},
      {"Edit5", f->Edit5, kEdit, f->Panel3, 72, 24, 49, 24, "-4", kFormFont, true, 2},
      {"Edit6", f->Edit6, kEdit, f->Panel3, 176, 24, 49, 24, "4", kFormFont, true, 3},
      {"Button5", f->Button5, kButton, f->Panel3, 0, 0, 273, 25, "левая и правая границы аргумента",
       kRedButtonFont, false, 4},
      {"Panel4", f->Panel4, kPanel, f->Panel2, 64, 0, 169, 41, "", kFormFont, true, 1},
      {"Button6", f->Button6, kButton, f->Panel4, 16, 8, 75, 25, "масштаб", kSmallButtonFont, true, 0},
      {"Edit7", f->Edit7, kEdit, f->Panel4, 104, 8, 49, 24, "16", kFormFont, true, 1},
      {"Panel5", f->Panel5, kPanel, f, 72, 160, 153, 33, "", kFormFont, true, 2},
      {"Label4", f->Label4, kLabel, f->Panel5, 80, 8, 31, 20, "а3=", kCoefficientFont, true, -1},
      {"Label5", f->Label5, kLabel, f->Panel5, 0, 8, 31, 20, "а4=", kCoefficientFont, true, -1},
      {"Edit8", f->Edit8, kEdit, f->Panel5, 112, 0, 41, 28, "0", kCoefficientFont, true, 0},
      {"Edit9", f->Edit9, kEdit, f->Panel5, 32, 0, 49, 28, "0", kCoefficientFont, true, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    ASSERT_NE(r.Control, nullptr);
    EXPECT_EQ(r.Control->Parent(), r.Parent);
    EXPECT_EQ(r.Control->Left(), r.Left);
    EXPECT_EQ(r.Control->Top(), r.Top);
    // Labels size themselves to their text in whatever face stands in for
    // MS Sans Serif; the others keep their stored size.
    if (r.Kind != kLabel) {
      EXPECT_EQ(r.Control->Width(), r.Width);
      EXPECT_EQ(r.Control->Height(), r.Height);
    } else {
      EXPECT_GT(r.Control->Width(), 0);
      EXPECT_GT(r.Control->Height(), 0);
    }
    ExpectFont(r.Control->Font(), r.Font);
    EXPECT_EQ(r.Control->Enabled(), r.Enabled);
    if (r.TabOrder >= 0) {
      EXPECT_EQ(r.Control->TabOrder(), r.TabOrder);
    }
    switch (r.Kind) {
      case kLabel:
        EXPECT_EQ(static_cast<TLabel*>(r.Control)->Caption(), r.Text);
        break;
      case kButton:
        EXPECT_EQ(static_cast<TButton*>(r.Control)->Caption(), r.Text);
        break;
      case kEdit:
        EXPECT_EQ(static_cast<TEdit*>(r.Control)->Text(), r.Text);
        break;
      case kPanel:
        break;
    }
    if (r.Kind != kPanel) {
      EXPECT_TRUE(r.Control->Visible());
    }
  }
  EXPECT_EQ(f->Panel1->Color(), clSkyBlue);
  EXPECT_EQ(f->Panel2->Color(), clMoneyGreen);
  EXPECT_EQ(f->Panel3->Color(), clTeal);
  EXPECT_EQ(f->Panel4->Color(), clOlive);
  EXPECT_EQ(f->Panel5->Color(), clSkyBlue);
  EXPECT_EQ(f->Label3->Color(), clBtnFace);
}

// Later siblings lie above earlier ones, so the creation order is part of the
// layout.
TEST_F(TForm1Test, CreationOrder) {
  TForm1* f = Form1;
  struct Row {
    const char* Name;
    TWinControl* Parent;
    std::vector<TControl*> Children;
  };
  const Row rows[] = {
      {"Form1", f, {f->Image1, f->Panel1, f->Panel2, f->Panel5}},
      {"Panel1", f->Panel1,
       {f->Label1, f->Label2, f->Label3, f->Button1, f->Button2, f->Edit1, f->Edit2, f->Edit3, f->Button3}},
      {"Panel2", f->Panel2, {f->Panel3, f->Panel4}},
      {"Panel3", f->Panel3, {f->Edit4, f->Button4, f->Edit5, f->Edit6, f->Button5}},
      {"Panel4", f->Panel4, {f->Button6, f->Edit7}},
      {"Panel5", f->Panel5, {f->Label4, f->Label5, f->Edit8, f->Edit9}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(r.Parent->Controls(), r.Children);
  }
}

TEST_F(TForm1Test, MainMenu) {
  TForm1* f = Form1;
  EXPECT_EQ(f->Menu(), f->MainMenu1);
  ASSERT_EQ(f->MainMenu1->Items().size(), 2u);
  EXPECT_EQ(f->MainMenu1->Items()[0].get(), f->N1);
  EXPECT_EQ(f->MainMenu1->Items()[1].get(), f->N3);
  EXPECT_EQ(f->N1->Caption(), "файл");
  EXPECT_EQ(f->N3->Caption(), "справка");
  // "запустить" first, then the parameter files, undo and redo, and the
  // numbers behind the curve, available once coefficients are stored.
  ASSERT_EQ(f->N1->Items().size(), 7u);
  EXPECT_EQ(f->N1->Items()[0].get(), f->N2);
  EXPECT_EQ(f->N2->Caption(), "запустить");
  struct Row {
    TMenuItem* Item;
    const char* Caption;
    const char* ShortCut;
    bool Enabled;
  };
  const Row added[] = {{f->N6, "открыть параметры…", "", true},
                       {f->N7, "сохранить параметры…", "", true},
                       {f->N8, "отменить", "Ctrl+Z", true},
                       {f->N9, "повторить", "Ctrl+Shift+Z", true},
                       {f->N10, "ключевые точки", "", false},
                       {f->N11, "таблица значений", "", false}};
  for (std::size_t i = 0; i < std::size(added); ++i) {
    SCOPED_TRACE(added[i].Caption);
    EXPECT_EQ(f->N1->Items()[i + 1].get(), added[i].Item);
    EXPECT_EQ(added[i].Item->Caption(), added[i].Caption);
    EXPECT_EQ(added[i].Item->ShortCut(), added[i].ShortCut);
    EXPECT_EQ(added[i].Item->Enabled(), added[i].Enabled);
    EXPECT_TRUE(static_cast<bool>(added[i].Item->OnClick));
  }
  ASSERT_EQ(f->N3->Items().size(), 2u);
  EXPECT_EQ(f->N3->Items()[0].get(), f->N4);
  EXPECT_EQ(f->N3->Items()[1].get(), f->N5);
  EXPECT_EQ(f->N4->Caption(), "о программе");
  EXPECT_EQ(f->N5->Caption(), "об авторе");
  for (TMenuItem* item : {f->N2, f->N4, f->N5}) {
    EXPECT_TRUE(static_cast<bool>(item->OnClick));
    EXPECT_EQ(item->ShortCut(), "");
  }
}

namespace {

// The title picture whose memory cannot be had is not called damaged: the
// control panel cannot be made, and says that memory ran short.
TEST(Form1Memory, TheTitlePictureWithoutMemoryIsRefusedForMemoryNotDamage) {
  struct TMemoryBack {
    ~TMemoryBack() { FailNextPictures(0); }
  } memoryBack;
  FailNextPictures(1000);
  try {
    TForm1 panel;
    ADD_FAILURE() << "the control panel was made without memory for its picture";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Не хватает памяти для рисунка 889\u00D7640");
  }
}

}  // namespace
