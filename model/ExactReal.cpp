#include "model/ExactReal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "model/Algebraic.h"
#include "model/Errors.h"
#include "model/FlintHandles.h"
#include "model/NumericText.h"
#include "model/Utf8.h"

namespace {

struct TAlgebraicFree {
  void operator()(const TAlgebraic* x) const { AlgebraicFree(const_cast<TAlgebraic*>(x)); }
};

std::shared_ptr<const TAlgebraic> Share(TAlgebraic* x) { return std::shared_ptr<const TAlgebraic>(x, TAlgebraicFree()); }

// x = man * 2^exp.
void SetFmpqOfArf(fmpq_t x, const arf_t v) {
  TFmpz man, exp;
  arf_get_fmpz_2exp(man.v, exp.v, v);
  fmpz_set(fmpq_numref(x), man.v);
  fmpz_one(fmpq_denref(x));
  const slong e = fmpz_get_si(exp.v);
  if (e >= 0) {
    fmpq_mul_2exp(x, x, static_cast<flint_bitcnt_t>(e));
  } else {
    fmpq_div_2exp(x, x, static_cast<flint_bitcnt_t>(-e));
  }
}

// Compares a/b with 2^k (a, b > 0).
int CompareWithPowerOfTwo(const fmpz_t a, const fmpz_t b, slong k) {
  TFmpz lhs, rhs;
  if (k >= 0) {
    fmpz_set(lhs.v, a);
    fmpz_mul_2exp(rhs.v, b, static_cast<ulong>(k));
  } else {
    fmpz_mul_2exp(lhs.v, a, static_cast<ulong>(-k));
    fmpz_set(rhs.v, b);
  }
  return fmpz_cmp(lhs.v, rhs.v);
}

// Compares a/b with 10^k (a, b > 0).
int CompareWithPowerOfTen(const fmpz_t a, const fmpz_t b, slong k) {
  TFmpz power, lhs, rhs;
  fmpz_ui_pow_ui(power.v, 10, static_cast<ulong>(k >= 0 ? k : -k));
  if (k >= 0) {
    fmpz_set(lhs.v, a);
    fmpz_mul(rhs.v, b, power.v);
  } else {
    fmpz_mul(lhs.v, a, power.v);
    fmpz_set(rhs.v, b);
  }
  return fmpz_cmp(lhs.v, rhs.v);
}

// The double nearest the rational x, ties to even.
double NearestDoubleOf(const fmpq_t x) {
  if (fmpq_is_zero(x)) return 0.0;
  const bool negative = fmpq_sgn(x) < 0;
  TFmpz a, q, r;
  fmpz_abs(a.v, fmpq_numref(x));
  const fmpz* b = fmpq_denref(x);
  // 2^e <= a/b < 2^(e+1).
  slong e = static_cast<slong>(fmpz_bits(a.v)) - static_cast<slong>(fmpz_bits(b));
  if (CompareWithPowerOfTwo(a.v, b, e) < 0) --e;
  if (e >= 1024) return negative ? -HUGE_VAL : HUGE_VAL;
  // The unit in the last place of the result's binade (subnormals share one).
  const slong u = e - 52 < -1074 ? -1074 : e - 52;
  TFmpz num, den;
  if (u >= 0) {
    fmpz_set(num.v, a.v);
    fmpz_mul_2exp(den.v, b, static_cast<ulong>(u));
  } else {
    fmpz_mul_2exp(num.v, a.v, static_cast<ulong>(-u));
    fmpz_set(den.v, b);
  }
  fmpz_fdiv_qr(q.v, r.v, num.v, den.v);
  fmpz_mul_2exp(r.v, r.v, 1);
  const int c = fmpz_cmp(r.v, den.v);
  if (c > 0 || (c == 0 && fmpz_is_odd(q.v))) fmpz_add_ui(q.v, q.v, 1);
  // q <= 2^53: exact as a double, and so is the scaling unless it overflows.
  const double v = std::ldexp(static_cast<double>(fmpz_get_ui(q.v)), static_cast<int>(u));
  return negative ? -v : v;
}

// A rounded decimal: value = 0.digits * 10^x.
struct TDecimal {
  bool negative = false;
  std::string digits;
  long x = 0;
  bool operator==(const TDecimal&) const = default;
};

// x (nonzero) to precision significant digits, a tie away from zero.
TDecimal RoundDecimalOf(const fmpq_t value, int precision) {
  TDecimal out;
  out.negative = fmpq_sgn(value) < 0;
  TFmpz a;
  fmpz_abs(a.v, fmpq_numref(value));
  const fmpz* b = fmpq_denref(value);
  // 10^(x-1) <= a/b < 10^x.
  const slong bits = static_cast<slong>(fmpz_bits(a.v)) - static_cast<slong>(fmpz_bits(b));
  slong x = static_cast<slong>(std::floor(static_cast<double>(bits) * 0.30102999566398119521)) + 1;
  while (CompareWithPowerOfTen(a.v, b, x) >= 0) ++x;
  while (CompareWithPowerOfTen(a.v, b, x - 1) < 0) --x;
  TFmpz power, num, den, q, r;
  const slong shift = precision - x;
  fmpz_ui_pow_ui(power.v, 10, static_cast<ulong>(shift >= 0 ? shift : -shift));
  if (shift >= 0) {
    fmpz_mul(num.v, a.v, power.v);
    fmpz_set(den.v, b);
  } else {
    fmpz_set(num.v, a.v);
    fmpz_mul(den.v, b, power.v);
  }
  fmpz_fdiv_qr(q.v, r.v, num.v, den.v);
  fmpz_mul_2exp(r.v, r.v, 1);
  if (fmpz_cmp(r.v, den.v) >= 0) fmpz_add_ui(q.v, q.v, 1);
  fmpz_ui_pow_ui(power.v, 10, static_cast<ulong>(precision));
  if (fmpz_equal(q.v, power.v)) {  // the rounding reached 10^precision
    fmpz_divexact_ui(q.v, q.v, 10);
    ++x;
  }
  char* text = fmpz_get_str(nullptr, 10, q.v);
  out.digits = text;
  flint_free(text);
  out.x = x;
  return out;
}

// FormatGeneral's layout of a decimal rounded to precision digits.
std::string LayOut(const TDecimal& d, int precision) {
  std::size_t count = d.digits.size();
  while (count > 1 && d.digits[count - 1] == '0') --count;
  const std::string separator = EncodeUtf8(DecimalSeparator());
  const long x = d.x;
  std::string out;
  if (d.negative) out += '-';
  if (x >= -3 && x <= precision) {
    if (x >= 1) {
      for (long k = 0; k < x; ++k) out += static_cast<std::size_t>(k) < count ? d.digits[static_cast<std::size_t>(k)] : '0';
      if (count > static_cast<std::size_t>(x)) {
        out += separator;
        out.append(d.digits, static_cast<std::size_t>(x), count - static_cast<std::size_t>(x));
      }
    } else {
      out += '0';
      out += separator;
      out.append(static_cast<std::size_t>(-x), '0');
      out.append(d.digits, 0, count);
    }
  } else {
    out += d.digits[0];
    if (count > 1) {
      out += separator;
      out.append(d.digits, 1, count - 1);
    }
    out += 'E';
    const long e = x - 1;
    if (e < 0) out += '-';
    out += std::to_string(e < 0 ? -e : e);
  }
  return out;
}

// Rounds an irrational value by enclosures of growing accuracy until both
// ends round alike: rounding is monotonic, and an irrational number is never
// a rounding boundary, so this ends.
template <class TRounded, class TRound>
TRounded RoundIrrational(const TAlgebraic* value, TRound round) {
  TArb enclosure;
  TArf lowEnd, highEnd;
  TFmpq low, high;
  for (slong prec = 128;; prec *= 2) {
    AlgebraicEnclosure(enclosure.v, value, prec);
    arb_get_lbound_arf(lowEnd.v, enclosure.v, prec);
    arb_get_ubound_arf(highEnd.v, enclosure.v, prec);
    SetFmpqOfArf(low.v, lowEnd.v);
    SetFmpqOfArf(high.v, highEnd.v);
    if (fmpq_sgn(low.v) == fmpq_sgn(high.v) && !fmpq_is_zero(low.v)) {
      TRounded a = round(low.v), b = round(high.v);
      if (a == b) return a;
    }
    if (prec > (slong{1} << 24)) throw std::logic_error("an irrational number did not round");
  }
}

}  // namespace

