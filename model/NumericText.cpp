#include "model/NumericText.h"

#include <cfenv>
#include <cstdint>
#include <string>

#include "model/Errors.h"

namespace {

// Correctly rounded (nearest, ties to even) 80-bit values of the powers of
// ten that decimal scaling needs, written as 64-bit significand and binary
// exponent so that the compiler does no decimal conversion of its own.
// 10^k, k = 0..31
const Extended kPow10Unit[32] = {
    0x8000000000000000p-63L,  // 1e0
    0xA000000000000000p-60L,  // 1e1
    0xC800000000000000p-57L,  // 1e2
    0xFA00000000000000p-54L,  // 1e3
    0x9C40000000000000p-50L,  // 1e4
    0xC350000000000000p-47L,  // 1e5
    0xF424000000000000p-44L,  // 1e6
    0x9896800000000000p-40L,  // 1e7
    0xBEBC200000000000p-37L,  // 1e8
    0xEE6B280000000000p-34L,  // 1e9
    0x9502F90000000000p-30L,  // 1e10
    0xBA43B74000000000p-27L,  // 1e11
    0xE8D4A51000000000p-24L,  // 1e12
    0x9184E72A00000000p-20L,  // 1e13
    0xB5E620F480000000p-17L,  // 1e14
    0xE35FA931A0000000p-14L,  // 1e15
    0x8E1BC9BF04000000p-10L,  // 1e16
    0xB1A2BC2EC5000000p-7L,  // 1e17
    0xDE0B6B3A76400000p-4L,  // 1e18
    0x8AC7230489E80000p+0L,  // 1e19
    0xAD78EBC5AC620000p+3L,  // 1e20
    0xD8D726B7177A8000p+6L,  // 1e21
    0x878678326EAC9000p+10L,  // 1e22
    0xA968163F0A57B400p+13L,  // 1e23
    0xD3C21BCECCEDA100p+16L,  // 1e24
    0x84595161401484A0p+20L,  // 1e25
    0xA56FA5B99019A5C8p+23L,  // 1e26
    0xCECB8F27F4200F3Ap+26L,  // 1e27
    0x813F3978F8940984p+30L,  // 1e28
    0xA18F07D736B90BE5p+33L,  // 1e29
    0xC9F2C9CD04674EDFp+36L,  // 1e30
    0xFC6F7C4045812296p+39L,  // 1e31
};
// 10^(32k), k = 0..15
const Extended kPow10Mid[16] = {
    0x8000000000000000p-63L,  // 1e0
    0x9DC5ADA82B70B59Ep+43L,  // 1e32
    0xC2781F49FFCFA6D5p+149L,  // 1e64
    0xEFB3AB16C59B14A3p+255L,  // 1e96
    0x93BA47C980E98CE0p+362L,  // 1e128
    0xB616A12B7FE617AAp+468L,  // 1e160
    0xE070F78D3927556Bp+574L,  // 1e192
    0x8A5296FFE33CC930p+681L,  // 1e224
    0xAA7EEBFB9DF9DE8Ep+787L,  // 1e256
    0xD226FC195C6A2F8Cp+893L,  // 1e288
    0x81842F29F2CCE376p+1000L,  // 1e320
    0x9FA42700DB900AD2p+1106L,  // 1e352
    0xC4C5E310AEF8AA17p+1212L,  // 1e384
    0xF28A9C07E9B09C59p+1318L,  // 1e416
    0x957A4AE1EBF7F3D4p+1425L,  // 1e448
    0xB83ED8DC0795A262p+1531L,  // 1e480
};
// 10^(512k), k = 0..9
const Extended kPow10Big[10] = {
    0x8000000000000000p-63L,  // 1e0
    0xE319A0AEA60E91C7p+1637L,  // 1e512
    0xC976758681750C17p+3338L,  // 1e1024
    0xB2B8353B3993A7E4p+5039L,  // 1e1536
    0x9E8B3B5DC53D5DE5p+6740L,  // 1e2048
    0x8CA554C020A1F0A6p+8441L,  // 1e2560
    0xF9895D25D88B5A8Bp+10141L,  // 1e3072
    0xDD5DC8A2BF27F3F8p+11842L,  // 1e3584
    0xC46052028A20979Bp+13543L,  // 1e4096
    0xAE3511626ED559F0p+15244L,  // 1e4608
};

char32_t gSeparator = U'.';

bool IsScalarValue(char32_t c) {
  return c != 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Decodes one code point at text[pos]; returns its length in bytes, 0 for a
// sequence that is not well-formed UTF-8 (overlong, surrogate, cut short).
std::size_t DecodeUtf8(const std::string& text, std::size_t pos, char32_t& c) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  std::size_t len;
  char32_t min;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - pos < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

[[noreturn]] void RefuseInteger(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}

[[noreturn]] void RefuseReal(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid floating point value");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Round to an integer, nearest with ties to even, for |v| < 2^63. Below 2^62
// one addition does it: the sum lies in [2^63, 2^64), where the 64-bit
// significand holds integers only, and round-to-nearest settles the tie.
Extended RoundToIntegral(Extended v) {
  constexpr Extended kShift = 0x1.8p63L;
  if (v > -0x1p62L && v < 0x1p62L) return (v + kShift) - kShift;
  // Here the significand leaves at most a half as fraction.
  const auto whole = static_cast<std::int64_t>(v);  // toward zero, exact
  const Extended fraction = v - static_cast<Extended>(whole);
  if (fraction == 0) return v;
  if (whole % 2 == 0) return static_cast<Extended>(whole);
  return static_cast<Extended>(whole) + (fraction > 0 ? 1 : -1);
}

}  // namespace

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
  if (!(v >= -0x1p63L && v < 0x1p63L)) throw EInvalidOp();  // NaN too
  const Extended r = RoundToIntegral(v);
  if (!(r < 0x1p63L)) throw EInvalidOp();  // 2^63 - 0.5 goes up to 2^63
  return static_cast<std::int64_t>(r);
}

void ThrowOverflow() { throw EOverflow(); }

Extended CheckedDivide(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  return a / b;
}

Extended NearestPowerOfTen(int k) {
  if (k >= 0 && k < 32) return kPow10Unit[k];
  if (k >= 0 && k < 512 && k % 32 == 0) return kPow10Mid[k / 32];
  if (k >= 0 && k < 5120 && k % 512 == 0) return kPow10Big[k / 512];
  throw EInvalidOp();
}

Extended ScaleByPowerOfTen(Extended v, int n) {
  if (n <= -5120) return 0;
  if (n >= 5120) return v == 0 ? v : v * kPow10Big[9] * kPow10Big[9];  // beyond any range
  const bool up = n > 0;
  const unsigned m = up ? static_cast<unsigned>(n) : static_cast<unsigned>(-n);
  const auto step = [&](Extended p) { v = up ? v * p : v / p; };
  if (m % 32 != 0) step(kPow10Unit[m % 32]);
  if ((m / 32) % 16 != 0) step(kPow10Mid[(m / 32) % 16]);
  if (m / 512 != 0) step(kPow10Big[m / 512]);
  return v;
}

std::int32_t ParseInteger(const std::string& text) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && text[i] == ' ') ++i;

  std::size_t prefix = 0;
  if (i < size && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    prefix = 1;
  } else if (i + 1 < size && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    prefix = 2;
  }

  if (prefix != 0) {
    i += prefix;
    if (i == size) RefuseInteger(text);
    std::uint64_t value = 0;
    for (; i < size; ++i) {
      const int d = HexValue(text[i]);
      if (d < 0) RefuseInteger(text);
      value = value * 16 + static_cast<unsigned>(d);
      if (value > 0xFFFFFFFFu) RefuseInteger(text);
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }

  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == size) RefuseInteger(text);
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t value = 0;
  for (; i < size; ++i) {
    if (!IsDigit(text[i])) RefuseInteger(text);
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > limit) RefuseInteger(text);
  }
  return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                  : static_cast<std::int32_t>(value);
}

