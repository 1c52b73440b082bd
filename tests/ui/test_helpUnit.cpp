// helpUnit: TForm4, the help window, and the two commands of the "справка"
// menu that show it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

namespace {

// The help text line by line; blanks and quote marks are part of it.
const std::vector<std::string> kExpectedHelp = {
    "    ",
    "Эта программа,как бы по умолчанию, строит график",
    "    параболы у=а*х^2+в*х+с. Коэффициенты а,в.с, а также",
    "    нижнею и верхнею границу и шаг аргумента можете вводить",
    "    сами.",
    "    ",
    "Для построения графика:",
    "     Введите нужное значение масштаба и щелкните  на кнопке",
    "     \"масштаб\", а затем щелкните на другие кнопки по мере их",
    "     появления и вводя нужные значения.",
    "   ",
    "       Имеется два варианта представления графика.",
    "вариант 1:    Постройте график, щелкнув на кнопке \"вариант 1\".",
    "вариант 2:    Постройте график, щелкнув накнопке \"вариант 2\".",
    "    В 1-ом варианте график строится на выбранной координатной",
    "    сетке.НЕДОСТАТОК: Если значения аргумента или функции",
    "    выходят за пределы координатной сетки, то соответствующая",
    "    часть графика не будет видна.",
    "    Во 2-ом варианте график виден всегда(на сколько позволяет",
    "    компьютер). Масштаб оси ординат зависит от наибольшего и",
    "    наименьшего значений функций, а масштаб оси абцисс",
    "    зависит от нижней и верхней границы аргумента.Вы",
    "    увидете наибольшее и наименьшее значения функции.",
    "    НЕДОСТАТОК:В не которых случаях оси координат могут",
    "    исчезнуть.Во 2-ом варианте вводимое значение масштаба не",
    "    влияет на построение графика.",
    "",
    "Можно строить график и линейной функции, если положить а=0.",
    "",
    "Можно строить графики \"степенной\" функции 3-й, 4-й ",
    "     степени, полагая коффициенты а3,а4 не равными нулю.",
};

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

TEST_F(TForm4Test, HelpTextToTheCharacter) {
  const std::vector<std::string> items = Form4->ListBox1->Items();
  ASSERT_EQ(items.size(), 31u);
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(items[i], kExpectedHelp[i]);
  }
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
