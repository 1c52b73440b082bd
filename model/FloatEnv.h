#pragma once
// The arithmetic of the program: the Extended type, the floating-point
// environment, storing as a double, the checked division and the rounding
// to pixels.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "model/SoftExtended.h"

// The hardware type where long double is the x87 format, the software type
// everywhere else (and on x86 too when POLYPLOT_SOFT_EXTENDED is set).
#if !defined(POLYPLOT_SOFT_EXTENDED) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define POLYPLOT_HARDWARE_EXTENDED 1
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the 80-bit format with a 64-bit significand");
#else
#define POLYPLOT_HARDWARE_EXTENDED 0
using Extended = SoftExtended;
#endif

// The same helpers for both types: the bits in the x87 memory layout, |v|,
// and whether v is finite.
#if POLYPLOT_HARDWARE_EXTENDED
inline Extended ExtendedFromBits(std::uint16_t signExponent, std::uint64_t significand) {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &signExponent, 2);
  Extended v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}
inline std::uint16_t SignExponentOf(Extended v) {
  std::uint16_t se;
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  return se;
}
inline std::uint64_t SignificandOf(Extended v) {
  std::uint64_t sig;
  std::memcpy(&sig, &v, 8);
  return sig;
}
inline Extended Abs(Extended v) { return std::fabs(v); }
#else
constexpr Extended ExtendedFromBits(std::uint16_t signExponent, std::uint64_t significand) {
  return SoftExtended::FromBits(signExponent, significand);
}
constexpr std::uint16_t SignExponentOf(Extended v) { return v.SignExponent(); }
constexpr std::uint64_t SignificandOf(Extended v) { return v.Significand(); }
#endif
inline bool IsFinite(Extended v) { return (SignExponentOf(v) & 0x7FFF) != 0x7FFF; }

// Round to nearest with ties to even, 64-bit precision, no traps, subnormals
// kept (no flush to zero). Called first thing at start-up.
void SetupFloatingPoint();

// v to the nearest integer, ties to even, as the x87 integer store: INT64_MIN
// for anything out of range or NaN (and for -2^63 itself).
inline std::int64_t StoreInt64(Extended v) {
#if POLYPLOT_HARDWARE_EXTENDED
  // The integer store rounds in the unit's own mode, to nearest with ties to
  // even (set at start-up).
  std::int64_t r;
  asm("fistpll %0" : "=m"(r) : "t"(v) : "st");
  return r;
#else
  return v.RoundToInt64();
#endif
}

// v to the nearest integer, ties to even; EInvalidOp outside the 64-bit range.
std::int64_t RoundNearestEvenChecked(Extended v);
// Inline: two roundings per point sit in the inner loop of every pass. Only
// INT64_MIN needs the checked path.
inline std::int64_t RoundNearestEven(Extended v) {
  const std::int64_t r = StoreInt64(v);
  if (r != INT64_MIN) [[likely]] return r;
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
