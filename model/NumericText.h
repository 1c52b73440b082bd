#pragma once
// Numeric conventions: the conversions between numbers and text, on top of
// the floating-point environment (FloatEnv.h) and the powers of ten.
#include <cstdint>
#include <string>

#include "model/FloatEnv.h"
#include "model/PowersOfTen.h"

// Text to number. EConvertError with the whole text in its message.
std::int32_t ParseInteger(const std::string& text);
double ParseReal(const std::string& text);  // may also raise EOverflow

// Number to text with `precision` significant digits (2..18).
std::string FormatGeneral(double v, int precision);

// The decimal separator for ParseReal and FormatGeneral; "." at start. A value
// that is no Unicode scalar value, or NUL, sets ".".
char32_t DecimalSeparator();
void SetDecimalSeparator(char32_t separator);
// The separator from a locale's setting (UTF-8): its one character, else ".".
void SetDecimalSeparatorFromSetting(const std::string& setting);
