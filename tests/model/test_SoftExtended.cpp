// SoftExtended against the x87 unit, operation by operation, bit for bit:
// random bit patterns, and operands drawn where such code goes wrong (zeros,
// subnormals, thresholds of overflow and underflow, ties at 64 bits,
// cancellation, long remainders, integer and double conversion edges).
//
// POLYPLOT_SOFT_PAIRS sets the operand pairs per operation and seed,
// POLYPLOT_SOFT_SEEDS the seeds (comma-separated); the long run sets both.
#include "model/SoftExtended.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Soft = SoftExtended;
static_assert(std::numeric_limits<long double>::digits == 64, "the reference is the x87 format");

constexpr int kBias = 16383;
constexpr int kTop = 0x7FFE;  // greatest finite biased exponent
constexpr std::uint64_t kInt = 1ull << 63;

// ------------------------------------------------------------ the reference

long double Hard(Soft v) {
  long double h = 0;
  const std::uint64_t sig = v.Significand();
  const std::uint16_t se = v.SignExponent();
  std::memcpy(&h, &sig, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&h) + 8, &se, 2);
  return h;
}

Soft FromHard(long double h) {
  std::uint64_t sig;
  std::uint16_t se;
  std::memcpy(&sig, &h, 8);
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&h) + 8, 2);
  return Soft::FromBits(se, sig);
}

std::int64_t HardRound(long double v) {
  std::int64_t r;
  asm("fistpll %0" : "=m"(r) : "t"(v) : "st");
  return r;
}

bool Same(Soft a, Soft b) { return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand(); }
bool NotFinite(Soft v) { return (v.SignExponent() & 0x7FFF) == 0x7FFF; }

std::string Hex(Soft v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04X:%016" PRIX64, v.SignExponent(), v.Significand());
  return buf;
}
std::string Hex(double v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016" PRIX64, std::bit_cast<std::uint64_t>(v));
  return buf;
}

// ----------------------------------------------------------- the operands

struct Rng {
  explicit Rng(std::uint64_t seed) : g(seed) {}
  std::uint64_t operator()() { return g(); }
  std::uint64_t Below(std::uint64_t n) { return g() % n; }
  int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<std::uint64_t>(hi - lo + 1))); }
  bool Coin() { return (g() & 1) != 0; }
  std::mt19937_64 g;
};

// A valid encoding: the integer bit set exactly where the exponent is not 0.
Soft Make(bool negative, int biased, std::uint64_t sig) {
  if (biased < 0) biased = 0;
  if (biased > 0x7FFF) biased = 0x7FFF;
  sig = biased == 0 ? sig & ~kInt : sig | kInt;
  return Soft::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), sig);
}

// An odd integer of exactly `bits` bits, moved to the top of the significand.
std::uint64_t ShortSig(Rng& r, int bits) {
  if (bits >= 64) return r() | kInt | 1;
  const std::uint64_t v = (r() & ((1ull << bits) - 1)) | (1ull << (bits - 1)) | 1;
  return v << (64 - bits);
}

std::uint64_t RandomSig(Rng& r) {
  switch (r.Below(5)) {
    case 0: return ShortSig(r, r.Between(1, 64));
    case 1: return ~0ull - r.Below(4096);  // next to the carry into the exponent
    case 2: return kInt + r.Below(4096);
    default: return r() | kInt;
  }
}

Soft Finite(Rng& r, int biased) { return Make(r.Coin(), biased < 0 ? 0 : (biased > kTop ? kTop : biased), RandomSig(r)); }

Soft Subnormal(Rng& r) { return Make(r.Coin(), 0, RandomSig(r) >> r.Between(1, 63)); }

Soft Pattern(Rng& r) {
  const auto se = static_cast<std::uint16_t>(r());
  return Make((se & 0x8000) != 0, se & 0x7FFF, r());
}

