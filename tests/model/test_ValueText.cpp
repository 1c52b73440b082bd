// The texts written into a box for a step of its value or a range found with
// the mouse.
#include "model/ValueText.h"

#include <gtest/gtest.h>

#include <string>

#include "model/NumericText.h"

namespace {

// Runs the two text makers under a decimal comma: StepDecimalText, which edits the digits as
// typed, and ShortestDecimalIn, which picks a number from a range. The separator is shared state,
// so the fixture sets it before each test and leaves a dot behind, even after a test that changes
// it.
class ValueTextTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDecimalSeparator(U','); }
  void TearDown() override { SetDecimalSeparator(U'.'); }
};

TEST_F(ValueTextTest, StepChangesTheLastTypedDigitByOne) {
  struct Row {
    std::string text;
    int direction;
    std::string expected;
  };
  // The step works on the mantissa and keeps blanks, exponent and decimal places: " 1,50E3 " gives
  // " 1,51E3 ". Leading zeros stay (010 to 009), but a lost leading digit is not padded (100 to
  // 99). A minus goes when the result is zero. The 23 nines exceed any 64-bit integer.
  const Row rows[] = {
      {"0,001", 1, "0,002"},   {"0,001", -1, "0,000"},  {"16", 1, "17"},      {"16", -1, "15"},
      {"-4", 1, "-3"},         {"-4", -1, "-5"},        {"9", 1, "10"},       {"10", -1, "9"},
      {"0", -1, "-1"},         {"-1", 1, "0"},          {"-0", 1, "1"},       {"-0", -1, "-1"},
      {"0,009", 1, "0,010"},   {"-0,001", 1, "0,000"},  {"+2", -1, "+1"},     {"+0", -1, "-1"},
      {" 1,50E3 ", 1, " 1,51E3 "}, {"2e-5", -1, "1e-5"}, {",5", 1, ",6"},      {"9,", 1, "10,"},
      {"007", 1, "008"},       {"010", -1, "009"},      {"100", -1, "99"},    {"1,0", -1, "0,9"},
      {",1", -1, ",0"},
      {"99999999999999999999999", 1, "100000000000000000000000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text + (row.direction > 0 ? " up" : " down"));
    std::string out = "untouched";
    ASSERT_TRUE(StepDecimalText(row.text, row.direction, out));
    EXPECT_EQ(out, row.expected);
  }
}

TEST_F(ValueTextTest, StepRefusesWhatIsNoDecimalInDigits) {
  // "1.5" is refused only because the separator is a comma here.
  for (const std::string text : {"", " ", "-", ",", "abc", "1.5", "$10", "1E", "1 2", "1,5x"}) {
    SCOPED_TRACE(text);
    std::string out = "untouched";
    EXPECT_FALSE(StepDecimalText(text, 1, out));
    EXPECT_EQ(out, "untouched");
  }
}

TEST_F(ValueTextTest, StepUsesTheDecimalSeparator) {
  SetDecimalSeparator(U'.');
  std::string out;
  ASSERT_TRUE(StepDecimalText("0.001", 1, out));
  EXPECT_EQ(out, "0.002");
  EXPECT_FALSE(StepDecimalText("0,001", 1, out));
}

TEST_F(ValueTextTest, ShortestDecimalInAnInterval) {
  struct Row {
    Extended lo, hi;
    std::string expected;
  };
  // Fewest significant digits win: 140 to 260 gives 200. With no one-digit number between 0.0012
  // and 0.0019, a two-digit one near the middle is taken. The bounds may come in either order.
  const Row rows[] = {
      {-2.004, -1.987, "-2"},   {1.987, 2.004, "2"},        {-0.1, 0.1, "0"},
      {0.0012, 0.0019, "0,0015"}, {0.00121, 0.00129, "0,00125"}, {123.39, 123.45, "123,4"},
      {140.0, 260.0, "200"},    {2.004, 1.987, "2"},        {0.99e30, 1.5e30, "1E30"},
      {2.95e-20, 3.4e-20, "3E-20"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(ShortestDecimalIn(row.lo, row.hi), row.expected);
  }
}

}  // namespace