double ParseReal(const std::string& text) {
  const std::string separator = EncodeUtf8(gSeparator);
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && text[i] == ' ') ++i;

  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  // Mantissa: every digit, integer and fraction part alike, into v.
  Extended v = 0;
  bool taken = false;
  long long fractionDigits = 0;
  for (; i < size && IsDigit(text[i]); ++i) {
    v = v * 10 + (text[i] - '0');
    taken = true;
  }
  if (text.compare(i, separator.size(), separator) == 0) {
    i += separator.size();
    taken = true;
    for (; i < size && IsDigit(text[i]); ++i) {
      v = v * 10 + (text[i] - '0');
      ++fractionDigits;
    }
  }
  if (!taken) RefuseReal(text);
  const bool overflowed = !std::isfinite(v);  // seen before n <= -5120 could hide it

  // Exponent: a digit is taken only while the value so far is below 500.
  int exponent = 0;
  if (i < size && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    for (; i < size && IsDigit(text[i]) && exponent < 500; ++i) exponent = exponent * 10 + (text[i] - '0');
    if (exponentNegative) exponent = -exponent;
  }

  while (i < size && text[i] == ' ') ++i;
  if (i != size) RefuseReal(text);

  const long long n = exponent - fractionDigits;
  v = ScaleByPowerOfTen(v, n <= -5120 ? -5120 : static_cast<int>(n));
  if (negative) v = -v;
  if (overflowed || !std::isfinite(v)) RefuseReal(text);  // beyond the Extended range on the way
  return StoreDouble(v);
}

