#include "tests/support/ExactReference.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace ref {

// --- TBigUint ----------------------------------------------------------------

TBigUint::TBigUint(std::uint64_t v) {
  while (v != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(v));
    v >>= 32;
  }
}

void TBigUint::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

int TBigUint::BitLength() const {
  if (limbs_.empty()) return 0;
  return static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
}

bool TBigUint::Bit(int i) const {
  const std::size_t limb = static_cast<std::size_t>(i) / 32;
  return i >= 0 && limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1u) != 0;
}

std::uint64_t TBigUint::Low64() const {
  std::uint64_t v = 0;
  if (limbs_.size() > 1) v = std::uint64_t{limbs_[1]} << 32;
  if (!limbs_.empty()) v |= limbs_[0];
  return v;
}

TBigUint operator+(const TBigUint& a, const TBigUint& b) {
  TBigUint r;
  const std::size_t n = std::max(a.limbs_.size(), b.limbs_.size());
  r.limbs_.resize(n + 1);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t s = carry + (i < a.limbs_.size() ? a.limbs_[i] : 0) + (i < b.limbs_.size() ? b.limbs_[i] : 0);
    r.limbs_[i] = static_cast<std::uint32_t>(s);
    carry = s >> 32;
  }
  r.limbs_[n] = static_cast<std::uint32_t>(carry);
  r.Trim();
  return r;
}

TBigUint operator-(const TBigUint& a, const TBigUint& b) {
  if (Compare(a, b) < 0) std::abort();
  TBigUint r;
  r.limbs_.resize(a.limbs_.size());
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::int64_t d = std::int64_t{a.limbs_[i]} - borrow - (i < b.limbs_.size() ? std::int64_t{b.limbs_[i]} : 0);
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += std::int64_t{1} << 32;
    r.limbs_[i] = static_cast<std::uint32_t>(d);
  }
  r.Trim();
  return r;
}

TBigUint operator*(const TBigUint& a, const TBigUint& b) {
  TBigUint r;
  if (a.IsZero() || b.IsZero()) return r;
  r.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      const std::uint64_t t = std::uint64_t{a.limbs_[i]} * b.limbs_[j] + r.limbs_[i + j] + carry;
      r.limbs_[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    r.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  r.Trim();
  return r;
}

TBigUint TBigUint::ShiftLeft(int n) const {
  if (IsZero() || n == 0) return *this;
  TBigUint r;
  const std::size_t whole = static_cast<std::size_t>(n) / 32;
  const int part = n % 32;
  r.limbs_.assign(whole, 0);
  std::uint32_t carry = 0;
  for (std::uint32_t limb : limbs_) {
    r.limbs_.push_back(part == 0 ? limb : (limb << part) | carry);
    carry = part == 0 ? 0 : limb >> (32 - part);
  }
  r.limbs_.push_back(carry);
  r.Trim();
  return r;
}

TBigUint TBigUint::ShiftRight(int n) const {
  const std::size_t whole = static_cast<std::size_t>(n) / 32;
  if (whole >= limbs_.size()) return TBigUint();
  const int part = n % 32;
  TBigUint r;
  for (std::size_t i = whole; i < limbs_.size(); ++i) {
    std::uint32_t v = limbs_[i] >> part;
    if (part != 0 && i + 1 < limbs_.size()) v |= limbs_[i + 1] << (32 - part);
    r.limbs_.push_back(v);
  }
  r.Trim();
  return r;
}

bool TBigUint::AnyBelow(int n) const {
  for (int i = 0; i < n && i < BitLength(); ++i)
    if (Bit(i)) return true;
  return false;
}

int Compare(const TBigUint& a, const TBigUint& b) {
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;)
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  return 0;
}

void DivMod(const TBigUint& a, const TBigUint& b, TBigUint& q, TBigUint& r) {
  if (b.IsZero()) std::abort();
  q = TBigUint();
  r = TBigUint();
  // Long division, one bit at a time: the numbers here are a few hundred bits.
  for (int i = a.BitLength() - 1; i >= 0; --i) {
    r = r.ShiftLeft(1);
    if (a.Bit(i)) r = r + TBigUint(1);
    q = q.ShiftLeft(1);
    if (Compare(r, b) >= 0) {
      r = r - b;
      q = q + TBigUint(1);
    }
  }
}