void SetFmpqOfDouble(fmpq_t x, double v) {
  if (!std::isfinite(v)) throw EInvalidOp();
  int e = 0;
  const double m = std::frexp(v, &e);
  const auto n = static_cast<std::int64_t>(std::ldexp(m, 53));  // exact: 53 bits
  e -= 53;
  fmpq_set_si(x, static_cast<slong>(n), 1);
  if (e >= 0) {
    fmpq_mul_2exp(x, x, static_cast<flint_bitcnt_t>(e));
  } else {
    fmpq_div_2exp(x, x, static_cast<flint_bitcnt_t>(-e));
  }
}

TExactReal::TExactReal() : value(Share(AlgebraicNew())) {}

TExactReal::TExactReal(std::shared_ptr<const TAlgebraic> v) : value(std::move(v)) {}

TExactReal TExactReal::Of(double v) {
  TFmpq q;
  SetFmpqOfDouble(q.v, v);
  TAlgebraic* x = AlgebraicNew();
  AlgebraicSetFmpq(x, q.v);
  return TExactReal(Share(x));
}

TExactReal TExactReal::Adopt(TAlgebraic* v) { return TExactReal(Share(v)); }

TExactReal TExactReal::Of(const TAlgebraic* v) {
  TAlgebraic* x = AlgebraicNew();
  AlgebraicSet(x, v);
  return TExactReal(Share(x));
}

