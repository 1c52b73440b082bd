// Every label, caption, initial text, menu text and list line of the four
// windows, measured with the font its widget really has, fits the width the
// layout gives it; the few places where the layout itself cuts a text are
// named and checked for what stays in view.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/NumericText.h"
#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

namespace {

std::string Describe(const QFont& f) {
  const QFontInfo info(f);
  return info.family().toStdString() + " " + std::to_string(info.pixelSize()) + " px" + (info.bold() ? " bold" : "");
}

int Advance(const QFont& f, const std::string& text) {
  return QFontMetrics(f).horizontalAdvance(QString::fromStdString(text));
}

// One line of the table that the test prints: what was measured against what.
void Print(const char* name, const std::string& text, const QFont& f, int width, int room) {
  const QString quoted = QLatin1Char('"') + QString::fromStdString(text).left(30) + QLatin1Char('"');
  std::printf("  %-10s %s %-28s %4d of %4d\n", name, quoted.leftJustified(34).toStdString().c_str(),
              Describe(f).c_str(), width, room);
}

std::string TextOf(const QPushButton* b) { return b->text().toStdString(); }

// The place the style gives a push button's caption.
QRect CaptionRect(const QPushButton* b) {
  QStyleOptionButton o;
  o.initFrom(b);
  o.rect = b->rect();
  o.text = b->text();
  return b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
}

using FontFit = TControlPanelTest;

}  // namespace

// The labels size themselves to their text; each stays within its stored
// width and ends before the text box it names, so its "=" is in view.
TEST_F(FontFit, LabelsFitTheirWidthsAndEndBeforeTheirTextBoxes) {
  Form1->N2->Click();
  ProcessEvents();
  struct Row {
    const char* name;
    TLabel* label;
    TEdit* edit;
    const char* text;
    int width, height;  // as the layout stores them
  };
  const TForm1* f = Form1;
  const Row rows[] = {
      {"Label1", f->Label1, f->Edit1, "а=", 24, 24}, {"Label2", f->Label2, f->Edit2, "в=", 25, 24},
      {"Label3", f->Label3, f->Edit3, "с=", 24, 24}, {"Label4", f->Label4, f->Edit8, "а3=", 31, 20},
      {"Label5", f->Label5, f->Edit9, "а4=", 31, 20},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const QFont font = r.label->Widget()->font();
    const int w = Advance(font, r.text);
    const int room = std::min(r.width, r.edit->Left() - r.label->Left());
    Print(r.name, r.text, font, w, room);
    EXPECT_LE(w, room);
    EXPECT_EQ(r.label->Width(), w) << "the label sizes itself to its text";
    EXPECT_LE(r.label->Left() + r.label->Width(), r.edit->Left());
    EXPECT_LE(QFontMetrics(font).height(), r.height);
  }
}

// A caption stands centred in the place its button's style gives it; where a
// parent cuts the button off, the caption stays within the part in view.
TEST_F(FontFit, ButtonCaptionsFitTheirButtons) {
  Form1->N2->Click();
  ProcessEvents();
  const TForm1* f = Form1;
  struct Row {
    const char* name;
    TButton* button;
  };
  const Row rows[] = {{"Button1", f->Button1}, {"Button2", f->Button2}, {"Button3", f->Button3},
                      {"Button4", f->Button4}, {"Button5", f->Button5}, {"Button6", f->Button6}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto* b = static_cast<const QPushButton*>(r.button->Widget());
    const QFont font = b->font();
    const std::string text = TextOf(b);
    const int w = Advance(font, text);
    const QRect place = CaptionRect(b);
    // Button5 (273 wide) is cut off by its panel (265 wide) by design.
    const int inView = std::min(place.left() + place.width(), r.button->Parent()->Width() - r.button->Left());
    const int left = place.left() + (place.width() - w) / 2;
    Print(r.name, text, font, w, inView - place.left());
    EXPECT_GE(left, place.left());
    EXPECT_LE(left + w, inView);
    EXPECT_LE(QFontMetrics(font).height(), place.height());
  }
  EXPECT_GT(f->Button5->Width(), f->Button5->Parent()->Width()) << "the layout cuts Button5";
}

TEST_F(FontFit, InitialTextsFitTheirTextBoxes) {
  Form1->N2->Click();
  ProcessEvents();
  const TForm1* f = Form1;
  for (TEdit* e : {f->Edit1, f->Edit2, f->Edit3, f->Edit4, f->Edit5, f->Edit6, f->Edit7, f->Edit8, f->Edit9}) {
    const auto* le = static_cast<const QLineEdit*>(e->Widget());
    SCOPED_TRACE(le->text().toStdString());
    QStyleOptionFrame o;
    o.initFrom(le);
    o.rect = le->rect();
    o.lineWidth = le->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, le);
    const QRect place = le->style()->subElementRect(QStyle::SE_LineEditContents, &o, le);
    // The edit keeps two pixels clear on either side of its text.
    const int room = place.width() - 4;
    const int w = Advance(le->font(), le->text().toStdString());
    Print("Edit", le->text().toStdString(), le->font(), w, room);
    EXPECT_LE(w, room);
    EXPECT_LE(QFontMetrics(le->font()).height(), place.height());
  }
}