std::string FormatGeneral(double value, int precision) {
  if (precision < 2) precision = 2;
  if (precision > 18) precision = 18;
  if (value == 0) return "0";
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  // 18 significant digits: scale the magnitude into [10^17, 10^18), round to
  // an integer. x is the decimal exponent: magnitude ~ 0.d1d2...d18 * 10^x.
  const Extended magnitude = std::fabs(static_cast<Extended>(value));
  int binaryExponent;
  std::frexp(magnitude, &binaryExponent);
  int x = static_cast<int>(std::floor((binaryExponent - 1) * 0.30102999566398119521L)) + 1;
  constexpr Extended kLow = 1e17L, kHigh = 1e18L;  // both exact
  Extended scaled = ScaleByPowerOfTen(magnitude, 18 - x);
  for (int tries = 0; tries < 4 && (scaled < kLow || scaled >= kHigh); ++tries) {
    x += scaled < kLow ? -1 : 1;
    scaled = ScaleByPowerOfTen(magnitude, 18 - x);
  }
  std::uint64_t whole = static_cast<std::uint64_t>(RoundToIntegral(scaled));
  if (whole >= 1000000000000000000u) {  // the rounding reached 10^18
    whole = 100000000000000000u;
    ++x;
  } else if (whole < 100000000000000000u) {
    // Only when the scaling wavered at 10^17 itself: the value is 10^(x-1).
    whole = 100000000000000000u;
  }

  char digits[19];
  for (int k = 17; k >= 0; --k) {
    digits[k] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }

  // Cut to precision digits; only the next digit decides.
  int count = precision;
  if (precision < 18 && digits[precision] >= '5') {
    int k = precision - 1;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k >= 0) {
      ++digits[k];
    } else {
      digits[0] = '1';
      count = 1;
      ++x;
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;

  const std::string separator = EncodeUtf8(gSeparator);
  std::string out;
  if (value < 0) out += '-';
  if (x >= -3 && x <= precision) {
    if (x >= 1) {
      for (int k = 0; k < x; ++k) out += k < count ? digits[k] : '0';
      if (count > x) {
        out += separator;
        out.append(digits + x, digits + count);
      }
    } else {
      out += '0';
      out += separator;
      out.append(static_cast<std::size_t>(-x), '0');
      out.append(digits, digits + count);
    }
  } else {
    out += digits[0];
    if (count > 1) {
      out += separator;
      out.append(digits + 1, digits + count);
    }
    out += 'E';
    const int e = x - 1;
    if (e < 0) out += '-';
    out += std::to_string(e < 0 ? -e : e);
  }
  return out;
}

char32_t DecimalSeparator() { return gSeparator; }

void SetDecimalSeparator(char32_t separator) {
  gSeparator = IsScalarValue(separator) ? separator : U'.';
}

void SetDecimalSeparatorFromSetting(const std::string& setting) {
  char32_t c = 0;
  if (!setting.empty() && DecodeUtf8(setting, 0, c) == setting.size()) {
    SetDecimalSeparator(c);
  } else {
    SetDecimalSeparator(U'.');
  }
}
