#include "ui/KeyPointsUnit.h"

#include <cstdint>
#include <exception>
#include <new>
#include <vector>

#include "model/Errors.h"
#include "model/FunctionModel.h"
#include "model/KeyPointsLines.h"
#include "model/NumericText.h"
#include "platform/Application.h"
#include "ui/ProgramForms.h"

TKeyPointsForm* KeyPointsForm = nullptr;

namespace {

TFont TextFont() {
  TFont font;
  font.Name = "MS Sans Serif";
  font.Height = 13;
  font.Color = clWindowText;
  return font;
}

}  // namespace

std::string KeyPointsText() {
  const TPlotParams& p = PlotParams;
  const auto v = [](double x) { return FormatGeneral(x, 15); };
  std::string text = "y = a4·x⁴ + a3·x³ + a·x² + b·x + c; a4 = " + v(p.CoefA4) + ", a3 = " + v(p.CoefA3) +
                     ", a = " + v(p.CoefA) + ", b = " + v(p.CoefB) + ", c = " + v(p.CoefC) + "\n\n";
  try {
    for (const std::string& line :
         KeyPointLines(TKeyPointsQuestion{p.XLeft, p.XRight, p.CoefA4, p.CoefA3, p.CoefA, p.CoefB, p.CoefC}, false))
      text += line + "\n";
  } catch (const std::bad_alloc&) {
    text += "Не хватает памяти для вычисления ключевых точек.\n";
  } catch (const Exception& error) {
    text += ReportText(error.Message) + "\n";
  }
  return text;
}

TKeyPointsForm::TKeyPointsForm() {
  SetCaption("ключевые точки");
  // Below the grid plot, where the program's start leaves a 1280x1024
  // screen free (a smaller one keeps it inside, over the others).
  SetBounds(2, 745, 505, 275);
  SetColor(clBtnFace);
  SetFont(TextFont());
  MainMenu1 = Menu();
  NPoints = MainMenu1->Add("точки");
  NCopy = NPoints->Add("копировать всё");
  NCopy->SetShortCut("Ctrl+Shift+C");

  Text = new TTextView(this);
  Text->SetFont(TextFont());
  Text->SetAccessibleName("ключевые точки");

  OnResize = [this](TObject* sender) { FormResize(sender); };
  NCopy->OnClick = [this](TObject*) { Text->CopyAll(); };
  FormResize(this);
}

void TKeyPointsForm::FormResize(TObject*) { Text->SetBounds(0, 0, ClientWidth(), ClientHeight()); }

void TKeyPointsForm::Follow() {
  // The stored values as bits, and the separator the numbers are written with.
  TFailureKey key = PlotParamsKey();
  key.push_back(static_cast<std::uint32_t>(DecimalSeparator()));
  if (key == shownKey_) return;
  shownKey_ = std::move(key);
  Text->SetText(KeyPointsText());
}

void ShowKeyPoints() {
  if (KeyPointsForm == nullptr) Application->CreateForm(KeyPointsForm);
  KeyPointsForm->Follow();
  KeyPointsForm->Show();
}