Soft Nan(Rng& r, bool quiet) {
  std::uint64_t payload = r() >> r.Between(1, 63);
  if (payload == 0) payload = 1;
  payload &= (1ull << 62) - 1;
  if (payload == 0) payload = 1;
  return Make(r.Coin(), 0x7FFF, kInt | (quiet ? 1ull << 62 : 0) | payload);
}

Soft Special(Rng& r) {
  switch (r.Below(14)) {
    case 0: return Make(r.Coin(), 0, 0);
    case 1: return Make(r.Coin(), 0x7FFF, kInt);
    case 2: return Soft::FromBits(0xFFFF, 0xC000000000000000);
    case 3: return Nan(r, true);
    case 4: return Nan(r, false);
    case 5: return Make(r.Coin(), 0, 1);                 // least subnormal
    case 6: return Make(r.Coin(), 0, ~kInt);             // greatest subnormal
    case 7: return Make(r.Coin(), 1, kInt);              // least normal
    case 8: return Make(r.Coin(), kTop, ~0ull);          // greatest finite
    case 9: return Make(r.Coin(), kBias, kInt);          // 1
    case 10: return Subnormal(r);
    case 11: return Make(r.Coin(), r.Between(1, 3), RandomSig(r));
    case 12: return Make(r.Coin(), r.Between(kTop - 2, kTop), RandomSig(r));
    default: return Pattern(r);
  }
}

int Exponent(Soft v) { return v.SignExponent() & 0x7FFF; }

// ------------------------------------------------------------ the harness

struct Tally {
  std::uint64_t cases = 0;
  std::uint64_t notFinite = 0;  // reference results that are not finite
  std::uint64_t mismatches = 0;
  std::vector<std::string> samples;

  void Check(bool same, bool notFiniteResult, const std::function<std::string()>& what) {
    ++cases;
    if (notFiniteResult) ++notFinite;
    if (same) return;
    if (++mismatches <= 8) samples.push_back(what());
  }
  void Merge(const Tally& o) {
    cases += o.cases;
    notFinite += o.notFinite;
    mismatches += o.mismatches;
    for (const auto& s : o.samples)
      if (samples.size() < 8) samples.push_back(s);
  }
};

std::uint64_t PairsPerSeed() {
  const char* v = std::getenv("POLYPLOT_SOFT_PAIRS");
  return v != nullptr ? std::strtoull(v, nullptr, 10) : 1000000;
}

std::vector<std::uint64_t> Seeds() {
  std::vector<std::uint64_t> seeds;
  if (const char* v = std::getenv("POLYPLOT_SOFT_SEEDS")) {
    std::stringstream in(v);
    std::string item;
    while (std::getline(in, item, ',')) seeds.push_back(std::strtoull(item.c_str(), nullptr, 0));
  } else {
    seeds = {1, 20261222, 0x9E3779B97F4A7C15ull};
    seeds.push_back(std::random_device{}());  // a new one each run, printed
  }
  return seeds;
}

