// Numbers to and from text: ParseInteger, ParseReal, FormatGeneral and the
// decimal separator they share.
#include "model/NumericText.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 with sanitizers warns inside <regex>'s own std::function use.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <random>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "model/Errors.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// Drives the number parsers and the formatter through fixed tables, then through repeatable random
// input. Accepted texts are compared with expected values, and refused ones with the exception
// type and its exact message, built by the small helpers at the top. ParseReal and FormatGeneral
// both depend on a separator held outside the tests, so those tests set it first and a shared
// fixture puts the full stop back afterwards. The random tests judge the parsers by regular
// expressions, and the formatter by reading its output back through ParseReal.
const std::string kOverflow = "Floating point overflow";

// The refused text goes into the message byte for byte, including leading spaces, NULs and invalid
// UTF-8, so the refusal tests also check that the input is quoted unaltered.
std::string NotInteger(const std::string& text) { return "'" + text + "' is not a valid integer value"; }
std::string NotReal(const std::string& text) { return "'" + text + "' is not a valid floating point value"; }

// Restores the separator after each test.
class SeparatorRestored : public ::testing::Test {
 protected:
  // The separator outlives a test, so a comma left behind would change what later tests parse and
  // print. GoogleTest runs TearDown even after a fatal assertion has ended the test body early.
  void TearDown() override { SetDecimalSeparator(U'.'); }
};
class ParseRealTest : public SeparatorRestored {};
class FormatGeneralTest : public SeparatorRestored {};
class SetDecimalSeparatorFromSettingTest : public SeparatorRestored {};
class SetDecimalSeparatorTest : public SeparatorRestored {};

// -------------------------------------------------------------- ParseInteger

TEST(ParseIntegerTest, AcceptedTexts) {
  struct Row {
    std::string text;
    std::int32_t expected;
  };
  // Leading spaces, a sign and leading zeros are accepted. Hex digits are read as a 32-bit
  // pattern, not as a magnitude: $80000000 gives INT32_MIN and $FFFFFFFF gives -1, while decimal
  // text must lie within the signed range.
  const Row rows[] = {
      {"12", 12},          {"0012", 12},         {"+12", 12},          {"  12", 12},
      {"-12", -12},        {"0", 0},             {"-0", 0},            {"$1F", 31},
      {"x1F", 31},         {"X1f", 31},          {"0x1f", 31},         {"0X1F", 31},
      {" $1f", 31},        {"$FFFFFFFF", -1},    {"$80000000", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX},                  {"$00000000001", 1},  {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},                {"000000000002147483647", INT32_MAX},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::int32_t value = 0;
    if (CheckRaises([&] { value = ParseInteger(row.text); }, {})) {
      EXPECT_EQ(value, row.expected);
    }
  }
}

TEST(ParseIntegerTest, RefusedTexts) {
  // Spaces may lead but not follow, and a sign cannot be combined with a hex prefix. $100000000
  // needs 33 bits and is refused rather than truncated. The strings with a NUL pass their length
  // explicitly, since construction from a bare literal would stop at the NUL; splitting "1\0" "2"
  // keeps the 2 out of the octal escape.
  const std::string rows[] = {
      "12 ",   "1 2",  "-$1F",   "+$1F",    "$-1F",        "$100000000", "2147483648", "-2147483649",
      "1,5",   "1.5",  "1e3",    "",        " ",           "+",          "-",          "$",
      "x",     "0x",   "0X",     "00x1F",   "$1G",         "\t12",       "12\n",       "--1",
      "4294967296",    "99999999999999999999",               "$ 1",        "0x-1",       "１２",
      std::string("1\0" "2", 3),  std::string("\0", 1),      "\xFF",       "abc",
  };
  for (const std::string& text : rows) {
    SCOPED_TRACE(text);
    CheckRaises([&] { ParseInteger(text); }, Raises<EConvertError>(NotInteger(text)));
  }
}

// ----------------------------------------------------------------- ParseReal

struct RealRow {
  std::string text;
  double expected;       // when no error
  // Left empty for a text that must parse; then expected is compared. Otherwise expected is unused
  // and stays 0.
  ExpectedError error;
};

void CheckRealRows(const std::vector<RealRow>& rows) {
  for (const RealRow& row : rows) {
    SCOPED_TRACE(row.text);
    double value = 0;
    if (CheckRaises([&] { value = ParseReal(row.text); }, row.error)) {
      // Bits are compared because 0.0 == -0.0 holds for doubles: the row "-," must give negative
      // zero, and a plain comparison would accept either sign.
      EXPECT_EQ(Bits(value), Bits(row.expected)) << value;
    }
  }
}

