#pragma once
// Support for the window tests of the program's own forms.
#include "tests/support/ReportLog.h"

// Creates Form1 .. Form4 in the program's order, once per test binary.
void CreateProgramForms();
