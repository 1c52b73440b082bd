#include "tests/support/ReportLog.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Application.h"

TReportLog& Reports() {
  static TReportLog log;
  return log;
}

void ProcessEvents() {
  Application->ProcessMessages();
}

int RunOffscreenTests(int argc, char** argv, void (*atStart)()) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  // Qt's own texts in Russian, as the program has them.
  Application->StartTexts.qtTranslation = "qtbase_ru";
  if (!Application->Initialize(argc, argv)) return 2;
  SetReportSink([](const std::string& caption, const std::string& text) {
    Reports().Captions.push_back(caption);
    Reports().Texts.push_back(text);
  });
  if (atStart) atStart();
  const int rc = RUN_ALL_TESTS();
  Application->DestroyForms();
  return rc;
}