RealRow Gives(std::string text, double v) { return {std::move(text), v, {}}; }
RealRow Refused(std::string text) {
  // The message has to be built before text is moved into the row, or it would quote a moved-from
  // string.
  std::string message = NotReal(text);
  return {std::move(text), 0, Raises<EConvertError>(std::move(message))};
}
// For numbers that are well formed but too large for a double. They raise a different type from
// bad syntax, with a fixed message that does not quote the text.
RealRow Overflows(std::string text) { return {std::move(text), 0, Raises<EOverflow>(kOverflow)}; }

TEST_F(ParseRealTest, WithComma) {
  SetDecimalSeparator(U',');
  // A lone separator counts as zero and an exponent mark without digits as exponent 0, but a sign
  // alone is refused. Exponent digits are taken while the value so far is below 500: 1E0499 is
  // read whole and overflows, whereas 1E5000 stops at 500 and the leftover 0 makes it a conversion
  // error. The last two rows have 50 fraction digits or 50 trailing zeros that the exponent
  // cancels, so the result is exactly 1.
  CheckRealRows({
      Gives("0,001", 0.001),
      Gives("0,1", 0.1),
      Gives("-4", -4),
      Gives("  2,5  ", 2.5),
      Refused("2.5"),
      Gives(",", 0),
      Gives("+,5", 0.5),
      Gives("5,", 5),
      Gives("-,", -0.0),
      Refused("-"),
      Refused("+"),
      Refused(""),
      Refused("   "),
      Gives("1E3", 1000),
      Gives("1e3", 1000),
      Gives("1E+3", 1000),
      Gives("1E", 1),
      Gives("1E+", 1),
      Gives("1e-", 1),
      Gives("1,5E-3", 0.0015),
      Gives(",E5", 0),
      Refused("E5"),
      Overflows("1E500"),
      Overflows("1E500  "),
      Overflows("1E0499"),
      Refused("1E4999"),
      Refused("1E5000"),
      Refused("1E05000"),
      Gives("1E-400", 0),
      Gives("-1E-400", -0.0),
      Refused("1 000"),
      Refused("1 E3"),
      Refused("1E 3"),
      Refused("1,5,5"),
      Refused("1E3,5"),
      Refused("1.0E3"),
      Refused("++1"),
      Refused("inf"),
      Refused("NAN"),
      Refused("$1F"),
      Refused("\t1"),
      Gives("-0", -0.0),
      Gives("0", 0.0),
      Gives("3,14159265358979", 3.14159265358979),
      Gives("1,7976931348623157E308", DBL_MAX),
      Overflows("1,7976931348623159E308"),
      Overflows("-1,7976931348623159E308"),
      Gives("4,9406564584124654E-324", 0x1p-1074),
      Gives("8E-320", 8e-320),
      Gives("1E-5", 1e-5),
      Gives("1E23", 1e23),
      Gives("0," + std::string(49, '0') + "1E50", 1),
      Gives("1" + std::string(50, '0') + "E-50", 1),
  });
}

TEST_F(ParseRealTest, WithFullStop) {
  SetDecimalSeparator(U'.');
  // The same text changes meaning with the separator: 0,001 parses under a comma and is refused
  // here, so the comma is not kept as an alternative.
  CheckRealRows({
      Refused("0,001"),  // the control panel's initial step text
      Gives("0.001", 0.001),
      Gives("2.5", 2.5),
      Gives(".", 0),
      Gives("-.5E1", -5),
      Refused("2,5"),
      Refused("1..5"),
  });
}

TEST_F(ParseRealTest, WithNonAsciiSeparator) {
  SetDecimalSeparator(U'\u066B');  // ARABIC DECIMAL SEPARATOR, two bytes in UTF-8
  // The separator must match as a whole character. U+066B is D9 AB in UTF-8, so a lone D9 or the
  // pair D9 AC shares its first byte and must still be refused. The last literal is split so that
  // the 5 is not taken into the hex escape.
  CheckRealRows({
      Gives("3\u066B5", 3.5),
      Gives("\u066B25", 0.25),
      Refused("3,5"),
      Refused("3.5"),
      Refused("3\xD9"),          // the separator cut short
      Refused("3\xD9\xAC" "5"),  // its neighbour U+066C
  });
}

