#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

void CreateProgramForms() {
  if (Form1 != nullptr) return;
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Application->CreateForm(Form4);
}

void TControlPanelTest::SetUp() {
  CreateProgramForms();
  Form1->Show();
  ProcessEvents();
  Reports().Clear();
}

void TControlPanelTest::TearDown() { EXPECT_TRUE(Reports().Texts.empty()); }

int main(int argc, char** argv) { return RunOffscreenTests(argc, argv); }