bool TExactReal::IsRational() const { return AlgebraicIsRational(value.get()) != 0; }

int TExactReal::Sign() const { return AlgebraicSign(value.get()); }

int Compare(const TExactReal& x, const TExactReal& y) { return AlgebraicCompare(x.value.get(), y.value.get()); }

double TExactReal::NearestDouble() const {
  if (IsRational()) {
    TFmpq q;
    AlgebraicGetFmpq(q.v, value.get());
    return NearestDoubleOf(q.v);
  }
  return RoundIrrational<double>(value.get(), [](const fmpq_t q) { return NearestDoubleOf(q); });
}

std::string TExactReal::ScriptText() const {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, NearestDouble(), std::chars_format::general, 17).ptr;
  return std::string(text, end);
}

std::string TExactReal::WindowText(int precision) const {
  if (precision < 2) precision = 2;
  if (precision > 18) precision = 18;
  if (Sign() == 0) return "0";
  const auto round = [precision](const fmpq_t q) { return RoundDecimalOf(q, precision); };
  if (IsRational()) {
    TFmpq q;
    AlgebraicGetFmpq(q.v, value.get());
    return LayOut(round(q.v), precision);
  }
  return LayOut(RoundIrrational<TDecimal>(value.get(), round), precision);
}

std::string TExactReal::Describe() const {
  if (IsRational()) {
    TFmpq q;
    AlgebraicGetFmpq(q.v, value.get());
    char* text = fmpq_get_str(nullptr, 10, q.v);
    std::string out = text;
    flint_free(text);
    return out;
  }
  TFmpzPoly poly;
  AlgebraicMinimalPolynomial(poly.v, value.get());
  TArb enclosure;
  AlgebraicEnclosure(enclosure.v, value.get(), 64);
  char* p = fmpz_poly_get_str_pretty(poly.v, "x");
  char* e = arb_get_str(enclosure.v, 17, 0);
  std::string out = std::string("root of ") + p + " in " + e;
  flint_free(p);
  flint_free(e);
  return out;
}
