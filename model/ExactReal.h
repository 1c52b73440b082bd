#pragma once
// An exact real number (rational or real algebraic) and its correctly
// rounded texts. Immutable: copies share the value.
#include <memory>
#include <string>

struct TAlgebraic;

class TExactReal {
 public:
  TExactReal();                         // zero
  static TExactReal Of(double v);       // finite v, exactly
  static TExactReal Of(const TAlgebraic* v);  // a copy of v
  static TExactReal Adopt(TAlgebraic* v);     // v itself, freed with the last copy

  bool IsRational() const;
  int Sign() const;  // -1, 0, 1
  // -1, 0, 1, exactly (equal values compare equal, however they were reached).
  friend int Compare(const TExactReal& x, const TExactReal& y);
  friend bool operator==(const TExactReal& x, const TExactReal& y) { return Compare(x, y) == 0; }

  // The double nearest, ties to even; +-infinity where that rounding
  // overflows (|v| >= 2^1024 - 2^970), a signed zero below the least
  // subnormal's half.
  double NearestDouble() const;
  // That double with 17 significant digits and "." ("%.17g"): "0.5",
  // "-1.0886621079036347", "1.0000000000000001e+300", "inf".
  std::string ScriptText() const;
  // The exact value correctly rounded to precision (2..18) significant
  // digits, a tie away from zero, in FormatGeneral's layout with
  // DecimalSeparator(): "-0,5", "1,08866210790363", "1E312".
  std::string WindowText(int precision = 15) const;
  // Exactly: "-1/2", or the minimal polynomial and an enclosure.
  std::string Describe() const;

  const TAlgebraic* Value() const { return value.get(); }

 private:
  explicit TExactReal(std::shared_ptr<const TAlgebraic> v);
  std::shared_ptr<const TAlgebraic> value;
};