// Fails the test if a run takes longer than its share of time: a hang in the
// soft code would otherwise wait for the test driver's timeout.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) : thread_([this, limit] {
      const auto end = std::chrono::steady_clock::now() + limit;
      while (!done_.load()) {
        if (std::chrono::steady_clock::now() > end) {
          std::fprintf(stderr, "SoftExtended differential test: watchdog expired\n");
          std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }) {}
  ~Watchdog() {
    done_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Runs body(rng, tally) `pairs` times per seed, the seeds on up to four threads.
void RunPairs(const char* name, const std::function<void(Rng&, Tally&)>& body) {
  const std::uint64_t pairs = PairsPerSeed();
  const std::vector<std::uint64_t> seeds = Seeds();
  std::vector<Tally> tallies(seeds.size());
  const Watchdog watchdog(std::chrono::seconds(120 + pairs * seeds.size() / 200000));
  for (std::size_t first = 0; first < seeds.size(); first += 4) {
    std::vector<std::thread> threads;
    for (std::size_t i = first; i < seeds.size() && i < first + 4; ++i) {
      threads.emplace_back([&, i] {
        Rng rng(seeds[i] ^ std::hash<std::string>{}(name));
        for (std::uint64_t k = 0; k < pairs; ++k) body(rng, tallies[i]);
      });
    }
    for (auto& t : threads) t.join();
  }
  Tally all;
  std::string seedList;
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    all.Merge(tallies[i]);
    seedList += (i ? "," : "") + std::to_string(seeds[i]);
  }
  std::printf("%-10s seeds %s: %" PRIu64 " cases, %" PRIu64 " not finite, %" PRIu64 " differ\n", name,
              seedList.c_str(), all.cases, all.notFinite, all.mismatches);
  std::fflush(stdout);
  EXPECT_EQ(all.mismatches, 0u) << name << " (POLYPLOT_SOFT_SEEDS=" << seedList << ")";
  for (const auto& s : all.samples) ADD_FAILURE() << name << ": " << s;
}

void CheckBinary(Tally& t, const char* op, Soft a, Soft b, Soft soft, long double hard) {
  const Soft ref = FromHard(hard);
  t.Check(Same(soft, ref), NotFinite(ref), [&] {
    return Hex(a) + " " + op + " " + Hex(b) + ": soft " + Hex(soft) + ", x87 " + Hex(ref);
  });
}

// ------------------------------------------------------- operand pairings

// The operand with itself or its negation: x - x, NaNs of equal significand.
std::pair<Soft, Soft> Twins(Rng& r) {
  const Soft a = r.Coin() ? Special(r) : Pattern(r);
  return {a, r.Coin() ? a : -a};
}

std::pair<Soft, Soft> SumOperands(Rng& r) {
  switch (r.Below(9)) {
    case 8: return Twins(r);
    case 0: return {Pattern(r), Pattern(r)};
    case 1: {  // exponents close together, either sign: alignment and cancellation
      const int e = r.Between(1, kTop);
      return {Finite(r, e), Finite(r, e + r.Between(-70, 70))};
    }
    case 2: {  // the same value but for the last bits, opposite signs: deep cancellation
      const Soft a = Finite(r, r.Between(1, kTop));
      const std::uint64_t flip = r() & ((1ull << r.Between(0, 63)) - 1) & ~kInt;
      const int e = Exponent(a) + r.Between(-1, 1);
      return {a, Make(!((a.SignExponent() & 0x8000) != 0), e, a.Significand() ^ flip)};
    }
    case 3: {  // the smaller operand at half an ulp of the larger and next to it: ties
      const int e = r.Between(66, kTop);
      const Soft a = Make(r.Coin(), e, r.Coin() ? ShortSig(r, r.Between(1, 64)) : r() | kInt);
      const std::uint64_t sb = r.Coin() ? kInt : ShortSig(r, r.Between(1, 8));
      return {a, Make(r.Coin(), e - 64 + r.Between(-2, 1), sb)};
    }
    case 4: return {Finite(r, r.Between(0, 70)), Finite(r, r.Between(0, 70))};  // subnormals and the boundary
    case 5: {  // next to the overflow threshold
      const bool neg = r.Coin();
      return {Make(neg, r.Between(kTop - 2, kTop), ~0ull - r.Below(64)),
              Make(r.Below(8) == 0 ? !neg : neg, r.Between(kTop - 70, kTop), RandomSig(r))};
    }
    case 6: return {Special(r), r.Coin() ? Special(r) : Pattern(r)};
    default: return {Pattern(r), Special(r)};
  }
}