// --- TExact --------------------------------------------------------------------

TExact TExact::FromDouble(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) std::abort();  // no infinity or NaN reaches the reference
  TExact e;
  e.negative = (bits >> 63) != 0;
  if (biased == 0) {
    e.exp = -1074;
  } else {
    frac |= std::uint64_t{1} << 52;
    e.exp = biased - 1075;
  }
  e.mag = TBigUint(frac);
  if (e.mag.IsZero()) e.negative = false;
  return e;
}

TExact TExact::FromInt(std::int64_t v) {
  TExact e;
  e.negative = v < 0;
  e.mag = TBigUint(v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v));
  return e;
}

namespace {

// Both magnitudes on the smaller exponent.
void Align(const TExact& a, const TExact& b, TBigUint& ma, TBigUint& mb, int& exp) {
  exp = std::min(a.exp, b.exp);
  ma = a.mag.ShiftLeft(a.exp - exp);
  mb = b.mag.ShiftLeft(b.exp - exp);
}

TExact Signed(bool negative, TBigUint mag, int exp) {
  TExact r;
  r.negative = negative && !mag.IsZero();
  r.mag = std::move(mag);
  r.exp = exp;
  return r;
}

// mag · 2^exp, plus a little more when `sticky`, rounded so that its lowest
// kept bit has at least the weight 2^minExp and at most `digits` bits remain
// significant; to nearest, ties to even.
TExact Round(bool negative, const TBigUint& mag, int exp, bool sticky, int digits, int minExp) {
  if (mag.IsZero()) return TExact();
  int drop = std::max(mag.BitLength() - digits, minExp - exp);
  if (drop <= 0) {
    if (sticky) std::abort();  // a quotient always carries guard bits
    return Signed(negative, mag, exp);
  }
  TBigUint kept = mag.ShiftRight(drop);
  const bool half = mag.Bit(drop - 1);
  const bool rest = sticky || mag.AnyBelow(drop - 1);
  if (half && (rest || kept.Bit(0))) kept = kept + TBigUint(1);
  return Signed(negative, kept, exp + drop);
}

constexpr int kNoMinimum = -1'000'000;

}  // namespace

TExact operator+(const TExact& a, const TExact& b) {
  TBigUint ma, mb;
  int exp;
  Align(a, b, ma, mb, exp);
  if (a.negative == b.negative) return Signed(a.negative, ma + mb, exp);
  if (Compare(ma, mb) >= 0) return Signed(a.negative, ma - mb, exp);
  return Signed(b.negative, mb - ma, exp);
}

TExact operator-(const TExact& a, const TExact& b) {
  TExact nb = b;
  nb.negative = !b.negative && !b.IsZero();
  return a + nb;
}

TExact operator*(const TExact& a, const TExact& b) {
  return Signed(a.negative != b.negative, a.mag * b.mag, a.exp + b.exp);
}

TExact Abs(TExact a) {
  a.negative = false;
  return a;
}

int Compare(const TExact& a, const TExact& b) {
  const TExact d = a - b;
  if (d.IsZero()) return 0;
  return d.negative ? -1 : 1;
}

TExact Extended(const TExact& v) { return Round(v.negative, v.mag, v.exp, false, 64, kNoMinimum); }

TExact ExtendedQuotient(const TExact& a, const TExact& b) {
  if (b.IsZero()) std::abort();
  if (a.IsZero()) return TExact();
  // Enough quotient bits for the rounding: 66 and a sticky remainder.
  const int shift = std::max(0, 66 + b.mag.BitLength() - a.mag.BitLength());
  TBigUint q, r;
  DivMod(a.mag.ShiftLeft(shift), b.mag, q, r);
  return Round(a.negative != b.negative, q, a.exp - shift - b.exp, !r.IsZero(), 64, kNoMinimum);
}

