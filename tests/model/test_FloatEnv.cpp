// The floating-point environment and the conversions of Extended results:
// storing as a double, the checked division, the rounding to integers.
#include "model/FloatEnv.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "model/Errors.h"
#include "tests/model/ModelTestSupport.h"

namespace {

const std::string kInvalidOp = "Invalid floating point operation";
const std::string kOverflow = "Floating point overflow";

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

TEST(SetupFloatingPointTest, RestoresNearestFullPrecisionMaskedNoFlushing) {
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

TEST(CheckedDivideTest, RaisesForZeroDivisor) {
  const std::string kZeroDivide = "Floating point division by zero";
  struct Row {
    Extended a, b;
    Extended expected;
    ExpectedError error;
  };
  const Row rows[] = {
      {1, 4, 0.25, {}},
      {-1, 3, Extended(-1) / 3, {}},
      {3, 0, 0, Raises<EZeroDivide>(kZeroDivide)},
      {-3, -0.0, 0, Raises<EZeroDivide>(kZeroDivide)},
      {0, 0, 0, Raises<EInvalidOp>(kInvalidOp)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << static_cast<double>(row.a) << " / " << static_cast<double>(row.b));
    Extended got = 0;
    if (CheckRaises([&] { got = CheckedDivide(row.a, row.b); }, row.error)) {
      EXPECT_EQ(got, row.expected);
    }
  }
}

TEST(StoreDoubleTest, OverflowOfTheDoubleRange) {
  struct Row {
    const char* what;
    Extended v;
    double expected;  // when no error
    ExpectedError error;
  };
  const Row rows[] = {
      {"the largest double", static_cast<Extended>(DBL_MAX), DBL_MAX, {}},
      {"twice it", static_cast<Extended>(DBL_MAX) * 2, 0, Raises<EOverflow>(kOverflow)},
      {"-10^309", -Extended(1e308) * 10, 0, Raises<EOverflow>(kOverflow)},
      {"underflow is silent", Extended(1e-300) * 1e-30, 0.0, {}},
      {"and keeps the sign", Extended(-1e-300) * 1e-30, -0.0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    double got = 0;
    if (CheckRaises([&] { got = StoreDouble(row.v); }, row.error)) {
      EXPECT_EQ(Bits(got), Bits(row.expected));
    }
  }
}

TEST(RoundNearestEvenTest, TiesGoToEven) {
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
      // Beyond 32 bits the whole value comes back.
      {0x1p31, 0x80000000},
      {Extended(0x1p32) + 5, 0x100000005},
      // A double times an integer, formed in Extended: 1.5000000000000000833.
      {static_cast<Extended>(0.1) * 15, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<double>(row.v));
    EXPECT_EQ(RoundNearestEven(row.v), row.expected);
  }
}

TEST(RoundNearestEvenTest, OutsideThe64BitRangeIsInvalid) {
  const Extended rows[] = {1e19, -1e19, 0x1p63, Extended(0x1p63) - 0.5, Extended(-0x1p63) - 1,
                           HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN()};
  for (Extended v : rows) {
    SCOPED_TRACE(static_cast<double>(v));
    CheckRaises([v] { RoundNearestEven(v); }, Raises<EInvalidOp>(kInvalidOp));
  }
}

}  // namespace