std::pair<Soft, Soft> ProductOperands(Rng& r) {
  switch (r.Below(10)) {
    case 8: return Twins(r);
    case 9: {  // all ones times a power of two, just below the least normal: rounds up to it or not
      const int ea = r.Between(1, kTop);
      return {Make(r.Coin(), ea, ~0ull - r.Below(16)), Make(r.Coin(), kBias - ea - r.Between(0, 2), kInt)};
    }
    case 0: return {Pattern(r), Pattern(r)};
    case 1: {  // exponent sum next to the overflow threshold
      const int ea = r.Between(kBias, kTop);
      return {Finite(r, ea), Finite(r, kTop + kBias - ea + r.Between(-2, 2))};
    }
    case 2: {  // exponent sum in and around the subnormal range
      const int ea = r.Between(1, kBias);
      return {Finite(r, ea), Finite(r, kBias - ea + r.Between(-70, 3))};
    }
    case 3: {  // short odd significands whose product has 63 to 66 bits: exact results and ties
      const int k = r.Between(1, 63), m = r.Between(63, 66) - k;
      const int ea = r.Coin() ? r.Between(kBias - 100, kBias + 100) : r.Between(1, kBias);
      const int eb = r.Coin() ? r.Between(kBias - 100, kBias + 100) : kBias - ea + r.Between(-66, 2);
      return {Make(r.Coin(), ea, ShortSig(r, k)), Make(r.Coin(), eb, ShortSig(r, m < 1 ? 1 : m))};
    }
    case 4: return {Subnormal(r), Finite(r, r.Coin() ? r.Between(kBias, kTop) : r.Between(1, kTop))};
    case 5: return {Finite(r, r.Between(kBias - 200, kBias + 200)), Finite(r, r.Between(kBias - 200, kBias + 200))};
    case 6: return {Special(r), r.Coin() ? Special(r) : Pattern(r)};
    default: return {Pattern(r), Special(r)};
  }
}

// For an odd b, the a whose quotient a/b has the fraction of exactly half an
// ulp and a little more (remainder (b+1)/2 at the rounding bit): only the
// last remainder tells it from a tie.
Soft HalfAndAlittle(Rng& r, std::uint64_t b, int eb) {
  using u128 = unsigned __int128;
  const std::uint64_t half = b / 2 + 1;  // the inverse of 2 modulo b
  std::uint64_t power = 1;
  const bool above = r.Coin();  // a >= b, or a < b
  for (int i = 0; i < (above ? 64 : 65); ++i) power = static_cast<std::uint64_t>(static_cast<u128>(power) * half % b);
  std::uint64_t a = power;
  if (above) a = a + b < a ? a : a + b;
  return Make(r.Coin(), eb + r.Between(-1, 1), a);
}

std::pair<Soft, Soft> QuotientOperands(Rng& r) {
  switch (r.Below(12)) {
    case 9: return Twins(r);
    case 10: {  // all ones by a power of two, just below the least normal
      const int ea = r.Between(1, 100);
      return {Make(r.Coin(), ea, ~0ull - r.Below(16)), Make(r.Coin(), kBias + ea - r.Between(-2, 0), kInt)};
    }
    case 11: {
      const std::uint64_t b = r() | kInt | (1ull << 62) | 1;
      const int eb = r.Between(kBias - 100, kBias + 100);
      return {HalfAndAlittle(r, b, eb), Make(r.Coin(), eb, b)};
    }
    case 0: return {Pattern(r), Pattern(r)};
    case 1: {  // quotient next to the overflow threshold
      const int ea = r.Between(kBias, kTop);
      return {Finite(r, ea), Finite(r, ea - kTop + kBias + r.Between(-2, 2))};
    }
    case 2: {  // quotient in and around the subnormal range
      const int ea = r.Between(1, kBias);
      return {Finite(r, ea), Finite(r, ea + kBias + r.Between(-2, 70))};
    }
    case 3: {  // exact quotients: a = b·c with short odd significands
      const int k = r.Between(1, 32), m = r.Between(1, 64 - k);
      const std::uint64_t bi = ShortSig(r, k) >> (64 - k), ci = ShortSig(r, m) >> (64 - m);
      const std::uint64_t ai = bi * ci;
      const int la = 64 - std::countl_zero(ai);
      const int ea = r.Between(kBias - 100, kBias + 100);
      return {Make(r.Coin(), ea, ai << (64 - la)), Make(r.Coin(), ea - r.Between(-2, 2), bi << (64 - k))};
    }
    case 4: {  // by powers of two into the subnormal range: ties there
      const int ea = r.Between(1, 100);
      return {Finite(r, ea), Make(r.Coin(), kBias + r.Between(0, 70), kInt)};
    }
    case 5: {  // full significands close to each other: long remainders
      const std::uint64_t s = r() | kInt;
      const int e = r.Between(kBias - 100, kBias + 100);
      return {Make(r.Coin(), e, s), Make(r.Coin(), e + r.Between(-1, 1), s + r.Below(3) - 1 - r.Below(2) * r())};
    }
    case 6: return {Finite(r, r.Between(kBias - 300, kBias + 300)), Finite(r, r.Between(kBias - 300, kBias + 300))};
    case 7: return {Special(r), r.Coin() ? Special(r) : Pattern(r)};
    default: return {r.Coin() ? Subnormal(r) : Pattern(r), Special(r)};
  }
}