// The steps of the algorithm, not the nearest double: accumulating more than
// 19 digits rounds on the way, and the scaling rounds at every power.
TEST_F(ParseRealTest, FollowsTheDigitAccumulation) {
  SetDecimalSeparator(U',');
  struct Row {
    const char* text;
    // The two values differ by one unit in the last place, so a parser that rounded correctly in a
    // single step would fail these rows.
    double expected, nearest;
  };
  const Row rows[] = {
      {"948732384093102736222E-139", 0x1.e9f90a82c4bf6p-393, 0x1.e9f90a82c4bf7p-393},
      {"4920716168770803445340E16", 0x1.2827a30e6091ap+125, 0x1.2827a30e6091bp+125},
      {"591664264140890735608662E-227", 0x1.dae3a85feccc2p-676, 0x1.dae3a85feccc3p-676},
      {"946980972635016719711660E-228", 0x1.30080272ef367p-678, 0x1.30080272ef368p-678},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Bits(ParseReal(row.text)), Bits(row.expected));
    // The nearest double, as a correctly rounding reader gives it.
    const std::string text = row.text;
    double nearest = 0;
    // from_chars recognises a full stop whatever separator is set. It can read these same texts
    // because they contain no separator at all.
    ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), nearest).ec, std::errc());
    EXPECT_EQ(Bits(nearest), Bits(row.nearest)) << "the table row itself";
  }
}

// Texts longer than any number, bytes that are no characters, random input:
// each gives a value or the parser's own error, quickly.
const char* const kNoNumbers[] = {"один", "–1", "1\xC2\xA0" "000", "\xD0", "\xC0\x80", "1\xED\xA0\x80"};
// Explicit lengths keep the NULs inside the strings. A parser that treated NUL as the end of the
// text would wrongly accept the first one as 1.
const std::string kWithNul[] = {std::string("1\0", 2), std::string("\0" "1", 2), std::string(3, '\0')};

TEST_F(ParseRealTest, SurvivesAnyText) {
  SetDecimalSeparator(U',');
  const std::string millionOnes(1'000'000, '1');
  // A million digits exceed the range during accumulation, and this is reported as a conversion
  // error, not as EOverflow.
  CheckRaises([&] { ParseReal(millionOnes); }, Raises<EConvertError>(NotReal(millionOnes)));
  const std::string tinyFraction = "0," + std::string(1'000'000, '0') + "1";
  EXPECT_EQ(Bits(ParseReal(tinyFraction)), Bits(0.0));
  // Leading zeros must not count towards any limit on length or digits, so this still reads as 7.
  const std::string longZeros = std::string(1'000'000, '0') + "7";
  EXPECT_EQ(Bits(ParseReal(longZeros)), Bits(7.0));
  // The value is plainly 1, yet the text is refused: 6000 fraction digits call for a power of ten
  // beyond the range of the scaling.
  const std::string hugeFraction = "1," + std::string(6000, '0');  // 10^6000 on the way
  CheckRaises([&] { ParseReal(hugeFraction); }, Raises<EConvertError>(NotReal(hugeFraction)));
  // The array holds C strings, so the loop variable is a new std::string built for each element,
  // not a reference into the array.
  for (const std::string text : kNoNumbers) {
    SCOPED_TRACE(text);
    CheckRaises([&] { ParseReal(text); }, Raises<EConvertError>(NotReal(text)));
  }
  for (const std::string& text : kWithNul) {
    SCOPED_TRACE(::testing::PrintToString(text));
    CheckRaises([&] { ParseReal(text); }, Raises<EConvertError>(NotReal(text)));
  }
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced. Lengths run
  // from 0 to 23 bytes and include the empty text.
  std::mt19937 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 24, '\0');
    for (char& c : text) c = static_cast<char>(random() % 256);
    SetDecimalSeparator(i % 2 ? U',' : U'.');
    try {
      // A returned value must be finite; infinity or NaN may not come back in place of an
      // exception. The two parser exceptions are acceptable outcomes, and any other type escapes
      // the handlers and fails the test.
      EXPECT_TRUE(std::isfinite(ParseReal(text)));
    } catch (const EConvertError&) {
    } catch (const EOverflow&) {
    }
  }
}

