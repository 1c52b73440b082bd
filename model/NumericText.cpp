#include "model/NumericText.h"

#include <cstdint>
#include <string>

#include "model/Errors.h"
#include "model/Utf8.h"

namespace {

char32_t gSeparator = U'.';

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

}  // namespace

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
  const bool overflowed = !IsFinite(v);  // seen before n <= -5120 could hide it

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
  if (overflowed || !IsFinite(v)) RefuseReal(text);  // beyond the Extended range on the way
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
  const Extended magnitude = Abs(static_cast<Extended>(value));
  int binaryExponent;
  std::frexp(value, &binaryExponent);  // the exponent of the double is that of the Extended value
  // floor((e - 1)·log10 2): no product here lies near an integer, so double suffices.
  int x = static_cast<int>(std::floor((binaryExponent - 1) * 0.30102999566398119521)) + 1;
  const Extended kLow = 1e17, kHigh = 1e18;  // both exact
  Extended scaled = ScaleByPowerOfTen(magnitude, 18 - x);
  for (int tries = 0; tries < 4 && (scaled < kLow || scaled >= kHigh); ++tries) {
    x += scaled < kLow ? -1 : 1;
    scaled = ScaleByPowerOfTen(magnitude, 18 - x);
  }
  std::uint64_t whole = static_cast<std::uint64_t>(StoreInt64(scaled));  // below 2^62 here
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