std::optional<double> ToDouble(const TExact& v) {
  const TExact d = Round(v.negative, v.mag, v.exp, false, 53, -1074);
  if (d.IsZero()) return v.negative ? -0.0 : 0.0;
  const int top = d.exp + d.mag.BitLength();  // d < 2^top
  if (top > 1024) return std::nullopt;
  // d.mag has at most 53 bits; place it by its exponent without the FPU's rounding.
  std::uint64_t m = d.mag.Low64();
  int e = d.exp;
  while (m < (std::uint64_t{1} << 52) && e > -1074) {
    m <<= 1;
    --e;
  }
  std::uint64_t bits;
  if (m < (std::uint64_t{1} << 52)) {
    bits = m;  // subnormal: e is -1074
  } else {
    while (m >= (std::uint64_t{1} << 53)) {
      m >>= 1;  // only zero bits go: d has at most 53 significant bits
      ++e;
    }
    bits = (static_cast<std::uint64_t>(e + 1075) << 52) | (m & ((std::uint64_t{1} << 52) - 1));
  }
  if (v.negative) bits |= std::uint64_t{1} << 63;
  return std::bit_cast<double>(bits);
}

std::optional<std::int64_t> RoundNearestEven(const TExact& v) {
  const TExact r = Round(v.negative, v.mag, v.exp, false, 1'000'000, 0);
  const TBigUint whole = r.mag.ShiftLeft(r.exp);
  const TBigUint limit(r.negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1);
  if (Compare(whole, limit) > 0) return std::nullopt;
  const std::uint64_t m = whole.Low64();
  return r.negative ? static_cast<std::int64_t>(~m + 1) : static_cast<std::int64_t>(m);
}

__int128 ToInt128(const TExact& v) {
  if (v.exp < 0 && v.mag.AnyBelow(-v.exp)) std::abort();  // not an integer
  const TBigUint whole = v.exp < 0 ? v.mag.ShiftRight(-v.exp) : v.mag.ShiftLeft(v.exp);
  if (whole.BitLength() > 126) std::abort();
  const __int128 m = (static_cast<__int128>(whole.ShiftRight(64).Low64()) << 64) | whole.Low64();
  return v.negative ? -m : m;
}

// --- The program's recipes ---------------------------------------------------

std::optional<double> PolyValue(double x, const TCoefs& k) {
  const TExact X = TExact::FromDouble(x);
  TExact t = Extended(TExact::FromDouble(k.a4) * X);
  for (int i = 0; i < 3; ++i) t = Extended(t * X);
  TExact u = Extended(TExact::FromDouble(k.a3) * X);
  for (int i = 0; i < 2; ++i) u = Extended(u * X);
  TExact s = Extended(t + u);
  s = Extended(s + Extended(Extended(TExact::FromDouble(k.a) * X) * X));
  s = Extended(s + Extended(TExact::FromDouble(k.b) * X));
  s = Extended(s + TExact::FromDouble(k.c));
  return ToDouble(s);
}

TWalk Walk(double xl, double xr, double h, std::size_t limit) {
  TWalk w;
  const TExact H = TExact::FromDouble(h);
  const TExact R = TExact::FromDouble(xr);
  double x = xl;
  for (;;) {
    w.xs.push_back(x);
    if (w.xs.size() >= limit) std::abort();  // a walk the tests should not ask for
    const std::optional<double> next = ToDouble(Extended(TExact::FromDouble(x) + H));
    if (!next) {
      w.overflowed = true;
      return w;
    }
    x = *next;
    if (Compare(TExact::FromDouble(x), R) >= 0) return w;
  }
}

std::int64_t HalfToEven(std::int64_t n) { return *RoundNearestEven(ExtendedQuotient(TExact::FromInt(n), TExact::FromInt(2))); }