TEST(ParseIntegerTest, SurvivesAnyText) {
  const std::string millionOnes(1'000'000, '1');
  CheckRaises([&] { ParseInteger(millionOnes); }, Raises<EConvertError>(NotInteger(millionOnes)));
  // The result must come from the value, not from the length: a million zeros before the 7 do not
  // count as overflow.
  EXPECT_EQ(ParseInteger(std::string(1'000'000, '0') + "7"), 7);
  for (const std::string text : kNoNumbers) {
    SCOPED_TRACE(text);
    CheckRaises([&] { ParseInteger(text); }, Raises<EConvertError>(NotInteger(text)));
  }
  for (const std::string& text : kWithNul) {
    SCOPED_TRACE(::testing::PrintToString(text));
    CheckRaises([&] { ParseInteger(text); }, Raises<EConvertError>(NotInteger(text)));
  }
  std::mt19937 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 24, '\0');
    for (char& c : text) c = static_cast<char>(random() % 256);
    try {
      ParseInteger(text);
    } catch (const EConvertError&) {
    }
  }
}

// Random texts over the characters that matter, against a plain reading of
// the syntax: accepted exactly when the syntax holds.
TEST_F(ParseRealTest, AcceptsExactlyTheSyntax) {
  SetDecimalSeparator(U',');
  // Group 4 holds the exponent digits. It is unmatched when there is no exponent and matched but
  // empty for a text such as 1E, which is still valid.
  const std::regex syntax("^ *[+-]?([0-9]+(,[0-9]*)?|,[0-9]*)([eE][+-]?([0-9]*))? *$");
  // The comma is listed twice to make it likelier. The full stop is there as a character that must
  // be refused while the separator is a comma.
  const char alphabet[] = " +-0123456789,,eE.";
  std::mt19937 random(17);
  int accepted = 0;
  for (int i = 0; i < 50000; ++i) {
    std::string text(1 + random() % 10, ' ');
    for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
    std::smatch match;
    bool fits = std::regex_match(text, match, syntax);
    if (fits && match[4].matched) {  // exponent digits: taken only while below 500
      const std::string digits = match[4].str();
      int value = 0;
      std::size_t taken = 0;
      while (taken < digits.size() && value < 500) value = value * 10 + (digits[taken++] - '0');
      // Digits left over make the text invalid. For 4999 the value goes 4, 49, 499, 4999 and all
      // four are taken; for 5000 the loop ends at 500 with one digit left.
      fits = taken == digits.size();
    }
    SCOPED_TRACE(text);
    try {
      ParseReal(text);
      EXPECT_TRUE(fits);
      ++accepted;
    } catch (const EOverflow&) {
      EXPECT_TRUE(fits);
    } catch (const EConvertError&) {
      // A text with an exponent may match the syntax and still be refused because its scaling
      // leaves the range, so a refusal counts as wrong here just for matching texts without an
      // exponent.
      EXPECT_FALSE(fits && text.find_first_of("eE") == std::string::npos);  // no exponent, no range to leave
    }
  }
  // Guards against a hollow pass: were nearly all random texts refused, the acceptance branch
  // would hardly be exercised.
  EXPECT_GT(accepted, 1000);
}

TEST(ParseIntegerTest, AcceptsExactlyTheSyntax) {
  const std::regex decimal("^ *[+-]?[0-9]+$");
  // Hex allows leading spaces but no sign. The digits are captured apart from the prefix so that
  // they can be converted on their own.
  const std::regex hex("^ *(\\$|x|X|0x|0X)([0-9A-Fa-f]+)$");
  const char alphabet[] = " +-0123456789$xXaFg";
  std::mt19937 random(29);
  for (int i = 0; i < 50000; ++i) {
    // At most 11 characters, so neither stoll call below can overflow 64 bits: hex has at most 10
    // digits, which is 40 bits.
    std::string text(1 + random() % 11, ' ');
    for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
    SCOPED_TRACE(text);
    std::smatch match;
    std::optional<std::int64_t> expected;
    if (std::regex_match(text, match, hex)) {
      const long long v = std::stoll(match[2].str(), nullptr, 16);
      // Values up to FFFFFFFF wrap into the signed type, so FFFFFFFF becomes -1. Anything larger
      // leaves expected empty, which means a refusal is required.
      if (v < 0x100000000LL) expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    } else if (std::regex_match(text, decimal)) {
      const long long v = std::stoll(text);
      if (v >= INT32_MIN && v <= INT32_MAX) expected = v;
    }
    try {
      const std::int32_t value = ParseInteger(text);
      // Must be the fatal form: it leaves the test before the next line dereferences an empty
      // optional.
      ASSERT_TRUE(expected.has_value());
      EXPECT_EQ(value, *expected);
    } catch (const EConvertError&) {
      EXPECT_FALSE(expected.has_value());
    }
  }
}