std::pair<Soft, Soft> ComparisonOperands(Rng& r) {
  switch (r.Below(6)) {
    case 0: return {Pattern(r), Pattern(r)};
    case 1: {
      const Soft a = r.Coin() ? Pattern(r) : Special(r);
      return {a, r.Coin() ? a : -a};
    }
    case 2: {  // neighbours
      const Soft a = Finite(r, r.Between(0, kTop));
      return {a, Make((a.SignExponent() & 0x8000) != 0, Exponent(a), a.Significand() + r.Below(3) - 1)};
    }
    case 3: return {Make(r.Coin(), 0, 0), Make(r.Coin(), 0, r.Below(3))};
    case 4: return {Special(r), Special(r)};
    default: {
      const int e = r.Between(0, kTop);
      return {Finite(r, e), Finite(r, e + r.Between(-1, 1))};
    }
  }
}

// Values next to the double format's edges and ties.
Soft ToDoubleOperand(Rng& r) {
  const int lowest = kBias - 1022 - 53;  // below this everything rounds to zero
  switch (r.Below(8)) {
    case 0: return Pattern(r);
    case 1: return Finite(r, r.Between(lowest - 20, kBias + 1024));
    case 2: {  // ties in the normal range
      const std::uint64_t low = 0x400 + r.Below(3) - 1;
      return Make(r.Coin(), r.Between(kBias - 1022, kBias + 1023), ((r() | kInt) & ~0x7FFull) | low);
    }
    case 3: {  // ties among the double subnormals
      const int e = r.Between(-1076, -1023);  // unbiased
      const int s = -1011 - e;                 // bits that are dropped: 12..65
      std::uint64_t sig = r() | kInt;
      if (s <= 64) {
        const std::uint64_t keepMask = s == 64 ? 0 : ~0ull << s;
        sig = (sig & keepMask) | (1ull << (s - 1));
        if (r.Below(4) == 0) sig += r.Below(3) - 1;
        sig |= kInt;
      }
      return Make(r.Coin(), e + kBias, sig);
    }
    case 4: return Make(r.Coin(), kBias + 1023 + r.Between(0, 1), ~0ull - r.Below(0x800));  // overflow threshold
    case 5: return Make(r.Coin(), kBias - 1022 - r.Between(0, 1), ~0ull - r.Below(0x1000));  // to the least normal
    case 6: return Special(r);
    default: return Make(r.Coin(), kBias + r.Between(-1100, 1100), r() | kInt);
  }
}

