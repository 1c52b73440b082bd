#pragma once
// The key points of y = a4·x⁴ + a3·x³ + a·x² + b·x + c on the closed
// interval between two bounds (in either order), computed exactly: the
// coefficients and bounds are doubles, hence rationals; roots are found by
// factoring over the rationals and isolating the real roots of each factor
// exactly (FLINT, Arb, Calcium), values are exact algebraic numbers, and
// every comparison is exact.
#include <string>
#include <vector>

#include "model/ExactReal.h"

// PlotParams' fields.
struct TKeyPointsInput {
  double left, right, a4, a3, a, b, c;
};

enum class TKeyPointKind { Root, Minimum, Maximum, Inflection, Least, Greatest };

struct TKeyPoint {
  TKeyPointKind kind;
  TExactReal x;
  TExactReal y;           // the value at x (zero at a root)
  int multiplicity = 0;   // of a root; 0 for the other kinds
};

enum class TPolynomialShape {
  Zero,      // every x is a root; no points
  Constant,  // no points; the value is `constant`
  Line,      // roots, least and greatest only
  Curve,     // degree 2 to 4
};

// A closed range of x where the values lie beyond the double range: their
// rounding to a double overflows (|y| >= 2^1024 - 2^970). from == to for a
// single point.
struct TOverflowRange {
  TExactReal from, to;
};

struct TKeyPoints {
  TExactReal left, right;  // left <= right
  TPolynomialShape shape = TPolynomialShape::Zero;
  TExactReal constant;     // the value of a Constant
  // Roots (with multiplicity) on [left; right]; minima and maxima inside
  // (left; right); inflections (a sign change of p'') inside; the least
  // value and every place it is taken (an end or a minimum); the greatest
  // likewise. In this order of kinds, each kind by ascending x.
  std::vector<TKeyPoint> points;
  std::vector<TOverflowRange> overflow;  // ascending, disjoint
};

// Non-finite input raises EInvalidOp.
TKeyPoints ComputeKeyPoints(const TKeyPointsInput& input);

// One line a point, for scripts: "root X MULTIPLICITY", "minimum X Y",
// "maximum X Y", "inflection X Y", "least X Y", "greatest X Y", then
// "overflow FROM TO" for each range where the values overflow; the zero
// polynomial gives the one line "every x is a root", a constant the one line
// "constant Y". Each number is the double nearest the exact value in
// ScriptText's form (17 significant digits, "."; "inf" or "-inf" beyond the
// double range).
std::vector<std::string> KeyPointsForScripts(const TKeyPoints& points);
std::vector<std::string> KeyPointsForScripts(const TKeyPointsInput& input);

// The lines for the window, in Russian: each number the exact value correctly
// rounded to 15 significant digits in the program's number format with
// DecimalSeparator() (read at the call).
std::vector<std::string> KeyPointsForWindow(const TKeyPoints& points);
std::vector<std::string> KeyPointsForWindow(const TKeyPointsInput& input);
