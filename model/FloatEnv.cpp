#include "model/FloatEnv.h"

#include <cfenv>

#include "model/Errors.h"

void SetupFloatingPoint() {
#if defined(__x86_64__) || defined(__i386__)
  // x87: all exceptions masked, 64-bit significand, round to nearest.
  const std::uint16_t x87 = 0x037F;
  // SSE: all exceptions masked, round to nearest, no flush-to-zero, no
  // denormals-are-zero, no flag left standing.
  const std::uint32_t mxcsr = 0x1F80;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(x87));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
#else
  std::fesetround(FE_TONEAREST);
#endif
  std::feclearexcept(FE_ALL_EXCEPT);
}

std::int64_t RoundNearestEvenChecked(Extended v) {
  // The store answers INT64_MIN for everything it cannot hold; of the values
  // in range only -2^63 and -2^63 + 0.5 (a tie going to the even -2^63) give it.
  const Extended least = -0x1p63;
  if (v >= least && v <= least + 0.5) return INT64_MIN;
  const std::int64_t r = StoreInt64(v);
  if (r == INT64_MIN) throw EInvalidOp();  // NaN too
  return r;
}

void ThrowOverflow() { throw EOverflow(); }

Extended CheckedDivide(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  return a / b;
}