Soft ToInt64Operand(Rng& r) {
  switch (r.Below(7)) {
    case 0: return Pattern(r);
    case 1: return Finite(r, kBias + r.Between(-3, 66));
    case 2: {  // exactly halfway between two integers
      const int e = r.Between(-1, 62);
      const std::uint64_t whole = e == -1 ? 0 : (r() | kInt) & (~0ull << (63 - e));
      return Make(r.Coin(), kBias + e, whole | (1ull << (62 - e)));
    }
    case 3: {  // around +-2^63
      const std::uint64_t sig = r.Coin() ? kInt + r.Below(3) : ~0ull - r.Below(3);
      return Make(r.Coin(), kBias + r.Between(62, 64), sig);
    }
    case 4: {  // around +-0.5 and +-1.5
      const std::uint64_t sig = kInt + r.Below(3) - (r.Coin() ? 1 : 0);
      return Make(r.Coin(), kBias + r.Between(-2, 0), sig | kInt);
    }
    case 5: return Special(r);
    default: return Finite(r, kBias + r.Between(-70, 70));
  }
}

double FromDoubleOperand(Rng& r) {
  switch (r.Below(5)) {
    case 0: return std::bit_cast<double>(r() & 0x800FFFFFFFFFFFFFull);  // subnormal or zero
    case 1: return std::bit_cast<double>((r() & 0x800FFFFFFFFFFFFFull) | 0x7FF0000000000000ull);  // inf, NaNs
    case 2: return std::bit_cast<double>(r() & (r.Coin() ? 0x80000000000000FFull : 0x8000000000000000ull));
    default: return std::bit_cast<double>(r());
  }
}

std::int64_t IntegerOperand(Rng& r) {
  switch (r.Below(4)) {
    case 0: return std::bit_cast<std::int64_t>(r());
    case 1: {
      const std::uint64_t m = r() >> r.Between(0, 63);
      return std::bit_cast<std::int64_t>(r.Coin() ? m : 0 - m);
    }
    case 2: {
      const std::int64_t edges[] = {0, 1, -1, INT64_MAX, INT64_MIN, INT64_MAX - 1, INT64_MIN + 1, INT32_MAX, INT32_MIN};
      return edges[r.Below(9)];
    }
    default: return static_cast<std::int64_t>(r.Below(2000)) - 1000;
  }
}

// ---------------------------------------------------------------- the tests

TEST(SoftExtendedVsX87, Add) {
  RunPairs("add", [](Rng& r, Tally& t) {
    const auto [a, b] = SumOperands(r);
    CheckBinary(t, "+", a, b, a + b, Hard(a) + Hard(b));
  });
}

TEST(SoftExtendedVsX87, Subtract) {
  RunPairs("subtract", [](Rng& r, Tally& t) {
    const auto [a, b] = SumOperands(r);
    CheckBinary(t, "-", a, b, a - b, Hard(a) - Hard(b));
  });
}

TEST(SoftExtendedVsX87, Multiply) {
  RunPairs("multiply", [](Rng& r, Tally& t) {
    const auto [a, b] = ProductOperands(r);
    CheckBinary(t, "*", a, b, a * b, Hard(a) * Hard(b));
  });
}

TEST(SoftExtendedVsX87, Divide) {
  RunPairs("divide", [](Rng& r, Tally& t) {
    const auto [a, b] = QuotientOperands(r);
    CheckBinary(t, "/", a, b, a / b, Hard(a) / Hard(b));
  });
}

TEST(SoftExtendedVsX87, Compare) {
  RunPairs("compare", [](Rng& r, Tally& t) {
    const auto [a, b] = ComparisonOperands(r);
    const long double x = Hard(a), y = Hard(b);
    const unsigned soft = (a == b) | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 | (a > b) << 4 | (a >= b) << 5;
    const unsigned hard = (x == y) | (x != y) << 1 | (x < y) << 2 | (x <= y) << 3 | (x > y) << 4 | (x >= y) << 5;
    t.Check(soft == hard, false, [&] {
      return Hex(a) + " vs " + Hex(b) + ": soft " + std::to_string(soft) + ", x87 " + std::to_string(hard) +
             " (bits ==, !=, <, <=, >, >=)";
    });
  });
}

