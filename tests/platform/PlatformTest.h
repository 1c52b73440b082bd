#pragma once
// Support for the window layer's tests: the offscreen application, reports
// collected instead of shown, and forms made to measure.
#include <string>
#include <vector>

#include "platform/Application.h"

struct TReportLog {
  std::vector<std::string> Captions;
  std::vector<std::string> Texts;
  void Clear() {
    Captions.clear();
    Texts.clear();
  }
};

TReportLog& Reports();

// Lets the pending events run (paints, queued reports).
void ProcessEvents();

// A registered form with the given outer bounds and colour, hidden.
TForm* MakeForm(int left, int top, int width, int height, TColor color = clWhite);