// ------------------------------------------------------------- FormatGeneral

TEST_F(FormatGeneralTest, Table) {
  SetDecimalSeparator(U',');
  struct Row {
    double v;
    const char* p15;
    const char* p6;
  };
  // Rounding comes before the choice of notation. At 6 digits 999999.5 becomes 1000000, which
  // needs seven integer digits and so prints as 1E6, while 0.00009999995 rounds up to 0.0001 and
  // returns to plain notation. Plain notation reaches down to 0.0001 and up to as many integer
  // digits as the precision. Trailing zeros are dropped, and negative zero prints without a sign.
  const Row rows[] = {
      {0.0, "0", "0"},
      {-0.0, "0", "0"},
      {-3, "-3", "-3"},
      {2.5, "2,5", "2,5"},
      {-0.5, "-0,5", "-0,5"},
      {1.0 / 3, "0,333333333333333", "0,333333"},
      {2.0 / 3, "0,666666666666667", "0,666667"},
      {0.001, "0,001", "0,001"},
      {0.0001, "0,0001", "0,0001"},
      {0.00001, "1E-5", "1E-5"},
      {-1.5e-7, "-1,5E-7", "-1,5E-7"},
      {0.000123456, "0,000123456", "0,000123456"},
      {123456, "123456", "123456"},
      {1234567, "1234567", "1,23457E6"},
      {999999.5, "999999,5", "1E6"},
      {2147483648.0, "2147483648", "2,14748E9"},
      {1e14, "100000000000000", "1E14"},
      {1e15, "1E15", "1E15"},
      {3.14159265358979, "3,14159265358979", "3,14159"},
      {DBL_MAX, "1,79769313486232E308", "1,79769E308"},
      // Beyond the table.
      {-DBL_MAX, "-1,79769313486232E308", "-1,79769E308"},
      {0x1p-1074, "4,94065645841247E-324", "4,94066E-324"},
      {0x1p-1022, "2,2250738585072E-308", "2,22507E-308"},
      {0.1, "0,1", "0,1"},
      {100, "100", "100"},
      {1e100, "1E100", "1E100"},
      {1e-100, "1E-100", "1E-100"},
      {0.000099999, "9,9999E-5", "9,9999E-5"},
      {0.00009999995, "9,999995E-5", "0,0001"},
      {999999999999999.9, "1E15", "1E15"},
      {99999999999999.99, "100000000000000", "1E14"},
      {123456789012345678.0, "1,23456789012346E17", "1,23457E17"},
      {0.1 + 0.2, "0,3", "0,3"},
      {1.25e-4, "0,000125", "0,000125"},
      {-8, "-8", "-8"},
      {1e21, "1E21", "1E21"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.v);
    EXPECT_EQ(FormatGeneral(row.v, 15), row.p15);
    EXPECT_EQ(FormatGeneral(row.v, 6), row.p6);
  }
}

// The digits of the decimal expansion up to the one after the last kept;
// only that next digit decides the rounding.
TEST_F(FormatGeneralTest, OnlyTheNextDigitDecides) {
  SetDecimalSeparator(U',');
  struct Row {
    double v;
    int precision;
    const char* expected;
    const char* expansion;  // the value to 20 decimals, where it matters
  };
  // In 99.5 to 2 digits the third digit, 5, carries to 100, which no longer fits two integer
  // digits and becomes 1E2. The 18-digit rows show that digits beyond a double's decimal accuracy
  // come from its exact value, not from padding with zeros.
  const Row rows[] = {
      {0.12345, 4, "0,1235", "0.12345000000000000417"},  // the fifth digit, 5, rounds up
      {1.5, 2, "1,5", nullptr},
      {0.995, 2, "0,99", "0.99499999999999999556"},  // the third digit is 4
      {9.5, 2, "9,5", nullptr},
      {99.5, 2, "1E2", nullptr},
      {1.0 / 3, 18, "0,333333333333333315", "0.33333333333333331483"},
      {0.1, 18, "0,100000000000000006", "0.10000000000000000555"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << DescribeDouble(row.v) << " to " << row.precision);
    EXPECT_EQ(FormatGeneral(row.v, row.precision), row.expected);
    if (row.expansion != nullptr) {
      char text[64];
      // Prints the stored double to 20 decimals independently of FormatGeneral, confirming that
      // the digit said to decide the rounding is really there. Rows with a null expansion are
      // exact in binary and need no such check.
      const auto end = std::to_chars(text, text + sizeof text, row.v, std::chars_format::fixed, 20).ptr;
      EXPECT_EQ(std::string(text, end), row.expansion) << "the table row itself";
    }
  }
}

