// Exploring through the stored parameters: zoom in the grid plot, a drag in
// the auto-scaled plot, the arrow keys in the boxes, undo and redo, and the
// parameter files. Each stores as the group's button would and draws as the
// plot buttons would: the pictures equal those of the presses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QRubberBand>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "model/Errors.h"
#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "model/ParamFile.h"
#include "platform/Dialogs.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/DoubleBits.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ScratchDir.h"
#include "ui/MainUnit.h"

namespace {

// The store field by field, doubles as bits.
std::vector<std::uint64_t> StoreBits() {
  // Bits tell -0 from 0, which == on doubles would not. Scale goes through a 32-bit unsigned type
  // first, since a brace list refuses a narrowing conversion from a signed variable; a scale of -5
  // thus appears as 4294967291. The nine values keep one fixed order, so a vector of nine zeros
  // stands for the store as the program starts.
  const TPlotParams& p = PlotParams;
  return {static_cast<std::uint32_t>(p.Scale), std::bit_cast<std::uint64_t>(p.XLeft),
          std::bit_cast<std::uint64_t>(p.XRight), std::bit_cast<std::uint64_t>(p.XStep),
          std::bit_cast<std::uint64_t>(p.CoefA), std::bit_cast<std::uint64_t>(p.CoefB),
          std::bit_cast<std::uint64_t>(p.CoefC), std::bit_cast<std::uint64_t>(p.CoefA3),
          std::bit_cast<std::uint64_t>(p.CoefA4)};
}

std::vector<bool> EnabledButtons() {
  const TForm1* f = Form1;
  return {f->Button1->Enabled(), f->Button2->Enabled(), f->Button3->Enabled(),
          f->Button4->Enabled(), f->Button5->Enabled(), f->Button6->Enabled()};
}

// copy() makes a deep copy, so a picture taken earlier stays as it was when the form is redrawn,
// and can be compared with a later one.
QImage PictureOf(TForm* form) { return form->Canvas()->Image().copy(0, 0, form->ClientWidth(), form->ClientHeight()); }

void Press(TButton* button) {
  // A failed ASSERT returns from this helper only: the calling test runs on, with the failure
  // recorded and the button not clicked.
  ASSERT_TRUE(button->Enabled());
  button->Click();
  ProcessEvents();
}

// As the window system delivers it: to the client area, left to go up.
void CtrlWheel(TForm* form, int delta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
  QWidget* client = form->ClientWidget();
  const QPointF at(client->width() / 2.0, client->height() / 2.0);
  // The angle delta counts in eighths of a degree, 120 to an ordinary notch; the pixel delta is
  // left empty.
  QWheelEvent wheel(at, client->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  QApplication::sendEvent(client, &wheel);
  ProcessEvents();
}

void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(widget, key, modifiers);
  ProcessEvents();
}

// The keys go to the control panel's window, where its focus is.
QWidget* PanelFocus() {
  QWidget* w = Form1->Window()->focusWidget();
  // focusWidget() is null while no child of the window has taken the focus; the window itself then
  // gets the key.
  return w != nullptr ? w : Form1->Window();
}

// After "запустить", under the comma, every group entered with the initial
// texts.
class ExploreTest : public TControlPanelTest {
 protected:
  // The order matters: the base class must have set up the forms before N2 is clicked, and the
  // comma must be in force before EnterAll reads "0,001". Clearing the reports last lets a test
  // take any report it finds as its own.
  void SetUp() override {
    TControlPanelTest::SetUp();
    Form1->N2->Click();
    ProcessEvents();
    SetDecimalSeparator(U',');
    EnterAll();
    Reports().Clear();
  }
  void TearDown() override {
    // The tests install lambdas that hold references to their local variables, so the source must
    // be gone once the test body has ended.
    SetFileNameSource(nullptr);
    TControlPanelTest::TearDown();
  }

