#pragma once
// Support for the window tests of the program's own forms.
#include <gtest/gtest.h>

#include "tests/support/ReportLog.h"
#include "ui/UserSteps.h"

// Destroys the program's forms, if any, and creates Form1 .. Form4 anew in the
// program's order, as start-up does: all hidden at their start bounds, the
// control panel before "запустить", no failure remembered. PlotParams and
// EvalCoefs are zero again, the decimal separator is the one of start-up, and
// no report is pending.
void StartProgramAnew();

// Every test starts from the start-up state; one that ends with a report it
// did not clear fails.
class TStartUpTest : public ::testing::Test {
 protected:
  void SetUp() override { StartProgramAnew(); }
  void TearDown() override;
};

// The start-up state with the control panel shown, as the message loop
// shows it.
class TControlPanelTest : public TStartUpTest {
 protected:
  void SetUp() override;
};

class TButton;

// The four entry buttons pressed in their order with the boxes as they are,
// as a user presses them; a disabled one fails the test.
void EnterAll();

// The control panel after "запустить", under the decimal comma: the entry
// buttons pressed as a user presses them.
class TEntryStageTest : public TControlPanelTest {
 protected:
  void SetUp() override;
  // Presses an enabled button and lets the program settle.
  static void Press(TButton* button);
};
