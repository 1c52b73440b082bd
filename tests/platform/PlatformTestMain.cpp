#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/PlatformTest.h"

TReportLog& Reports() {
  static TReportLog log;
  return log;
}

void ProcessEvents() {
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
}

TForm* MakeForm(int left, int top, int width, int height, TColor color) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(left, top, width, height);
  form->SetColor(color);
  return form;
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  if (!Application->Initialize(argc, argv)) return 2;
  SetReportSink([](const std::string& caption, const std::string& text) {
    Reports().Captions.push_back(caption);
    Reports().Texts.push_back(text);
  });
  const int rc = RUN_ALL_TESTS();
  Application->DestroyForms();
  return rc;
}
