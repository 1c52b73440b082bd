#pragma once
// What every window test binary shares: the offscreen application, reports
// collected instead of shown, and a way to let pending events run.
#include <string>
#include <vector>

struct TReportLog {
  std::vector<std::string> Captions;
  std::vector<std::string> Texts;
  void Clear() {
    Captions.clear();
    Texts.clear();
  }
};

// Every report made since the last Clear().
TReportLog& Reports();

// Lets the pending events run (paints, queued reports).
void ProcessEvents();

// The body of a test binary's main: starts the application on the offscreen
// platform (unless another is asked for), collects the reports, runs the tests.
// `atStart` runs once the application is up, before the first test.
int RunOffscreenTests(int argc, char** argv, void (*atStart)() = nullptr);
