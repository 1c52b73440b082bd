#include "model/NumericText.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 with sanitizers warns inside <regex>'s own std::function use.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <regex>
#include <vector>

#include "model/Errors.h"
#include "tests/model/ModelTestSupport.h"

namespace {

const std::string kInvalidOp = "Invalid floating point operation";
const std::string kOverflow = "Floating point overflow";

std::string NotInteger(const std::string& text) { return "'" + text + "' is not a valid integer value"; }
std::string NotReal(const std::string& text) { return "'" + text + "' is not a valid floating point value"; }

// Restores the separator after each test.
class SeparatorTest : public ::testing::Test {
 protected:
  void TearDown() override { SetDecimalSeparator(U'.'); }
};

// ---------------------------------------------------------------- environment

#if defined(__x86_64__) || defined(__i386__)
std::uint16_t X87ControlWord() {
  std::uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
std::uint32_t Mxcsr() {
  std::uint32_t v;
  asm volatile("stmxcsr %0" : "=m"(v));
  return v;
}

TEST(SetupFloatingPoint, RestoresNearestFullPrecisionMaskedNoFlushing) {
  // Round down, 53-bit precision, invalid-operation trap unmasked.
  const std::uint16_t spoiled = 0x0400 | 0x0200 | 0x3E;
  asm volatile("fldcw %0" : : "m"(spoiled));
  const std::uint32_t spoiledSse = 0x8040 | 0x2000 | 0x1E00;  // FTZ, DAZ, round down, invalid unmasked
  asm volatile("ldmxcsr %0" : : "m"(spoiledSse));
  SetupFloatingPoint();
  EXPECT_EQ(X87ControlWord() & 0x0F3F, 0x033F);
  EXPECT_EQ(Mxcsr() & 0xFFC0, 0x1F80);
  // The 64-bit significand is in use: 1 + 2^-63 survives.
  volatile long double one = 1;
  volatile long double tiny = 0x1p-63L;
  EXPECT_NE(one + tiny, one);
  // Subnormals are kept in double arithmetic.
  volatile double smallest = 0x1p-1022;
  EXPECT_EQ(Bits(smallest / 4), Bits(0x1p-1024));
}
#endif

TEST(CheckedDivide, RaisesForZeroDivisor) {
  EXPECT_EQ(CheckedDivide(1, 4), Extended(0.25));
  CheckRaises([] { CheckedDivide(3, 0); }, Raises<EZeroDivide>("Floating point division by zero"));
  CheckRaises([] { CheckedDivide(-3, -0.0); }, Raises<EZeroDivide>("Floating point division by zero"));
  CheckRaises([] { CheckedDivide(0, 0); }, Raises<EInvalidOp>(kInvalidOp));
}

TEST(StoreDouble, OverflowOfTheDoubleRange) {
  EXPECT_EQ(Bits(StoreDouble(static_cast<Extended>(DBL_MAX))), Bits(DBL_MAX));
  CheckRaises([] { StoreDouble(static_cast<Extended>(DBL_MAX) * 2); }, Raises<EOverflow>(kOverflow));
  CheckRaises([] { StoreDouble(-Extended(1e308) * 10); }, Raises<EOverflow>(kOverflow));
  EXPECT_EQ(Bits(StoreDouble(Extended(1e-300) * 1e-30)), Bits(0.0));  // underflow is silent
  EXPECT_EQ(Bits(StoreDouble(Extended(-1e-300) * 1e-30)), Bits(-0.0));
}

// ---------------------------------------------------------- RoundNearestEven

TEST(RoundNearestEven, TiesGoToEven) {
  struct Row {
    Extended v;
    std::int64_t expected;
  };
  const Row rows[] = {
      {150.5, 150},
      {151.5, 152},
      {-2.5, -2},
      {-3.5, -4},
      {-0.5, 0},
      {0.5, 0},
      {1.5, 2},
      {2.4999999, 2},
      {2.5000001, 3},
      {-2.5000001, -3},
      {Extended(0.5) - 0x1p-64, 0},  // the Extended value next below 0.5
      {-0.0, 0},
      {1e18, 1000000000000000000},
      {Extended(0x1p62) + 0.5, 0x4000000000000000},
      {Extended(0x1p62) + 1.5, 0x4000000000000002},
      {Extended(-0x1p62) - 2.5, -0x4000000000000002},
      {Extended(0x1p63) - 1, INT64_MAX},
      {-0x1p63, INT64_MIN},
      {Extended(-0x1p63) + 0.5, INT64_MIN},
      {Extended(-0x1p63) + 1.5, INT64_MIN + 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<double>(row.v));
    EXPECT_EQ(RoundNearestEven(row.v), row.expected);
  }
}

TEST(RoundNearestEven, CallersReadTheLow32Bits) {
  EXPECT_EQ(static_cast<std::int32_t>(RoundNearestEven(0x1p31)), INT32_MIN);
  EXPECT_EQ(static_cast<std::int32_t>(RoundNearestEven(Extended(0x1p32) + 5)), 5);
  // The product of a double and an integer, formed in Extended.
  const double x = 0.1;
  EXPECT_EQ(RoundNearestEven(static_cast<Extended>(x) * 15), 2);  // 1.5000000000000000833 -> 2
}

TEST(RoundNearestEven, OutsideThe64BitRangeIsInvalid) {
  const Extended rows[] = {1e19, -1e19, 0x1p63, Extended(0x1p63) - 0.5, Extended(-0x1p63) - 1,
                           HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN()};
  for (Extended v : rows) {
    SCOPED_TRACE(static_cast<double>(v));
    CheckRaises([v] { RoundNearestEven(v); }, Raises<EInvalidOp>(kInvalidOp));
  }
}

// -------------------------------------------------------------- ParseInteger

TEST(ParseInteger, AcceptedTexts) {
  struct Row {
    std::string text;
    std::int32_t expected;
  };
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

TEST(ParseInteger, RefusedTexts) {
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

TEST(ParseInteger, EmptyTextQuotesNothing) {
  CheckRaises([] { ParseInteger(""); }, Raises<EConvertError>("'' is not a valid integer value"));
}

// ----------------------------------------------------------------- ParseReal

struct RealRow {
  std::string text;
  double expected;       // when no error
  ExpectedError error;
};

void CheckRealRows(const std::vector<RealRow>& rows) {
  for (const RealRow& row : rows) {
    SCOPED_TRACE(row.text);
    double value = 0;
    if (CheckRaises([&] { value = ParseReal(row.text); }, row.error)) {
      EXPECT_EQ(Bits(value), Bits(row.expected)) << value;
    }
  }
}

RealRow Gives(std::string text, double v) { return {std::move(text), v, {}}; }
RealRow Refused(std::string text) {
  std::string message = NotReal(text);
  return {std::move(text), 0, Raises<EConvertError>(std::move(message))};
}
RealRow Overflows(std::string text) { return {std::move(text), 0, Raises<EOverflow>(kOverflow)}; }

TEST_F(SeparatorTest, ParseRealWithComma) {
  SetDecimalSeparator(U',');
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

TEST_F(SeparatorTest, ParseRealWithFullStop) {
  SetDecimalSeparator(U'.');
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

TEST_F(SeparatorTest, ParseRealWithNonAsciiSeparator) {
  SetDecimalSeparator(U'\u066B');  // ARABIC DECIMAL SEPARATOR, two bytes in UTF-8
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
TEST_F(SeparatorTest, ParseRealFollowsTheDigitAccumulation) {
  SetDecimalSeparator(U',');
  CheckRealRows({
      Gives("948732384093102736222E-139", 0x1.e9f90a82c4bf6p-393),      // nearest ...bf7
      Gives("4920716168770803445340E16", 0x1.2827a30e6091ap+125),       // nearest ...91b
      Gives("591664264140890735608662E-227", 0x1.dae3a85feccc2p-676),   // nearest ...cc3
      Gives("946980972635016719711660E-228", 0x1.30080272ef367p-678),   // nearest ...368
  });
}

// Texts longer than any number, bytes that are no characters, random input:
// each gives a value or the parser's own error, quickly.
TEST_F(SeparatorTest, ParsersSurviveAnyText) {
  SetDecimalSeparator(U',');
  const std::string millionOnes(1'000'000, '1');
  CheckRaises([&] { ParseReal(millionOnes); }, Raises<EConvertError>(NotReal(millionOnes)));
  CheckRaises([&] { ParseInteger(millionOnes); }, Raises<EConvertError>(NotInteger(millionOnes)));

  const std::string tinyFraction = "0," + std::string(1'000'000, '0') + "1";
  EXPECT_EQ(Bits(ParseReal(tinyFraction)), Bits(0.0));
  const std::string longZeros = std::string(1'000'000, '0') + "7";
  EXPECT_EQ(Bits(ParseReal(longZeros)), Bits(7.0));
  EXPECT_EQ(ParseInteger(longZeros), 7);
  const std::string hugeFraction = "1," + std::string(6000, '0');  // 10^6000 on the way
  CheckRaises([&] { ParseReal(hugeFraction); }, Raises<EConvertError>(NotReal(hugeFraction)));

  for (const char* raw : {"один", "–1", "1\xC2\xA0" "000", "\xD0", "\xC0\x80", "1\xED\xA0\x80"}) {
    const std::string text = raw;
    SCOPED_TRACE(text);
    CheckRaises([&] { ParseReal(text); }, Raises<EConvertError>(NotReal(text)));
    CheckRaises([&] { ParseInteger(text); }, Raises<EConvertError>(NotInteger(text)));
  }
  for (const std::string& text : {std::string("1\0", 2), std::string("\0" "1", 2), std::string(3, '\0')}) {
    CheckRaises([&] { ParseReal(text); }, Raises<EConvertError>(NotReal(text)));
    CheckRaises([&] { ParseInteger(text); }, Raises<EConvertError>(NotInteger(text)));
  }

  std::mt19937 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 24, '\0');
    for (char& c : text) c = static_cast<char>(random() % 256);
    SetDecimalSeparator(i % 2 ? U',' : U'.');
    try {
      EXPECT_TRUE(std::isfinite(ParseReal(text)));
    } catch (const EConvertError&) {
    } catch (const EOverflow&) {
    }
    try {
      ParseInteger(text);
    } catch (const EConvertError&) {
    }
  }
}

// Random texts over the characters that matter, against a plain reading of
// the syntax: accepted exactly when the syntax holds.
TEST_F(SeparatorTest, ParseRealAcceptsExactlyTheSyntax) {
  SetDecimalSeparator(U',');
  const std::regex syntax("^ *[+-]?([0-9]+(,[0-9]*)?|,[0-9]*)([eE][+-]?([0-9]*))? *$");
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
      EXPECT_FALSE(fits && text.find_first_of("eE") == std::string::npos);  // no exponent, no range to leave
    }
  }
  EXPECT_GT(accepted, 1000);
}

TEST(ParseInteger, AcceptsExactlyTheSyntax) {
  const std::regex decimal("^ *[+-]?[0-9]+$");
  const std::regex hex("^ *(\\$|x|X|0x|0X)([0-9A-Fa-f]+)$");
  const char alphabet[] = " +-0123456789$xXaFg";
  std::mt19937 random(29);
  for (int i = 0; i < 50000; ++i) {
    std::string text(1 + random() % 11, ' ');
    for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
    SCOPED_TRACE(text);
    std::smatch match;
    std::optional<std::int64_t> expected;
    if (std::regex_match(text, match, hex)) {
      const long long v = std::stoll(match[2].str(), nullptr, 16);
      if (v < 0x100000000LL) expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    } else if (std::regex_match(text, decimal)) {
      const long long v = std::stoll(text);
      if (v >= INT32_MIN && v <= INT32_MAX) expected = v;
    }
    try {
      const std::int32_t value = ParseInteger(text);
      ASSERT_TRUE(expected.has_value());
      EXPECT_EQ(value, *expected);
    } catch (const EConvertError&) {
      EXPECT_FALSE(expected.has_value());
    }
  }
}

// ------------------------------------------------------------- FormatGeneral

TEST_F(SeparatorTest, FormatGeneralTable) {
  SetDecimalSeparator(U',');
  struct Row {
    double v;
    const char* p15;
    const char* p6;
  };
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

TEST_F(SeparatorTest, FormatGeneralOnlyTheNextDigitDecides) {
  SetDecimalSeparator(U',');
  // 0.12345 is 0.12345000000000000417...: the fifth digit, 5, rounds up.
  EXPECT_EQ(FormatGeneral(0.12345, 4), "0,1235");
  EXPECT_EQ(FormatGeneral(1.5, 2), "1,5");
  // 0.995 is 0.99499999999999999556: 994999999999999996, the third digit is 4.
  EXPECT_EQ(FormatGeneral(0.995, 2), "0,99");
  EXPECT_EQ(FormatGeneral(9.5, 2), "9,5");
  EXPECT_EQ(FormatGeneral(99.5, 2), "1E2");
  EXPECT_EQ(FormatGeneral(1.0 / 3, 18), "0,333333333333333315");
  EXPECT_EQ(FormatGeneral(0.1, 18), "0,100000000000000006");
}

TEST_F(SeparatorTest, FormatGeneralSeparatorAndSpecialValues) {
  SetDecimalSeparator(U'.');
  EXPECT_EQ(FormatGeneral(2.5, 15), "2.5");
  EXPECT_EQ(FormatGeneral(-1.5e-7, 6), "-1.5E-7");
  SetDecimalSeparator(U'\u066B');
  EXPECT_EQ(FormatGeneral(2.5, 15), "2\u066B5");
  EXPECT_EQ(FormatGeneral(1234567, 6), "1\u066B23457E6");
  EXPECT_EQ(FormatGeneral(HUGE_VAL, 15), "INF");
  EXPECT_EQ(FormatGeneral(-HUGE_VAL, 15), "-INF");
  EXPECT_EQ(FormatGeneral(std::nan(""), 6), "NAN");
}

// Formatting and reading back at 15 digits gives the value within rounding.
TEST_F(SeparatorTest, FormatGeneralReadsBack) {
  SetDecimalSeparator(U',');
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    double v;
    do v = std::bit_cast<double>(random()); while (!std::isfinite(v));
    SCOPED_TRACE(v);
    const std::string text = FormatGeneral(v, 15);
    const double back = ParseReal(text);
    EXPECT_LE(std::fabs(back - v), std::fabs(v) * 1e-14 + 1e-320) << text;
    EXPECT_EQ(FormatGeneral(back, 15), text);
  }
}

// ------------------------------------------------------- decimal separator

TEST_F(SeparatorTest, SeparatorFromSetting) {
  struct Row {
    std::string setting;
    char32_t expected;
  };
  const Row rows[] = {
      {",", U','},         {".", U'.'},         {"\u066B", U'\u066B'}, {"\xE2\x80\xA4", U'\u2024'},
      {"", U'.'},          {",,", U'.'},        {"ab", U'.'},          {std::string("\0", 1), U'.'},
      {"\xD9", U'.'},      {"\xC0\xAC", U'.'},  {"\xED\xA0\x80", U'.'}, {"\xF0\x9F\x98\x80", U'\U0001F600'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    SetDecimalSeparator(U'#');
    SetDecimalSeparatorFromSetting(row.setting);
    EXPECT_EQ(DecimalSeparator(), row.expected);
  }
  SetDecimalSeparator(0);
  EXPECT_EQ(DecimalSeparator(), U'.');
  SetDecimalSeparator(0xD800);
  EXPECT_EQ(DecimalSeparator(), U'.');
}

TEST(DecimalSeparator, FullStopAtStart) {
  // Every test that changes it restores it, so this is the value at start.
  EXPECT_EQ(DecimalSeparator(), U'.');
}

// --------------------------------------------------------- powers of ten

// Exact big integers, just enough to round 10^k to 64 significant bits.
struct BigInt {
  std::vector<std::uint32_t> limbs{1};  // little-endian
  void MultiplyBy10() {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t v = std::uint64_t{limb} * 10 + carry;
      limb = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  int BitLength() const { return static_cast<int>(limbs.size()) * 32 - std::countl_zero(limbs.back()); }
  bool Bit(int i) const { return i >= 0 && (limbs[i / 32] >> (i % 32)) & 1; }
  bool AnyBitBelow(int i) const {
    for (int k = 0; k < i; ++k)
      if (Bit(k)) return true;
    return false;
  }
};

TEST(NearestPowerOfTen, EveryTableValueIsCorrectlyRounded) {
  std::vector<int> wanted;
  for (int k = 0; k < 32; ++k) wanted.push_back(k);
  for (int k = 1; k < 16; ++k) wanted.push_back(32 * k);
  for (int k = 1; k < 10; ++k) wanted.push_back(512 * k);
  BigInt power;
  int k = 0;
  for (int target : wanted) {
    for (; k < target; ++k) power.MultiplyBy10();
    SCOPED_TRACE(target);
    const int length = power.BitLength();
    std::uint64_t significand = 0;
    for (int i = 0; i < 64; ++i) significand = (significand << 1) | power.Bit(length - 1 - i);
    int exponent = length - 64;
    const bool half = power.Bit(length - 65);
    const bool rest = power.AnyBitBelow(length - 65);
    if (half && (rest || (significand & 1))) {
      if (++significand == 0) {
        significand = 1ull << 63;
        ++exponent;
      }
    }
    const Extended expected = ExtendedFromBits(static_cast<std::uint16_t>(0x3FFF + 63 + exponent), significand);
    EXPECT_EQ(NearestPowerOfTen(target), expected);
  }
  CheckRaises([] { NearestPowerOfTen(33); }, Raises<EInvalidOp>(kInvalidOp));
  CheckRaises([] { NearestPowerOfTen(5120); }, Raises<EInvalidOp>(kInvalidOp));
}

TEST(ScaleByPowerOfTen, StepsInOrder) {
  const Extended v = 3;
  EXPECT_EQ(ScaleByPowerOfTen(v, 0), v);
  EXPECT_EQ(ScaleByPowerOfTen(v, 5), v * 1e5);
  EXPECT_EQ(ScaleByPowerOfTen(v, 4999), ((v * NearestPowerOfTen(7)) * NearestPowerOfTen(416)) * NearestPowerOfTen(4608));
  EXPECT_EQ(ScaleByPowerOfTen(v, -4999), ((v / NearestPowerOfTen(7)) / NearestPowerOfTen(416)) / NearestPowerOfTen(4608));
  EXPECT_EQ(ScaleByPowerOfTen(v, -544), (v / NearestPowerOfTen(32)) / NearestPowerOfTen(512));
  EXPECT_GT(ScaleByPowerOfTen(v, -4940), 0);  // still above the least subnormal
  EXPECT_EQ(ScaleByPowerOfTen(v, -5120), 0);
}

}  // namespace