TGridCurve GridCurve(const TParams& p, int clientW, int clientH) {
  TGridCurve g;
  const TExact s = TExact::FromInt(p.scale);
  const std::int64_t cx = HalfToEven(clientW), cy = HalfToEven(clientH);
  const TWalk w = Walk(p.xl, p.xr, p.h);
  if (w.overflowed) std::abort();
  g.points = w.xs.size();
  for (double x : w.xs) {
    const std::optional<double> y = PolyValue(x, p.k);
    if (!y) std::abort();
    const std::optional<std::int64_t> dy = RoundNearestEven(Extended(TExact::FromDouble(*y) * s));
    const std::optional<std::int64_t> dx = RoundNearestEven(Extended(TExact::FromDouble(x) * s));
    if (!dx || !dy) std::abort();
    const __int128 row = __int128{cy} - *dy, column = __int128{cx} + *dx;
    if (column < 0 || column >= clientW || row < 0 || row >= clientH) continue;
    const TPixel px{static_cast<std::int64_t>(column), static_cast<std::int64_t>(row)};
    if (g.pixels.empty() || g.pixels.back() != px) g.pixels.push_back(px);
  }
  return g;
}

TAutoPlot AutoPlot(const TParams& p, int outerW, int clientH) {
  const char* kOverflow = "Floating point overflow";
  const char* kDivZero = "Floating point division by zero";
  const char* kInvalid = "Invalid floating point operation";
  TAutoPlot r;
  auto fail = [&r](const char* where, const char* message) {
    r.failedIn = where;
    r.error = message;
    return r;
  };
  const std::int64_t baseY = clientH - 20, plotH = clientH - 40, plotW = outerW - 40;

  const std::optional<double> first = PolyValue(p.xl, p.k);
  if (!first) return fail("scan", kOverflow);
  r.ymin = r.ymax = *first;
  const TWalk w = Walk(p.xl, p.xr, p.h);
  r.n = w.xs.size();
  std::vector<double> ys;
  for (double x : w.xs) {
    const std::optional<double> y = PolyValue(x, p.k);
    if (!y) return fail("scan", kOverflow);
    ys.push_back(*y);
    if (*y < r.ymin) r.ymin = *y;
    if (*y > r.ymax) r.ymax = *y;
  }
  if (w.overflowed) return fail("scan", kOverflow);

  // Each scale: a whole number of pixels over an Extended distance.
  auto scale = [&](std::int64_t pixels, double hi, double lo, double& out) -> const char* {
    const TExact span = Abs(Extended(TExact::FromDouble(hi) - TExact::FromDouble(lo)));
    if (span.IsZero()) return pixels == 0 ? kInvalid : kDivZero;
    const std::optional<double> v = ToDouble(ExtendedQuotient(TExact::FromInt(pixels), span));
    if (!v) return kOverflow;
    out = *v;
    return nullptr;
  };
  if (const char* e = scale(plotH, r.ymax, r.ymin, r.sy)) return fail("scales", e);
  if (const char* e = scale(plotW, p.xr, p.xl, r.sx)) return fail("scales", e);

  const TExact sx = TExact::FromDouble(r.sx), sy = TExact::FromDouble(r.sy);
  const std::optional<std::int64_t> xl = RoundNearestEven(Extended(TExact::FromDouble(p.xl) * sx));
  if (!xl) return fail("origin", kInvalid);
  r.x0 = TExact::FromInt(10) - TExact::FromInt(*xl);
  const std::optional<std::int64_t> yl = RoundNearestEven(Extended(TExact::FromDouble(r.ymin) * sy));
  if (!yl) return fail("origin", kInvalid);
  r.y0 = TExact::FromInt(*yl) + TExact::FromInt(baseY);

  for (std::size_t i = 0; i < w.xs.size(); ++i) {
    const std::optional<std::int64_t> dy = RoundNearestEven(Extended(TExact::FromDouble(ys[i]) * sy));
    if (!dy) return fail("curve", kInvalid);
    const std::optional<std::int64_t> dx = RoundNearestEven(Extended(TExact::FromDouble(w.xs[i]) * sx));
    if (!dx) return fail("curve", kInvalid);
    r.points.emplace_back(TExact::FromInt(*dx) + r.x0, r.y0 - TExact::FromInt(*dy));
  }
  return r;
}

}  // namespace ref
