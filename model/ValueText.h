#pragma once
// Texts the program writes into a box for a value found by the user's keys
// or mouse: a text stepped in its last digit, and the shortest decimal in an
// interval. The decimal separator is the one of ParseReal.
#include <string>

#include "model/FloatEnv.h"

// The text one unit of its last mantissa digit up (direction > 0) or down:
// "0,001" -> "0,002", "16" -> "17", "-4" -> "-3", "9" -> "10", "0" -> "-1",
// "1,50E3" -> "1,51E3"; blanks, leading zeros, the exponent and the number
// of fraction digits as typed. False for a text that is no decimal number
// in digits (then `out` is untouched).
bool StepDecimalText(const std::string& text, int direction, std::string& out);

// The decimal with the fewest significant digits in [lo, hi] (either order;
// finite), the nearest to the middle among those: "-2" for [-2.004, -1.987].
std::string ShortestDecimalIn(Extended lo, Extended hi);
