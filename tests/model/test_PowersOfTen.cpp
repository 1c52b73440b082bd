// The powers of ten of decimal scaling against the exact reference: each
// table value is 10^k rounded once to 64 bits, and scaling rounds at each of
// its steps.
#include "model/PowersOfTen.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/Errors.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/ExactReference.h"

namespace {

const std::string kInvalidOp = "Invalid floating point operation";

constexpr int kBias = 16383;

std::string Hex(std::uint16_t signExponent, std::uint64_t significand) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, signExponent, significand);
  return text;
}

// An Extended value's bits, sign and exponent first.
std::string BitsOf(Extended v) { return Hex(SignExponentOf(v), SignificandOf(v)); }

// The bits of a nonzero reference value of at most 64 significant bits, in
// the normal range of Extended.
std::string BitsOf(const ref::TExact& v) {
  const int length = v.mag.BitLength();
  const std::uint64_t significand = v.mag.Low64() << (64 - length);
  const int biased = v.exp + length - 1 + kBias;
  return Hex(static_cast<std::uint16_t>((v.negative ? 0x8000 : 0) | biased), significand);
}

// A finite Extended value, exactly.
ref::TExact ExactOf(Extended v) {
  ref::TExact e;
  const std::uint16_t se = SignExponentOf(v);
  const int biased = se & 0x7FFF;
  e.negative = (se & 0x8000) != 0;
  e.mag = ref::TBigUint(SignificandOf(v));
  e.exp = (biased == 0 ? 1 : biased) - kBias - 63;
  if (e.mag.IsZero()) e.negative = false;
  return e;
}

// 10^k exactly.
ref::TExact ExactPowerOfTen(int k) {
  ref::TExact p = ref::TExact::FromInt(1);
  const ref::TExact ten = ref::TExact::FromInt(10);
  for (int i = 0; i < k; ++i) p = p * ten;
  return p;
}

TEST(NearestPowerOfTenTest, EveryTableValueIsCorrectlyRounded) {
  std::vector<int> wanted;
  for (int k = 0; k < 32; ++k) wanted.push_back(k);
  for (int k = 1; k < 16; ++k) wanted.push_back(32 * k);
  for (int k = 1; k < 10; ++k) wanted.push_back(512 * k);
  ref::TExact power = ref::TExact::FromInt(1);
  const ref::TExact ten = ref::TExact::FromInt(10);
  int k = 0;
  for (int target : wanted) {
    for (; k < target; ++k) power = power * ten;
    SCOPED_TRACE(target);
    EXPECT_EQ(BitsOf(NearestPowerOfTen(target)), BitsOf(ref::Extended(power)));
  }
}

TEST(NearestPowerOfTenTest, OtherPowersAreInvalid) {
  for (int k : {-1, 33, 63, 544, 5120}) {
    SCOPED_TRACE(k);
    CheckRaises([k] { NearestPowerOfTen(k); }, Raises<EInvalidOp>(kInvalidOp));
  }
}

// v·10^n as its three steps with the reference's rounding: 10^(|n| mod 32),
// 10^(32·((|n| div 32) mod 16)), 10^(512·(|n| div 512)), each power rounded
// to 64 bits and each product or quotient too; a power of 1 is no step.
ref::TExact ScaledByTheSteps(ref::TExact v, int n) {
  const int m = n < 0 ? -n : n;
  for (int k : {m % 32, 32 * ((m / 32) % 16), 512 * (m / 512)}) {
    if (k == 0) continue;
    const ref::TExact p = ref::Extended(ExactPowerOfTen(k));
    v = n > 0 ? ref::Extended(v * p) : ref::ExtendedQuotient(v, p);
  }
  return v;
}

TEST(ScaleByPowerOfTenTest, RoundsAtEachStepInOrder) {
  const Extended values[] = {3, Extended(0.1), Extended(-1.2345678901234567), Extended(7e-3) / 3};
  const int powers[] = {1, 5, 31, 32, 37, 300, 544, 1000, 4900, -1, -37, -300, -544, -1000, -4900};
  for (Extended v : values) {
    for (int n : powers) {
      SCOPED_TRACE(::testing::Message() << BitsOf(v) << " by 10^" << n);
      EXPECT_EQ(BitsOf(ScaleByPowerOfTen(v, n)), BitsOf(ScaledByTheSteps(ExactOf(v), n)));
    }
  }
}

// Where the reference's exponent range ends: the subnormals of Extended.
TEST(ScaleByPowerOfTenTest, ZeroPowerAndTheFarEnds) {
  const Extended v = 3;
  EXPECT_EQ(BitsOf(ScaleByPowerOfTen(v, 0)), BitsOf(v));
  EXPECT_FALSE(IsFinite(ScaleByPowerOfTen(v, 4999)));
  EXPECT_GT(ScaleByPowerOfTen(v, -4940), 0);  // still above the least subnormal
  EXPECT_EQ(BitsOf(ScaleByPowerOfTen(v, -5120)), BitsOf(Extended(0)));
}

}  // namespace