// The menu bar shows both menus whole, before and after "запустить" (the
// panel is 510 wide then); each item's place holds its text.
TEST_F(FontFit, MenuTextsFitTheirItems) {
  const auto* bar = Form1->Widget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "title stage" : "entry stage");
    if (pass == 1) {
      Form1->N2->Click();
      ProcessEvents();
      ASSERT_EQ(Form1->Width(), 510);
    }
    ASSERT_EQ(bar->actions().size(), 2);
    for (QAction* a : bar->actions()) {
      SCOPED_TRACE(a->text().toStdString());
      const QRect place = bar->actionGeometry(a);
      const int w = Advance(bar->font(), a->text().toStdString());
      if (pass == 0) Print("menu bar", a->text().toStdString(), bar->font(), w, place.width());
      EXPECT_LE(w, place.width());
      EXPECT_TRUE(bar->rect().contains(place)) << "the item is in the bar, not in its overflow";
      QMenu* menu = a->menu();
      ASSERT_NE(menu, nullptr);
      for (QAction* item : menu->actions()) {
        SCOPED_TRACE(item->text().toStdString());
        const int iw = Advance(menu->font(), item->text().toStdString());
        const int room = menu->actionGeometry(item).width();
        if (pass == 0) Print("menu", item->text().toStdString(), menu->font(), iw, room);
        EXPECT_LE(iw, room);
      }
    }
  }
}

// ListBox1 keeps its lines within the part its scroll bar leaves; ListBox2
// starts 8 pixels left of the window by design, and its lines begin with
// blanks, so no letter is cut.
TEST_F(FontFit, ListLinesFitTheHelpWindow) {
  Form1->N4->Click();
  ProcessEvents();
  Form1->N5->Click();
  ProcessEvents();
  for (TListBox* list : {Form4->ListBox1, Form4->ListBox2}) {
    const auto* lw = static_cast<const QListWidget*>(list->Widget());
    const QFont font = lw->font();
    const QFontMetrics fm(font);
    // The item view keeps this margin on either side of a text.
    const int margin = lw->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lw) + 1;
    int room = list->Width() - 2 * lw->frameWidth() - 2 * margin;
    if (list->CanScroll()) room -= lw->verticalScrollBar()->sizeHint().width();
    int widest = 0;
    std::string widestText;
    for (const std::string& line : list->Items()) {
      SCOPED_TRACE(line);
      const int w = Advance(font, line);
      if (w > widest) widest = w, widestText = line;
      EXPECT_LE(w, room);
      // Where the first letter stands in the window.
      const std::size_t firstLetter = line.find_first_not_of(' ');
      if (firstLetter == std::string::npos) continue;
      const int letterX = list->Left() + lw->frameWidth() + margin + Advance(font, line.substr(0, firstLetter));
      EXPECT_GE(letterX, 0) << "a letter is cut off at the window's left edge";
    }
    Print(list == Form4->ListBox1 ? "ListBox1" : "ListBox2", widestText, font, widest, room);
  }
}

// The plot windows' own texts: the grid plot's numbers at the start scale
// (ticks 16 pixels apart; a y number must end 3 pixels left of the axis),
// and the auto plot's values in the plot area from column 15.
TEST_F(FontFit, PlotNumbersFitTheirPlaces) {
  TCanvas* grid = Form2->Canvas();
  int widest = 0;
  for (int v = 1; v <= 99; ++v) widest = std::max(widest, grid->TextWidth(FormatGeneral(v, 15)));
  const QFont gridFont = Form2->Widget()->font();
  Print("Form2", "1 .. 99", gridFont, widest, 16);
  EXPECT_LE(widest, 16) << "neighbouring x numbers overlap";
  EXPECT_LE(widest, 20 - 3) << "a y number reaches the axis";

  TCanvas* plot = Form3->Canvas();
  const int room = (Form3->Width() - 40 + 10) - 15;
  for (double v : {-1.23457e-300, -123457.0, 0.75, 21.0}) {
    const std::string text = FormatGeneral(v, 6);
    SCOPED_TRACE(text);
    const int w = plot->TextWidth(text);
    Print("Form3", text, Form3->Widget()->font(), w, room);
    EXPECT_LE(w, room);
  }
}