TEST(SoftExtendedVsX87, NegateAndAbs) {
  RunPairs("negate/abs", [](Rng& r, Tally& t) {
    const Soft a = r.Coin() ? Pattern(r) : Special(r);
    const Soft n = FromHard(-Hard(a)), m = FromHard(std::fabs(Hard(a)));
    t.Check(Same(-a, n) && Same(Abs(a), m), NotFinite(a), [&] {
      return "-/abs " + Hex(a) + ": soft " + Hex(-a) + " " + Hex(Abs(a)) + ", x87 " + Hex(n) + " " + Hex(m);
    });
  });
}

TEST(SoftExtendedVsX87, FromDouble) {
  RunPairs("from double", [](Rng& r, Tally& t) {
    const double d = FromDoubleOperand(r);
    const Soft soft = d, ref = FromHard(static_cast<long double>(d));
    t.Check(Same(soft, ref), NotFinite(ref), [&] { return "from " + Hex(d) + ": soft " + Hex(soft) + ", x87 " + Hex(ref); });
  });
}

TEST(SoftExtendedVsX87, FromInteger) {
  RunPairs("from int", [](Rng& r, Tally& t) {
    const std::int64_t v = IntegerOperand(r);
    const auto w = static_cast<std::int32_t>(v);
    const Soft soft64 = v, soft32 = w;
    const Soft ref64 = FromHard(static_cast<long double>(v)), ref32 = FromHard(static_cast<long double>(w));
    t.Check(Same(soft64, ref64) && Same(soft32, ref32), false, [&] {
      return "from " + std::to_string(v) + " / " + std::to_string(w) + ": soft " + Hex(soft64) + " " + Hex(soft32) +
             ", x87 " + Hex(ref64) + " " + Hex(ref32);
    });
  });
}

TEST(SoftExtendedVsX87, ToDouble) {
  RunPairs("to double", [](Rng& r, Tally& t) {
    const Soft a = ToDoubleOperand(r);
    const double soft = static_cast<double>(a), hard = static_cast<double>(Hard(a));
    t.Check(std::bit_cast<std::uint64_t>(soft) == std::bit_cast<std::uint64_t>(hard), !std::isfinite(hard),
            [&] { return "to double " + Hex(a) + ": soft " + Hex(soft) + ", x87 " + Hex(hard); });
  });
}

TEST(SoftExtendedVsX87, RoundToInt64) {
  RunPairs("to int64", [](Rng& r, Tally& t) {
    const Soft a = ToInt64Operand(r);
    const std::int64_t soft = a.RoundToInt64(), hard = HardRound(Hard(a));
    t.Check(soft == hard, hard == INT64_MIN, [&] {
      return "round " + Hex(a) + ": soft " + std::to_string(soft) + ", x87 " + std::to_string(hard);
    });
  });
}

