#pragma once
// The expected values of the tests and benchmarks, worked out without the
// program's arithmetic: every number is held exactly (a big integer times a
// power of two), and each step of the program's own recipe is rounded by
// hand: to 64 significant bits for an Extended result, to double where a
// double is stored, to an integer (ties to even) where a pixel is placed.
// Nothing here uses long double or the floating-point unit's rounding.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ref {

// A non-negative integer of any size, 32 bits to a limb, least first.
class TBigUint {
 public:
  TBigUint() = default;
  explicit TBigUint(std::uint64_t v);

  bool IsZero() const { return limbs_.empty(); }
  int BitLength() const;
  bool Bit(int i) const;
  // The low 64 bits.
  std::uint64_t Low64() const;

  friend TBigUint operator+(const TBigUint& a, const TBigUint& b);
  friend TBigUint operator-(const TBigUint& a, const TBigUint& b);  // needs a >= b
  friend TBigUint operator*(const TBigUint& a, const TBigUint& b);
  TBigUint ShiftLeft(int n) const;
  TBigUint ShiftRight(int n) const;
  // Whether any of the low n bits is set.
  bool AnyBelow(int n) const;
  friend int Compare(const TBigUint& a, const TBigUint& b);
  // a = q·b + r with 0 <= r < b; b must not be zero.
  friend void DivMod(const TBigUint& a, const TBigUint& b, TBigUint& q, TBigUint& r);

 private:
  void Trim();
  std::vector<std::uint32_t> limbs_;
};

// (-1)^negative · mag · 2^exp, exactly. Zero has no sign: the program's
// values here never need -0 told apart.
struct TExact {
  bool negative = false;
  TBigUint mag;
  int exp = 0;

  static TExact FromDouble(double v);  // finite v
  static TExact FromInt(std::int64_t v);
  bool IsZero() const { return mag.IsZero(); }
};

TExact operator+(const TExact& a, const TExact& b);
TExact operator-(const TExact& a, const TExact& b);
TExact operator*(const TExact& a, const TExact& b);
TExact Abs(TExact a);
int Compare(const TExact& a, const TExact& b);

// Rounded to 64 significant bits, to nearest, ties to even: an Extended result.
TExact Extended(const TExact& v);
// a / b rounded to 64 significant bits; b must not be zero.
TExact ExtendedQuotient(const TExact& a, const TExact& b);
// Rounded to a double (subnormals included), to nearest, ties to even; empty
// where the rounded value is beyond the largest finite double.
std::optional<double> ToDouble(const TExact& v);
// Rounded to the nearest integer, ties to even; empty outside -2^63 .. 2^63 - 1.
std::optional<std::int64_t> RoundNearestEven(const TExact& v);

// The polynomial as the program forms it: a4·x·x·x·x + a3·x·x·x, then
// + (a·x)·x, + b·x, + c, every step an Extended result, the sum stored as a
// double; empty where that overflows.
struct TCoefs {
  double a = 0, b = 0, c = 0, a3 = 0, a4 = 0;
};
std::optional<double> PolyValue(double x, const TCoefs& k);

// The arguments of a walk: xl, then each x + h (an Extended sum stored as a
// double) while below xr. `overflowed` tells that a step left the doubles,
// which ends the walk with an error there. At most `limit` arguments.
struct TWalk {
  std::vector<double> xs;
  bool overflowed = false;
};
TWalk Walk(double xl, double xr, double h, std::size_t limit = 20'000'000);

// The parameters of a pass, as the control panel stores them.
struct TParams {
  std::int32_t scale = 0;
  double xl = 0, xr = 0, h = 0;
  TCoefs k;
};
// The control panel's initial texts, converted: scale 16, -4 .. 4 by 0.001,
// y = x² + x + 1.
inline constexpr TParams kInitialParams{16, -4, 4, 0.001, {1, 1, 1, 0, 0}};

using TPixel = std::pair<std::int64_t, std::int64_t>;  // column, row

// n / 2 rounded to nearest, ties to even: the centre of n pixels.
std::int64_t HalfToEven(std::int64_t n);

// The grid plot's curve in a client area of w x h: the pixels in view, in the
// order of the walk (repeats left out), and the count of arguments.
struct TGridCurve {
  std::vector<TPixel> pixels;
  std::size_t points = 0;
  std::set<TPixel> PixelSet() const { return {pixels.begin(), pixels.end()}; }
};
// Only for passes that succeed (no overflow, every product in range).
TGridCurve GridCurve(const TParams& p, int clientW, int clientH);

// The auto-scaled plot's mapping for a window of outer width `outerW` and
// client height `clientH`: the extremes, the scales, the origin and every
// point, or the error the pass ends with (with the points drawn before it).
struct TAutoPlot {
  std::size_t n = 0;  // arguments of the walk
  double ymin = 0, ymax = 0, sx = 0, sy = 0;
  // Column of argument 0 and row of value 0, exactly (they may lie far out).
  TExact x0, y0;
  std::vector<std::pair<TExact, TExact>> points;  // column, row of each argument drawn
  std::string error;  // the error's message; empty when the pass succeeds
  // Where the pass failed: "" (it did not), "scan", "scales", "origin", "curve".
  std::string failedIn;
};
TAutoPlot AutoPlot(const TParams& p, int outerW, int clientH);

// An exact integer as a 128-bit one (it must be one and fit).
__int128 ToInt128(const TExact& v);

}  // namespace ref