TEST_F(FormatGeneralTest, SeparatorAndSpecialValues) {
  struct Row {
    char32_t separator;
    double v;
    int precision;
    const char* expected;
  };
  // The separator is written as UTF-8, in exponent notation too. Infinities and NaN come out as
  // words and contain no separator.
  const Row rows[] = {
      {U'.', 2.5, 15, "2.5"},
      {U'.', -1.5e-7, 6, "-1.5E-7"},
      {U'\u066B', 2.5, 15, "2\u066B5"},
      {U'\u066B', 1234567, 6, "1\u066B23457E6"},
      {U'\u066B', HUGE_VAL, 15, "INF"},
      {U'\u066B', -HUGE_VAL, 15, "-INF"},
      {U'\u066B', std::nan(""), 6, "NAN"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    SetDecimalSeparator(row.separator);
    EXPECT_EQ(FormatGeneral(row.v, row.precision), row.expected);
  }
}

// Formatting and reading back at 15 digits gives the value within rounding.
TEST_F(FormatGeneralTest, ReadsBack) {
  SetDecimalSeparator(U',');
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    double v;
    // Random bit patterns spread over all exponents, subnormals included. Infinities and NaNs are
    // drawn again because they have no numeric text to read back.
    do v = std::bit_cast<double>(random()); while (!std::isfinite(v));
    SCOPED_TRACE(v);
    const std::string text = FormatGeneral(v, 15);
    const double back = ParseReal(text);
    // Rounding to 15 digits shifts a value by at most 5e-15 of its size, within the relative
    // bound. The absolute 1e-320 covers subnormals, whose spacing is too coarse for a relative
    // bound.
    EXPECT_LE(std::fabs(back - v), std::fabs(v) * 1e-14 + 1e-320) << text;
    // The text must be stable: formatting the value read back may not drift to different digits.
    EXPECT_EQ(FormatGeneral(back, 15), text);
  }
}

// ------------------------------------------------------- decimal separator

TEST_F(SetDecimalSeparatorFromSettingTest, OneCharacterElseFullStop) {
  struct Row {
    std::string setting;
    char32_t expected;
  };
  // Exactly one valid UTF-8 character is taken. Empty or longer settings, a NUL, a truncated
  // sequence, the overlong form C0 AC of a comma and an encoded surrogate give the full stop.
  // Four-byte characters are accepted.
  const Row rows[] = {
      {",", U','},         {".", U'.'},         {"\u066B", U'\u066B'}, {"\xE2\x80\xA4", U'\u2024'},
      {"", U'.'},          {",,", U'.'},        {"ab", U'.'},          {std::string("\0", 1), U'.'},
      {"\xD9", U'.'},      {"\xC0\xAC", U'.'},  {"\xED\xA0\x80", U'.'}, {"\xF0\x9F\x98\x80", U'\U0001F600'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    // Starts from a value that no row expects, so a full stop afterwards proves that the call set
    // it rather than left the old separator in place.
    SetDecimalSeparator(U'#');
    SetDecimalSeparatorFromSetting(row.setting);
    EXPECT_EQ(DecimalSeparator(), row.expected);
  }
}

TEST_F(SetDecimalSeparatorTest, NoScalarValueSetsFullStop) {
  // Zero, both ends of the surrogate range and the first number past U+10FFFF: the setter replaces
  // these with a full stop instead of keeping the previous separator.
  for (char32_t c : {char32_t{0}, char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    SetDecimalSeparator(U'#');
    SetDecimalSeparator(c);
    EXPECT_EQ(DecimalSeparator(), U'.');
  }
}

TEST(DecimalSeparatorTest, FullStopAtStart) {
  // Every test that changes it restores it, so this is the value at start.
  EXPECT_EQ(DecimalSeparator(), U'.');
}


}  // namespace