  // The picture a press of the plot button gives for these texts, drawn
  // from a start anew; the program is left as it was not.
  static QImage PressedPicture(bool grid, const TParamTexts& texts) {
    // The restart discards the state the test has built up, so each test takes its own picture
    // first and calls this last.
    StartProgramAnew();
    Form1->Show();
    Form1->N2->Click();
    ProcessEvents();
    SetDecimalSeparator(U',');
    // The values half of the file is left empty and only the texts are filled in, so the expected
    // picture does not lean on numbers the test computed itself.
    Form1->TakeParamFile({{}, texts});
    EXPECT_TRUE(TakeUserSteps({.Plot = grid ? TUserSteps::Grid : TUserSteps::Auto}));
    return grid ? PictureOf(Form2) : PictureOf(Form3);
  }
};

// The order is scale, left bound, right bound, step, then the coefficients A, B, C, A3 and A4, the
// same as in StoreBits. The fractions are written with a comma, so these texts need the comma as
// separator.
const TParamTexts kInitial{"16", "-4", "4", "0,001", "1", "1", "1", "0", "0"};

// The pictures at 16 and at 17 are kept as references: undo must give back the first and redo the
// second, pixel for pixel. At the end a fresh program with "17" typed in must draw the same as the
// wheel did.
TEST_F(ExploreTest, CtrlWheelZoomsTheGridPlotAndCtrlZBringsItBack) {
  TForm1* f = Form1;
  Press(f->Button1);
  const QImage at16 = PictureOf(Form2);
  const auto store16 = StoreBits();

  CtrlWheel(Form2, 120);
  EXPECT_EQ(f->Edit7->Text(), "17");
  EXPECT_EQ(PlotParams.Scale, 17);
  EXPECT_TRUE(Reports().Texts.empty());
  const QImage at17 = PictureOf(Form2);
  EXPECT_NE(at17, at16);

  Key(PanelFocus(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f->Edit7->Text(), "16");
  EXPECT_EQ(StoreBits(), store16);
  EXPECT_EQ(PictureOf(Form2), at16);

  Key(PanelFocus(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f->Edit7->Text(), "17");
  EXPECT_EQ(PlotParams.Scale, 17);
  EXPECT_EQ(PictureOf(Form2), at17);

  TParamTexts texts = kInitial;
  texts.Scale = "17";
  EXPECT_EQ(PressedPicture(true, texts), at17);
}

TEST_F(ExploreTest, WheelAndKeysChangeTheScaleByOneAndNotBelowOne) {
  // Each row sets a start scale, makes one gesture, and expects the box and the store to agree
  // afterwards. undoAdded is 0 where the gesture must change nothing, so that no empty step lands
  // in the undo list.
  struct Row {
    const char* name;
    std::string start;
    int wheel;                    // 0: a key instead
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::string expected;
    std::size_t undoAdded;
  };
  // One notch is 120, so 240 gives 16 + 2 = 18 as a single undo step, while 60 is not yet a step.
  // The lower limit clamps: from 1 down stays at 1, and from -5 one notch up lands on 1, not on
  // -4.
  const Row rows[] = {
      {"wheel up", "16", 120, Qt::Key_unknown, Qt::ControlModifier, "17", 1},
      {"wheel down", "16", -120, Qt::Key_unknown, Qt::ControlModifier, "15", 1},
      {"two notches", "16", 240, Qt::Key_unknown, Qt::ControlModifier, "18", 1},
      {"half a notch", "16", 60, Qt::Key_unknown, Qt::ControlModifier, "16", 0},
      {"wheel without Ctrl", "16", 120, Qt::Key_unknown, Qt::NoModifier, "16", 0},
      {"Ctrl+plus", "16", 0, Qt::Key_Plus, Qt::ControlModifier, "17", 1},
      {"Ctrl+equals", "16", 0, Qt::Key_Equal, Qt::ControlModifier, "17", 1},
      {"Ctrl+minus", "16", 0, Qt::Key_Minus, Qt::ControlModifier, "15", 1},
      {"minus without Ctrl", "16", 0, Qt::Key_Minus, Qt::NoModifier, "16", 0},
      {"not below 1", "1", -120, Qt::Key_unknown, Qt::ControlModifier, "1", 0},
      {"up from below 1", "-5", 120, Qt::Key_unknown, Qt::ControlModifier, "1", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TForm1* f = Form1;
    f->Edit7->SetText(row.start);
    Press(f->Button6);
    // The row that starts at -5 skips the plot button; Form2 is shown directly below, so the
    // gesture has a window to go to in every row.
    if (PlotParams.Scale >= 1) Press(f->Button1);
    Reports().Clear();
    Form2->Show();
    ProcessEvents();
    // Counted only now, because entering the start scale may itself have added an undo step.
    const std::size_t undo = f->UndoCount();
    if (row.wheel != 0)
      CtrlWheel(Form2, row.wheel, row.modifiers);
    else
      Key(Form2->Window(), row.key, row.modifiers);
    EXPECT_EQ(f->Edit7->Text(), row.expected);
    EXPECT_EQ(PlotParams.Scale, ParseInteger(row.expected));
    EXPECT_EQ(f->UndoCount() - undo, row.undoAdded);
    EXPECT_TRUE(Reports().Texts.empty());
    Reports().Clear();
  }
}

TEST_F(ExploreTest, ArrowKeysStepTheLastDigitAndStoreTheGroup) {
  struct Row {
    // A pointer to member rather than a TEdit*, so a row names a box and the box is looked up in
    // the current Form1.
    TEdit* TForm1::*edit;
    Qt::Key key;
    std::string expected;
  };
  // A step moves the last written digit and keeps the number of decimals: "0,001" goes down to
  // "0,000", not to "0". It goes by value, not by magnitude, so "-4" goes up to "-3", and it may
  // cross zero, as "0" does on its way to "-1".
  const Row rows[] = {
      {&TForm1::Edit4, Qt::Key_Up, "0,002"}, {&TForm1::Edit4, Qt::Key_Down, "0,000"},
      {&TForm1::Edit7, Qt::Key_Up, "17"},    {&TForm1::Edit5, Qt::Key_Up, "-3"},
      {&TForm1::Edit6, Qt::Key_Down, "3"},   {&TForm1::Edit1, Qt::Key_Up, "2"},
      {&TForm1::Edit9, Qt::Key_Down, "-1"},
  };
  for (const Row& row : rows) {
    TEdit* edit = Form1->*row.edit;
    SCOPED_TRACE(edit->Text() + " -> " + row.expected);
    const std::size_t undo = Form1->UndoCount();
    Key(edit->Widget(), row.key);
    EXPECT_EQ(edit->Text(), row.expected);
    // Stored as the group's button stores it.
    const auto stepped = StoreBits();
    // Entering every group again must leave the store alone: had the key changed only the text, or
    // stored another value, the bits would now differ. As nothing changes, these presses add no
    // undo step either, which is why the count below is just one higher.
    EnterAll();
    EXPECT_EQ(StoreBits(), stepped);
    EXPECT_EQ(Form1->UndoCount(), undo + 1);
    EXPECT_TRUE(Reports().Texts.empty());
    // Takes the step back so that the next row starts from the initial texts again; the checks
    // after the loop rely on this.
    Form1->Undo();
    ProcessEvents();
  }
  EXPECT_EQ(Form1->BoxTexts(), kInitial);
  EXPECT_EQ(PlotParams.XStep, 0.001);
}

TEST_F(ExploreTest, ArrowKeysLeaveABoxWhoseButtonIsDisabled) {
  // The fixture has already entered every group, which enables the buttons, so a program started
  // anew is needed to find them disabled.
  StartProgramAnew();
  Form1->Show();
  Form1->N2->Click();
  ProcessEvents();
  SetDecimalSeparator(U',');
  Key(Form1->Edit4->Widget(), Qt::Key_Up);
  EXPECT_EQ(Form1->Edit4->Text(), "0,001");
  // Still the starting zero: the refused key changed neither the text nor the store.
  EXPECT_EQ(PlotParams.XStep, 0.0);
  // "масштаб" is enabled from the start.
  Key(Form1->Edit7->Widget(), Qt::Key_Up);
  EXPECT_EQ(Form1->Edit7->Text(), "17");
  EXPECT_EQ(PlotParams.Scale, 17);
}

TEST_F(ExploreTest, AStepRedrawsTheShownPlotsAsTheirButtons) {
  TForm1* f = Form1;
  Press(f->Button2);
  Key(f->Edit1->Widget(), Qt::Key_Up);
  EXPECT_EQ(f->Edit1->Text(), "2");
  const QImage stepped = PictureOf(Form3);
  // Only a plot already shown is redrawn; the step must not open the grid plot.
  EXPECT_FALSE(Form2->Visible());
  TParamTexts texts = kInitial;
  texts.CoefA = "2";
  EXPECT_EQ(PressedPicture(false, texts), stepped);
}

TEST_F(ExploreTest, DragAcrossTheAutoPlotSetsTheBounds) {
  TForm1* f = Form1;
  Press(f->Button2);
  // The columns of x = -2 and x = 2, as the pass puts them.
  const Extended sx = StoreDouble(static_cast<Extended>(Form3->Width() - 40) / 8);
  // sx is the number of pixels per unit of x over the 8 units from -4 to 4, and x0 is the column
  // of x = 0, placed so that x = -4 falls on column 10. With a form 440 wide, sx is 50 and x0 is
  // 10 + 200 = 210, so the drag runs from column 110 to column 310.
  const TCoord x0 = 10 - RoundNearestEven(static_cast<Extended>(-4.0) * sx);
  const int from = static_cast<int>(RoundNearestEven(-2 * sx) + x0);
  const int to = static_cast<int>(RoundNearestEven(2 * sx) + x0);
  QWidget* client = Form3->ClientWidget();
  const int y = client->height() / 2;
  QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, QPoint(from, y));
  // Taken with the button already down, so the comparison below shows that the band leaves the
  // canvas untouched.
  const QImage before = PictureOf(Form3);
  QTest::mouseMove(client, QPoint((from + to) / 2, y));
  ProcessEvents();
  // The dragged columns under a band over the picture, not in it.
  const auto* band = client->findChild<QRubberBand*>();
  // An ASSERT, since the lines below dereference the pointer.
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(band->isVisible());
  // Both end columns belong to the band, hence the + 1: from 110 to 210 it is 101 wide.
  EXPECT_EQ(band->geometry(), QRect(from, 0, (from + to) / 2 - from + 1, client->height()));
  EXPECT_EQ(PictureOf(Form3), before);
  // The bounds wait for the release; a move alone stores nothing.
  EXPECT_EQ(f->Edit5->Text(), "-4");
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, QPoint(to, y));
  ProcessEvents();
  EXPECT_FALSE(band->isVisible());
  EXPECT_TRUE(Reports().Texts.empty());
  EXPECT_EQ(f->Edit5->Text(), "-2");
  EXPECT_EQ(f->Edit6->Text(), "2");
  // The columns were rounded to whole pixels, yet the bounds must come out as exactly -2 and 2,
  // not as values close to them.
  EXPECT_EQ(Bits(PlotParams.XLeft), Bits(-2.0));
  EXPECT_EQ(Bits(PlotParams.XRight), Bits(2.0));
  const QImage dragged = PictureOf(Form3);

  // A click is no drag.
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(from, y));
  // Press and release on one column would otherwise give a range of no width.
  ProcessEvents();
  EXPECT_EQ(f->Edit5->Text(), "-2");
  EXPECT_EQ(f->Edit6->Text(), "2");

  TParamTexts texts = kInitial;
  texts.XLeft = "-2";
  texts.XRight = "2";
  EXPECT_EQ(PressedPicture(false, texts), dragged);
}

TEST_F(ExploreTest, UndoAndRedoRestoreTextsAndStoreTogether) {
  TForm1* f = Form1;
  const auto initial = StoreBits();
  EXPECT_EQ(f->UndoCount(), 4u);  // the four entry presses
  f->Edit7->SetText("20");
  // Edit3 belongs to a group that is not pressed here, so its text never reaches the store;
  // undoing back to the initial state must still restore it.
  f->Edit3->SetText("typed, not stored");
  Press(f->Button6);
  // A refused bound stores the left one: a change too.
  f->Edit5->SetText("1");
  f->Edit6->SetText("x");
  Press(f->Button5);
  Reports().Clear();
  // Four entry presses, the new scale and the half-accepted bounds make six.
  ASSERT_EQ(f->UndoCount(), 6u);
  const auto changed = StoreBits();

  f->N8->Click();
  // N8 undoes and N9 redoes. The first undo takes back the bounds only, so the scale box still
  // shows "20".
  EXPECT_EQ(Bits(PlotParams.XLeft), Bits(-4.0));
  EXPECT_EQ(f->Edit5->Text(), "-4");
  EXPECT_EQ(f->Edit6->Text(), "4");
  EXPECT_EQ(f->Edit7->Text(), "20");
  f->N8->Click();
  EXPECT_EQ(StoreBits(), initial);
  EXPECT_EQ(f->BoxTexts(), kInitial);
  f->N9->Click();
  f->N9->Click();
  EXPECT_EQ(StoreBits(), changed);
  EXPECT_EQ(f->Edit7->Text(), "20");
  EXPECT_EQ(f->Edit5->Text(), "1");
  EXPECT_EQ(f->Edit6->Text(), "4");  // the stored right bound's text
  f->N9->Click();  // nothing more to redo
  EXPECT_EQ(StoreBits(), changed);
  // Undo goes back to the start, and no further.
  for (int i = 0; i < 8; ++i) f->N8->Click();
  // Six steps can be undone and N8 is clicked eight times: the last two must do nothing.
  EXPECT_EQ(StoreBits(), std::vector<std::uint64_t>(9, 0));
  EXPECT_EQ(f->UndoCount(), 0u);
  // A new change forgets what was undone.
  Press(f->Button6);
  EXPECT_EQ(f->RedoCount(), 0u);
  // No button is disabled again.
  EXPECT_EQ(EnabledButtons(), std::vector<bool>(6, true));
}

TEST_F(ExploreTest, CtrlZInABoxUndoesItsTypingFirst) {
  TForm1* f = Form1;
  f->Edit7->SetText("20");
  Press(f->Button6);
  QWidget* box = f->Edit1->Widget();
  box->setFocus();
  // The cursor must stand behind the "1" for the typed "5" to make "15".
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClicks(box, "5");
  ProcessEvents();
  ASSERT_EQ(f->Edit1->Text(), "15");
  Key(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f->Edit1->Text(), "1");
  // The first Ctrl+Z is used up by the box for its own typing; only the next one, with no typing
  // left to undo, reaches the stored parameters.
  EXPECT_EQ(PlotParams.Scale, 20);
  Key(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(PlotParams.Scale, 16);
  EXPECT_EQ(f->Edit7->Text(), "16");
}

TEST_F(ExploreTest, SavedFileOpensToTheSameBits) {
  struct Row {
    const char* name;
    TParamTexts texts;
  };
  // The second row takes doubles to their edges: neighbours that need all 17 digits, the smallest
  // normal and subnormal numbers and the largest finite ones. 9007199254740993 is 2^53 + 1, which
  // no double can hold, so its text and its stored value differ and the file must carry both. The
  // third row checks the sign of zero and blanks around the digits.
  const Row rows[] = {
      {"initial", kInitial},
      {"17 digits", {"2147483647", "-0,12345678901234567", "1,0000000000000002", "0,30000000000000004",
                     "9007199254740993", "2,2250738585072014E-308", "4,9406564584124654E-324",
                     "1,7976931348623157E308", "-1,7976931348623157E308"}},
      {"minus zero and blanks", {" 16", "-0", "  4  ", "0,001 ", "-0", "1", "1", "0", "0"}},
  };
  ScratchDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = (dir.path() / (std::string(row.name) + ".polyplot")).string();
    StartProgramAnew();
    Form1->Show();
    Form1->N2->Click();
    SetDecimalSeparator(U',');
    Form1->TakeParamFile({{}, row.texts});
    EnterAll();
    ASSERT_TRUE(Reports().Texts.empty()) << Reports().Texts.front();
    const auto stored = StoreBits();
    // The lambda refers to this row's path; the next row installs its own before it asks again.
    SetFileNameSource([&](const TFileQuestion& q, std::string& answer) {
      EXPECT_TRUE(q.Save);
      answer = path;
      return true;
    });
    Form1->N7->Click();
    ASSERT_TRUE(Reports().Texts.empty()) << Reports().Texts.front();

    // Opened in a program just started, under the full stop: the bits, not
    // the texts, give the store.
    StartProgramAnew();
    Form1->Show();
    SetFileNameSource([&](const TFileQuestion& q, std::string& answer) {
      EXPECT_FALSE(q.Save);
      answer = path;
      return true;
    });
    Form1->N6->Click();
    ProcessEvents();
    ASSERT_TRUE(Reports().Texts.empty()) << Reports().Texts.front();
    EXPECT_EQ(StoreBits(), stored);
    // Texts come back as typed, blanks included, not reformatted from the values.
    EXPECT_EQ(Form1->BoxTexts(), row.texts);
    EXPECT_FALSE(Form1->Image1->Visible());
    EXPECT_EQ(EnabledButtons(), std::vector<bool>(6, true));
    // The open is undone like any change.
    Form1->Undo();
    // The file was opened in a program with nothing stored, so one undo leads back to all zeros.
    EXPECT_EQ(StoreBits(), std::vector<std::uint64_t>(9, 0));
  }
}

TEST_F(ExploreTest, ABadFileIsRefusedWithOneBoxAndChangesNothing) {
  ScratchDir dir;
  struct Row {
    const char* name;
    std::string bytes;
    std::string reason;
  };
  const std::string good = FormatParamFile({{16, -4, 4, 0.001, 1, 1, 1, 0, 0}, kInitial});
  // The length is given for the binary row because the text begins with a NUL, which would
  // otherwise end it at once. The last row cuts a good file just before the name CoefC, so this is
  // the value reported missing.
  const Row rows[] = {
      {"empty", "", "Файл пуст: в нём нет параметров."},
      {"binary", std::string("\0\1\2\3", 4), "Это не текстовый файл, а файл параметров — текст UTF-8."},
      {"a value missing", good.substr(0, good.find("CoefC")),
       "В файле параметров нет значения «CoefC» (коэффициент с): файл неполон."},
  };
  TForm1* f = Form1;
  // A text typed but not entered must survive a refused file too.
  f->Edit7->SetText("typed");
  const auto store = StoreBits();
  const auto texts = f->BoxTexts();
  const std::size_t undo = f->UndoCount();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = (dir.path() / row.name).string();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened.
    std::ofstream(path, std::ios::binary) << row.bytes;
    // Called directly, OpenParams throws; called through the menu item below, the same failure
    // ends in one report and no exception.
    EXPECT_THROW(f->OpenParams(path), Exception);
    SetFileNameSource([&](const TFileQuestion&, std::string& answer) {
      answer = path;
      return true;
    });
    f->N6->Click();
    ProcessEvents();
    ASSERT_EQ(Reports().Texts.size(), 1u);
    EXPECT_EQ(Reports().Texts[0], "Параметры не открыты из файла «" + path + "»: " + row.reason);
    Reports().Clear();
    EXPECT_EQ(StoreBits(), store);
    EXPECT_EQ(f->BoxTexts(), texts);
    EXPECT_EQ(f->UndoCount(), undo);
  }
  // A question left unanswered opens nothing.
  SetFileNameSource([](const TFileQuestion&, std::string&) { return false; });
  // Both menu items get the same refusal, so neither opening nor saving goes ahead without a file
  // name.
  f->N6->Click();
  f->N7->Click();
  EXPECT_EQ(StoreBits(), store);
}

