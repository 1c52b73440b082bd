#pragma once
// Doubles compared bit for bit, and printed in failure messages with their
// bits beside the decimal: 0.001 [0x3f50624dd2f1a9fc].
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

// The shortest decimal that reads back as v, then the bits in hex. Never
// the C locale: the program's tests run under comma locales.
inline std::string DescribeDouble(double v) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  char bits[24];
  std::snprintf(bits, sizeof bits, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
  return std::string(text, end) + " [0x" + bits + "]";
}

// A double that compares by its bits: -0 differs from 0, and a NaN equals
// itself. EXPECT_EQ(Bits(got), Bits(want)) prints both sides in full.
struct TBits {
  double Value;
  bool operator==(const TBits& o) const {
    return std::bit_cast<std::uint64_t>(Value) == std::bit_cast<std::uint64_t>(o.Value);
  }
};
inline TBits Bits(double v) { return TBits{v}; }
inline void PrintTo(const TBits& b, std::ostream* os) { *os << DescribeDouble(b.Value); }
