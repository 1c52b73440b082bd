// The help window: two fixed lists, of which the control panel's menu shows one.
#include "ui/helpUnit.h"

#include <string>
#include <vector>

TForm4* Form4 = nullptr;

namespace {

// Blanks and quote marks belong to the text.
const std::vector<std::string> kHelpLines = {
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

// The list starts 8 pixels left of the window, hence the leading blanks.
const std::vector<std::string> kCreditLines = {
    "   Программа polyplot:",
    "   строит график многочлена у=a4*x^4+a3*x^3+а*х^2+в*х+с",
    "   на координатной сетке и в автоматическом масштабе",
    "   ",
    "  ",
};

TFont HelpFont() {
  TFont font;
  font.Name = "MS Sans Serif";
  font.Height = 11;
  font.Bold = false;
  font.Color = clWindowText;
  return font;
}

TListBox* NewList(TWinControl* parent, int left, int top, int width, int height, int tabOrder,
                  const std::vector<std::string>& lines) {
  auto* list = new TListBox(parent);
  list->SetBounds(left, top, width, height);
  list->SetFont(HelpFont());
  list->SetItemHeight(13);
  list->SetTabOrder(tabOrder);
  list->SetItems(lines);
  return list;
}

}  // namespace

const std::vector<std::string>& HelpLines() { return kHelpLines; }
const std::vector<std::string>& CreditLines() { return kCreditLines; }

TForm4::TForm4() {
  SetCaption("Form4");
  SetBounds(192, 114, 418, 344);
  SetColor(clGradientInactiveCaption);
  SetFont(HelpFont());

  ListBox1 = NewList(this, 0, 0, 409, 305, 0, kHelpLines);
  ListBox2 = NewList(this, -8, 0, 393, 97, 1, kCreditLines);
  ListBox2->SetVisible(false);
  UpdateTabOrder();
}
