#pragma once
// Support for the window tests: the real forms on the offscreen platform,
// with the error reports collected instead of shown.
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

// Creates Form1 .. Form4 in the program's order, once per test binary.
void CreateProgramForms();

// Lets the pending events run (paints, queued reports).
void ProcessEvents();
