#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"
#include "ui/ProgramForms.h"
#include "ui/helpUnit.h"
#include "ui/LayerTexts.h"

namespace {

char32_t startSeparator = U'.';

}  // namespace

void StartProgramAnew() {
  DestroyProgramForms();
  PlotParams = TPlotParams{};
  EvalCoefs = TEvalCoefs{};
  SetDecimalSeparator(startSeparator);
  CreateProgramForms();
  ProcessEvents();
  Reports().Clear();
}

void TStartUpTest::TearDown() {
  EXPECT_TRUE(Reports().Texts.empty()) << Reports().Texts.front();
}

void TControlPanelTest::SetUp() {
  TStartUpTest::SetUp();
  Form1->Show();
  ProcessEvents();
  Reports().Clear();
}

void TEntryStageTest::SetUp() {
  TControlPanelTest::SetUp();
  SetDecimalSeparator(U',');
  Form1->N2->Click();
  ProcessEvents();
}

void TEntryStageTest::Press(TButton* button) {
  ASSERT_TRUE(button->Enabled());
  button->Click();
  ProcessEvents();
}

void EnterAll() { ASSERT_TRUE(TakeUserSteps({})) << "an entry button is disabled"; }

int main(int argc, char** argv) {
  // The layer speaks the program's words, as in the program.
  GiveLayerTexts();
  return RunOffscreenTests(argc, argv, [] { startSeparator = DecimalSeparator(); });
}
