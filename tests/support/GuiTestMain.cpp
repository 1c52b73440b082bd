#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

TReportLog& Reports() {
  static TReportLog log;
  return log;
}

void CreateProgramForms() {
  if (Form1 != nullptr) return;
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Application->CreateForm(Form4);
}

void ProcessEvents() {
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  if (!Application->Initialize(argc, argv)) return 2;
  SetReportSink([](const std::string& caption, const std::string& text) {
    Reports().Captions.push_back(caption);
    Reports().Texts.push_back(text);
  });
  return RUN_ALL_TESTS();
}
