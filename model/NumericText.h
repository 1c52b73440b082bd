#pragma once
// Numeric conventions: the floating-point environment, rounding to pixels,
// and the conversions between numbers and text.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the 80-bit format with a 64-bit significand");

// Round to nearest with ties to even, 64-bit precision, no traps, subnormals
// kept (no flush to zero). Called first thing at start-up.
void SetupFloatingPoint();

// v to the nearest integer, ties to even; EInvalidOp outside the 64-bit range.
std::int64_t RoundNearestEvenChecked(Extended v);
// Inline: two roundings per point sit in the inner loop of every pass.
inline std::int64_t RoundNearestEven(Extended v) {
#if defined(__x86_64__) || defined(__i386__)
  // The x87 integer store rounds in its own mode, to nearest with ties to
  // even (set at start-up), and writes INT64_MIN for anything out of range
  // or NaN; only that value needs the checked path.
  std::int64_t r;
  asm("fistpll %0" : "=m"(r) : "t"(v) : "st");
  if (r != INT64_MIN) [[likely]] return r;
#endif
  return RoundNearestEvenChecked(v);
}

[[noreturn]] void ThrowOverflow();

// v rounded to double; EOverflow where the result is not finite. Inline: it
// sits in the inner loop of every drawing pass.
inline double StoreDouble(Extended v) {
  const double d = static_cast<double>(v);
  if (!std::isfinite(d)) [[unlikely]] ThrowOverflow();
  return d;
}

// a / b in Extended: EZeroDivide for x/0, EInvalidOp for 0/0.
Extended CheckedDivide(Extended a, Extended b);

// Text to number. EConvertError with the whole text in its message.
std::int32_t ParseInteger(const std::string& text);
double ParseReal(const std::string& text);  // may also raise EOverflow

// Number to text with `precision` significant digits (2..18).
std::string FormatGeneral(double v, int precision);

// The decimal separator for ParseReal and FormatGeneral; "." at start. A value
// that is no Unicode scalar value, or NUL, sets ".".
char32_t DecimalSeparator();
void SetDecimalSeparator(char32_t separator);
// The separator from a locale's setting (UTF-8): its one character, else ".".
void SetDecimalSeparatorFromSetting(const std::string& setting);

// The Extended value nearest to 10^k, for the k that decimal scaling uses:
// 0..31, 32·(0..15) and 512·(0..9). EInvalidOp for any other k.
Extended NearestPowerOfTen(int k);

// v·10^n for n > 0, v/10^-n for n < 0, in up to three rounded steps:
// 10^(|n| mod 32), then 10^(32·((|n| div 32) mod 16)), then 10^(512·(|n| div 512)),
// each step skipped when its power is 1. 0 for n <= -5120. Used by ParseReal
// and FormatGeneral, so that text and numbers scale alike.
Extended ScaleByPowerOfTen(Extended v, int n);
