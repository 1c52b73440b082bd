/*
 * Edits a typed decimal by one unit of its last digit, and finds a short decimal inside an
 * interval. StepDecimalText never converts to binary: it joins the integer and fraction digits
 * into one string, lets PlusOne or MinusOne change it, then cuts it again at the separator.
 * ShortestDecimalIn works in Extended and tries ever finer powers of ten.
 */
#include "model/ValueText.h"

#include <cstdint>
#include <string>

#include "model/NumericText.h"
#include "model/PowersOfTen.h"
#include "model/Utf8.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An empty string counts as zero.
bool IsZero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

// Digit strings as magnitudes, the width kept (a carry widens it).
std::string PlusOne(std::string d) {
  // Trailing nines turn to zeros and the digit before them grows: "199" gives "200", "99" gives
  // "100".
  std::size_t i = d.size();
  while (i > 0 && d[i - 1] == '9') d[--i] = '0';
  if (i == 0) return "1" + d;
  ++d[i - 1];
  return d;
}

// d > 0.
std::string MinusOne(std::string d) {
  // "100" gives "099". A nonzero digit must exist, or the index below would fall before the start.
  std::size_t i = d.size();
  while (i > 0 && d[i - 1] == '0') d[--i] = '9';
  --d[i - 1];
  return d;
}

}  // namespace

bool StepDecimalText(const std::string& text, int direction, std::string& out) {
  const std::string separator = EncodeUtf8(DecimalSeparator());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && text[i] == ' ') ++i;
  const std::string lead = text.substr(0, i);
  char sign = 0;
  if (i < size && (text[i] == '+' || text[i] == '-')) sign = text[i++];
  const std::size_t intStart = i;
  while (i < size && IsDigit(text[i])) ++i;
  const std::string intDigits = text.substr(intStart, i - intStart);
  bool hasSeparator = false;
  std::string fracDigits;
  // Compared as a string because the encoded separator may take several bytes.
  if (text.compare(i, separator.size(), separator) == 0) {
    hasSeparator = true;
    i += separator.size();
    const std::size_t fracStart = i;
    while (i < size && IsDigit(text[i])) ++i;
    fracDigits = text.substr(fracStart, i - fracStart);
  }
  // "5," and ",5" pass, a lone separator does not; each refusal leaves out untouched.
  if (intDigits.empty() && fracDigits.empty()) return false;
  // The exponent and the blanks after it stay as typed.
  const std::size_t tailStart = i;
  if (i < size && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < size && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t expDigits = i;
    while (i < size && IsDigit(text[i])) ++i;
    if (i == expDigits) return false;
  }
  while (i < size && text[i] == ' ') ++i;
  if (i != size) return false;

  const std::string digits = intDigits + fracDigits;
  // A typed "-0" counts as plain zero, so the direction alone decides the sign of the result.
  const bool negative = sign == '-' && !IsZero(digits);
  const bool up = direction > 0;
  std::string magnitude;
  bool resultNegative;
  if (IsZero(digits)) {
    magnitude = PlusOne(digits);
    resultNegative = !up;
  } else if (negative == !up) {  // away from zero
    magnitude = PlusOne(digits);
    resultNegative = negative;
  } else {
    magnitude = MinusOne(digits);
    // Stepping "-0,1" up reaches "0,0", which must lose its minus.
    resultNegative = negative && !IsZero(magnitude);
  }
  // The fraction keeps its length, so a carry goes to the integer part: "9,9" becomes "100", cut
  // as "10,0".
  std::size_t intWidth = magnitude.size() - fracDigits.size();
  // Zeros typed in front stay; those a borrow leaves ("10" -> "09") go.
  const bool padded = intDigits.size() > 1 && intDigits[0] == '0';
  if (!padded) {
    // One integer digit survives if any was typed: "1,0" down gives "0,9", not ",9".
    const std::size_t keep = intDigits.empty() ? 0 : 1;
    std::size_t drop = 0;
    while (intWidth - drop > keep && magnitude[drop] == '0') ++drop;
    magnitude.erase(0, drop);
    intWidth -= drop;
  }
  std::string result = lead;
  if (resultNegative) {
    result += '-';
  } else if (sign == '+') {
    result += '+';
  }
  result += magnitude.substr(0, intWidth);
  if (hasSeparator) result += separator;
  result += magnitude.substr(intWidth);
  result += text.substr(tailStart);
  // Assigned last, so out may be the same string as text.
  out = result;
  return true;
}

std::string ShortestDecimalIn(Extended lo, Extended hi) {
  if (hi < lo) std::swap(lo, hi);
  if (lo <= 0 && hi >= 0) return "0";
  // Halving before adding keeps the sum of two huge bounds from overflowing.
  const Extended middle = lo / 2 + hi / 2;
  const double m = StoreDouble(middle);
  int binaryExponent = 0;
  std::frexp(m, &binaryExponent);
  // From a power above the value down: the first that has a multiple in the
  // interval gives the fewest digits.
  const int top = static_cast<int>(std::floor(binaryExponent * 0.30102999566398119521)) + 2;
  for (int k = top; k > top - 40; --k) {
    const Extended power = ScaleByPowerOfTen(1, k);
    const Extended q = middle / power;
    // Keeps the rounded quotient within the range of int64_t.
    if (Abs(q) > 9e18) break;
    const std::int64_t n = RoundNearestEven(q);
    const Extended v = static_cast<Extended>(n) * power;
    // Rounding may leave the interval: for 0.12 to 0.14, tenths give 0.1, which is too low, and
    // hundredths give 0.13, which is taken.
    if (n == 0 || v < lo || v > hi) continue;
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out = n < 0 ? "-" : "";
    if (k >= 0 && k <= 15) {
      out += digits + std::string(static_cast<std::size_t>(k), '0');
    } else if (k < 0 && k >= -15) {
      const std::size_t frac = static_cast<std::size_t>(-k);
      // Pads so that a digit stands before the separator: 5 with k = -2 becomes "005", then
      // "0,05".
      if (digits.size() <= frac) digits = std::string(frac + 1 - digits.size(), '0') + digits;
      out += digits.substr(0, digits.size() - frac) + EncodeUtf8(DecimalSeparator()) + digits.substr(digits.size() - frac);
    } else {
      out += digits + "E" + std::to_string(k);
    }
    return out;
  }
  return FormatGeneral(m, 17);
}