TEST_F(ExploreTest, OpenAtStartGoesPastTheTitleStage) {
  ScratchDir dir;
  const std::string path = (dir.path() / "start.polyplot").string();
  std::ofstream(path, std::ios::binary) << FormatParamFile({{20, -1, 1, 0.5, 2, 0, 0, 0, 0.25},
                                                           {"20", "-1", "1", "0,5", "2", "0", "0", "0", "0,25"}});
  // Only the heading line is there, so the first value looked for, Scale, is the one reported.
  std::ofstream(path + ".bad", std::ios::binary) << "polyplot parameters 1\n";
  StartProgramAnew();
  std::string reason;
  // The bad file comes first: after the refusal the title must still be showing and the store
  // empty, and the same program must then open the good file.
  EXPECT_FALSE(OpenParamFileAtStart(path + ".bad", reason));
  EXPECT_EQ(reason, "В файле параметров нет значения «Scale» (масштаб): файл неполон");
  EXPECT_TRUE(Form1->Image1->Visible());
  EXPECT_EQ(StoreBits(), std::vector<std::uint64_t>(9, 0));

  ASSERT_TRUE(OpenParamFileAtStart(path, reason)) << reason;
  EXPECT_FALSE(Form1->Image1->Visible());
  EXPECT_TRUE(Form1->Panel1->Visible());
  // The panel stands just right of where the grid plot goes, although that plot is not shown yet.
  EXPECT_EQ(Form1->Left(), Form2->Width() + 1);
  EXPECT_EQ(EnabledButtons(), std::vector<bool>(6, true));
  EXPECT_EQ(PlotParams.Scale, 20);
  EXPECT_EQ(Bits(PlotParams.CoefA4), Bits(0.25));
  EXPECT_EQ(Form1->Edit9->Text(), "0,25");
  EXPECT_FALSE(Form2->Visible());
}

}  // namespace