// Each result fed into the next operation as the operation left it, not
// through FromBits: what a fast path stores must behave as its bits do in
// every later operation, the slow paths included.
TEST(SoftExtendedVsX87, Chains) {
  RunPairs("chains", [](Rng& r, Tally& t) {
    Soft soft = r.Coin() ? Pattern(r) : Finite(r, r.Between(kBias - 100, kBias + 100));
    long double hard = Hard(soft);
    std::string steps = Hex(soft);
    for (int step = 0; step < 4; ++step) {
      const int e = Exponent(soft);
      Soft b;  // near the current value, or where its sum or product leaves the normal range
      switch (r.Below(6)) {
        case 0: b = Finite(r, e + r.Between(-70, 70)); break;
        case 1: b = Finite(r, kTop + kBias - e + r.Between(-2, 2)); break;
        case 2: b = Finite(r, kBias - e + r.Between(-70, 3)); break;
        case 3: b = Special(r); break;
        case 4: b = soft; break;
        default: b = Pattern(r); break;
      }
      const char* op = "";
      switch (r.Below(7)) {
        case 0: op = "+"; soft = soft + b; hard = hard + Hard(b); break;
        case 1: op = "-"; soft = soft - b; hard = hard - Hard(b); break;
        case 2: op = "*"; soft = soft * b; hard = hard * Hard(b); break;
        case 3: op = "/"; soft = soft / b; hard = hard / Hard(b); break;
        case 4: op = "b-"; soft = b - soft; hard = Hard(b) - hard; break;
        case 5: op = "neg"; soft = -soft; hard = -hard; break;
        default: {  // through double and back
          op = "dbl";
          soft = Soft(static_cast<double>(soft));
          hard = static_cast<long double>(static_cast<double>(hard));
          break;
        }
      }
      const Soft ref = FromHard(hard);
      steps += std::string(" ") + op + " " + Hex(b) + " = " + Hex(soft);
      const bool same = Same(soft, ref) && (soft < b) == (hard < Hard(b)) && (soft == b) == (hard == Hard(b));
      t.Check(same, NotFinite(ref), [&] { return steps + ", x87 " + Hex(ref); });
      if (!same) break;
      if (r.Below(4) == 0 || (NotFinite(ref) && r.Coin())) {  // sometimes start again from a plain value
        soft = Pattern(r);
        hard = Hard(soft);
        steps = Hex(soft);
      }
    }
  });
}

// A few values worked out by hand, so that a wrong reference shows too.
TEST(SoftExtended, KnownBits) {
  struct Row {
    const char* what;
    Soft value;
    std::uint16_t se;
    std::uint64_t sig;
  };
  const Soft one = 1, three = 3, tiny = Soft::FromBits(0x0001, kInt);
  const Soft big = Soft::FromBits(0x7FFE, ~0ull), inf = Soft::FromBits(0x7FFF, kInt);
  const Row rows[] = {
      {"1", one, 0x3FFF, kInt},
      {"1/3", one / three, 0x3FFD, 0xAAAAAAAAAAAAAAABull},
      {"-0.1 from double", Soft(-0.1), 0xBFFB, 0xCCCCCCCCCCCCD000ull},
      {"least normal / 2", tiny / 2, 0x0000, 1ull << 62},
      {"least normal / 2^64", tiny / Soft::FromBits(0x3FFF + 64, kInt), 0x0000, 0},
      {"greatest * 2", big * 2, 0x7FFF, kInt},
      {"inf - inf", inf - inf, 0xFFFF, 0xC000000000000000ull},
      {"0 / 0", Soft(0) / Soft(0), 0xFFFF, 0xC000000000000000ull},
      {"-0 + -0", Soft(-0.0) + Soft(-0.0), 0x8000, 0},
      {"1 - 1", one - one, 0x0000, 0},
      {"1 + 2^-64 (tie to even)", one + Soft(0x1p-64), 0x3FFF, kInt},
      {"1 + 3·2^-64", one + Soft(0x3p-64), 0x3FFF, kInt + 2},
      {"INT64_MIN", Soft(INT64_MIN), 0xC03E, kInt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Hex(row.value), Hex(Soft::FromBits(row.se, row.sig)));
  }
  EXPECT_EQ(Soft(2.5).RoundToInt64(), 2);
  EXPECT_EQ(Soft(-3.5).RoundToInt64(), -4);
  EXPECT_EQ(Soft(0x1p63).RoundToInt64(), INT64_MIN);  // out of range
  EXPECT_EQ(Soft(std::numeric_limits<double>::quiet_NaN()).RoundToInt64(), INT64_MIN);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(Soft::FromBits(0x3FFF - 1075, kInt))), 0u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(Soft::FromBits(0x3FFF - 1075, kInt + 1))), 1u);
}

}  // namespace

#endif
