#include "ui/ProgramForms.h"

#include <bit>
#include <cstdint>
#include <string>

#include "model/FunctionModel.h"
#include "platform/Application.h"
#include "platform/Pictures.h"
#include "platform/Reports.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "ui/MainUnit.h"
#include "ui/KeyPointsUnit.h"
#include "ui/TableUnit.h"
#include "ui/helpUnit.h"

// A pass that failed may fail otherwise, or not at all, once a stored
// parameter changed: their bits are what a failure depends on.
TFailureKey PlotParamsKey() {
  const TPlotParams& p = PlotParams;
  return {static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.Scale)),
          std::bit_cast<std::uint64_t>(p.XLeft),  std::bit_cast<std::uint64_t>(p.XRight),
          std::bit_cast<std::uint64_t>(p.XStep),  std::bit_cast<std::uint64_t>(p.CoefA),
          std::bit_cast<std::uint64_t>(p.CoefB),  std::bit_cast<std::uint64_t>(p.CoefC),
          std::bit_cast<std::uint64_t>(p.CoefA3), std::bit_cast<std::uint64_t>(p.CoefA4)};
}

void CreateProgramForms() {
  SetFailureKey(PlotParamsKey);
  SetUnknownErrorMessage("Неизвестная ошибка");
  // The windows of the numbers follow the stored values wherever a command
  // changed them.
  SetAfterCommand([] {
    if (TableForm != nullptr && TableForm->Visible()) TableForm->Follow();
    if (KeyPointsForm != nullptr && KeyPointsForm->Visible()) KeyPointsForm->Follow();
  });
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Application->CreateForm(Form4);
  // Zoom and drag in the plot windows go through the control panel's store.
  Form2->OnZoom = [](int steps) { Form1->ZoomGrid(steps); };
  Form3->OnArgumentRange = [](const std::string& left, const std::string& right) {
    Form1->SetArgumentRange(left, right);
  };
  // The plot windows' menus lead to the numbers behind their curve.
  for (TForm* plot : {static_cast<TForm*>(Form2), static_cast<TForm*>(Form3)}) {
    AddPictureMenuItem(plot, "ключевые точки", [](TObject*) { ShowKeyPoints(); });
    AddPictureMenuItem(plot, "таблица значений", [](TObject*) { ShowValueTable(); });
  }
}

void DestroyProgramForms() {
  Application->DestroyForms();
  Form1 = nullptr;
  Form2 = nullptr;
  Form3 = nullptr;
  Form4 = nullptr;
  TableForm = nullptr;
  KeyPointsForm = nullptr;
}
