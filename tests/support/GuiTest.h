#pragma once
// Support for the window tests of the program's own forms.
#include <gtest/gtest.h>

#include "tests/support/ReportLog.h"

// Creates Form1 .. Form4 in the program's order, once per test binary.
void CreateProgramForms();

// The program's forms with the control panel shown and no report pending;
// a test that ends with an unexpected report fails.
class TControlPanelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
