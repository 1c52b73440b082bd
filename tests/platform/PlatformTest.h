#pragma once
// Support for the window layer's tests: the offscreen application, reports
// collected instead of shown, and forms made to measure.
#include <string>
#include <vector>

#include "platform/Application.h"
#include "tests/support/ReportLog.h"

// A registered form with the given outer bounds and colour, hidden.
TForm* MakeForm(int left, int top, int width, int height, TColor color = clWhite);
