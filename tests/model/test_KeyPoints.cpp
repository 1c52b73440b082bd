// Key points against an independent exact computation (SymPy, in
// KeyPointsReference.inc written by keypoints_reference.py), the window's
// texts, and the correctly rounded texts of exact numbers.
#include "model/KeyPoints.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/Errors.h"
#include "model/NumericText.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// Checks the key points of a polynomial of degree four or less on a segment, and the exact numbers
// they are made of. ComputeKeyPoints is compared with a reference table point by point, and
// KeyPointsForWindow with whole lists of Russian lines, including overflow and degenerate
// polynomials. The TExactReal tests then cover rounding, texts and comparison. Window texts follow
// a global decimal separator, so each test runs in a fixture that puts the point back afterwards.
constexpr double kInf = std::numeric_limits<double>::infinity();

struct TExpectedPoint {
  TKeyPointKind kind;
  double x, y;
  int multiplicity;
  const char* x15;  // 15 digits, "."
  const char* y15;
};

// One reference polynomial: scriptLines is the expected output of KeyPointsForScripts, and points
// must follow the order in which ComputeKeyPoints returns them, since they are matched by index.
struct TReferenceCase {
  const char* name;
  TKeyPointsInput input;
  std::vector<std::string> scriptLines;
  std::vector<TExpectedPoint> points;
};

// The included text is the list of initializers, so a change in the field order of the two structs
// above must be matched there.
const TReferenceCase kReference[] = {
#include "tests/model/KeyPointsReference.inc"
};

class SeparatorRestored : public ::testing::Test {
 protected:
  // The separator outlives a test, and AgreeWithSympy expects "." without setting it; a comma left
  // by WindowTexts would break it when both run in one process.
  void TearDown() override { SetDecimalSeparator(U'.'); }
};
class KeyPointsTest : public SeparatorRestored {};
class ExactRealTest : public SeparatorRestored {};

TEST_F(KeyPointsTest, AgreeWithSympy) {
  for (const TReferenceCase& c : kReference) {
    SCOPED_TRACE(c.name);
    const TKeyPoints got = ComputeKeyPoints(c.input);
    EXPECT_EQ(KeyPointsForScripts(got), c.scriptLines);
    // ASSERT, not EXPECT: the loop below indexes both lists by the same i. A mismatch ends the
    // whole test, so later cases are not run.
    ASSERT_EQ(got.points.size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      const TKeyPoint& p = got.points[i];
      const TExpectedPoint& want = c.points[i];
      EXPECT_EQ(p.kind, want.kind);
      // Equality of bits is stricter than ==: it tells 0.0 from -0.0 and allows no error in the
      // last place.
      EXPECT_EQ(Bits(p.x.NearestDouble()), Bits(want.x)) << p.x.Describe();
      EXPECT_EQ(Bits(p.y.NearestDouble()), Bits(want.y)) << p.y.Describe();
      EXPECT_EQ(p.multiplicity, want.multiplicity);
      EXPECT_EQ(p.x.WindowText(15), want.x15);
      EXPECT_EQ(p.y.WindowText(15), want.y15);
    }
  }
}

TEST_F(KeyPointsTest, WindowTexts) {
  struct Row {
    const char* name;
    TKeyPointsInput input;
    std::vector<std::string> lines;
  };
  // Inputs are the two ends, then the coefficients from x^4 down to the constant; {2, 0, ...} must
  // be reported as [0; 2]. In "overflow at one end" y = DBL_MAX * (x + 1), yet the range does not
  // start at 0: a value still rounds to DBL_MAX until it passes it by half a unit in the last
  // place, 2^970, which gives x = 2^970 / DBL_MAX, about 5.55E-17. In "overflow" the bound is the
  // fourth root of DBL_MAX / 1e300, about 115.79.
  const Row rows[] = {
      {"x^2+x+1",
       {-4, 4, 0, 0, 1, 1, 1},
       {"На отрезке [-4; 4]:", "Корней на отрезке нет.", "Минимум: x = -0,5; y = 0,75",
        "Точек перегиба внутри отрезка нет.", "Наименьшее значение: y = 0,75 при x = -0,5",
        "Наибольшее значение: y = 21 при x = 4"}},
      {"x^3-2x, right to left",
       {2, 0, 0, 1, 0, -2, 0},
       {"На отрезке [0; 2]:", "Корень: x = 0; кратность 1", "Корень: x = 1,4142135623731; кратность 1",
        "Минимум: x = 0,816496580927726; y = -1,08866210790363", "Точек перегиба внутри отрезка нет.",
        "Наименьшее значение: y = -1,08866210790363 при x = 0,816496580927726",
        "Наибольшее значение: y = 4 при x = 2"}},
      {"x^3", {-1, 1, 0, 1, 0, 0, 0},
       {"На отрезке [-1; 1]:", "Корень: x = 0; кратность 3", "Экстремумов внутри отрезка нет.",
        "Точка перегиба: x = 0; y = 0", "Наименьшее значение: y = -1 при x = -1",
        "Наибольшее значение: y = 1 при x = 1"}},
      {"zero", {-1, 1, 0, 0, 0, 0, 0}, {"На отрезке [-1; 1]:", "Многочлен тождественно равен нулю: каждое x — корень."}},
      {"constant", {1, 0, 0, 0, 0, 0, 2.5},
       {"На отрезке [0; 1]:", "Постоянная функция y = 2,5: корней, экстремумов и точек перегиба нет.",
        "Наименьшее и наибольшее значение 2,5 — в каждой точке отрезка."}},
      {"line", {-1, 1, 0, 0, 0, 2, -1},
       {"На отрезке [-1; 1]:", "Линейная функция: экстремумов и точек перегиба нет.", "Корень: x = 0,5; кратность 1",
        "Наименьшее значение: y = -3 при x = -1", "Наибольшее значение: y = 1 при x = 1"}},
      {"line without a root", {0, 1, 0, 0, 0, 1, -5},
       {"На отрезке [0; 1]:", "Линейная функция: экстремумов и точек перегиба нет.", "Корней на отрезке нет.",
        "Наименьшее значение: y = -5 при x = 0", "Наибольшее значение: y = -4 при x = 1"}},
      {"overflow", {-1000, 1000, 1e300, 0, 0, 0, -1},
       {"На отрезке [-1000; 1000]:", "Корень: x = -1E-75; кратность 1", "Корень: x = 1E-75; кратность 1",
        "Минимум: x = 0; y = -1", "Точек перегиба внутри отрезка нет.", "Наименьшее значение: y = -1 при x = 0",
        "Наибольшее значение: y = 1E312 при x = -1000", "Наибольшее значение: y = 1E312 при x = 1000",
        "Значения вне диапазона double (±1,79769313486232E308): при x от -1000 до -115,792089237316",
        "Значения вне диапазона double (±1,79769313486232E308): при x от 115,792089237316 до 1000"}},
      {"overflow at one end", {0, 2, 0, 0, 0, DBL_MAX, DBL_MAX},
       {"На отрезке [0; 2]:", "Линейная функция: экстремумов и точек перегиба нет.", "Корней на отрезке нет.",
        "Наименьшее значение: y = 1,79769313486232E308 при x = 0",
        "Наибольшее значение: y = 5,39307940458695E308 при x = 2",
        "Значения вне диапазона double (±1,79769313486232E308): при x от 5,55111512312578E-17 до 2"}},
  };
  SetDecimalSeparator(U',');
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(KeyPointsForWindow(row.input), row.lines);
  }
}

TEST_F(KeyPointsTest, RefusesWhatIsNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN sits in the x^2 coefficient here, and infinity in an end of the segment below: both kinds
  // of input must be refused.
  CheckRaises([&] { ComputeKeyPoints({0, 1, 0, 0, nan, 0, 0}); }, Raises<EInvalidOp>("Invalid floating point operation"));
  CheckRaises([&] { ComputeKeyPoints({0, kInf, 0, 0, 1, 0, 0}); }, Raises<EInvalidOp>("Invalid floating point operation"));
}

// A double's exact value rounds to itself, reads back from its script text,
// and its window text is FormatGeneral's wherever that is exact to 15 digits.
TEST_F(ExactRealTest, DoublesRoundToThemselves) {
  // Includes values with no finite binary form, such as 0.1, and the limits of the format:
  // DBL_MAX, DBL_MIN, the smallest subnormal and the largest one, negated.
  const double values[] = {0.75, -0.5, 1, 0.1, 1.0 / 3, 123456.789, 1e300, -1e-300, DBL_MAX, DBL_MIN,
                           4.9406564584124654e-324, -2.2250738585072009e-308, 1e-5, 0.0001, 1e15, 1e16, 6.02214076e23};
  for (char32_t separator : {U'.', U','}) {
    SetDecimalSeparator(separator);
    for (double v : values) {
      SCOPED_TRACE(FormatGeneral(v, 17));
      const TExactReal x = TExactReal::Of(v);
      EXPECT_TRUE(x.IsRational());
      EXPECT_EQ(Bits(x.NearestDouble()), Bits(v));
      const std::string text = x.ScriptText();
      double back = 0;
      // from_chars reads only a point, whatever the separator: a script text "0,75" would stop at
      // the comma and give 0. A failed read leaves back at 0, which is not among the values, so it
      // fails the check too.
      std::from_chars(text.data(), text.data() + text.size(), back);
      EXPECT_EQ(Bits(back), Bits(v)) << text;
      EXPECT_EQ(x.WindowText(15), FormatGeneral(v, 15));
    }
  }
  EXPECT_EQ(TExactReal::Of(-0.0).ScriptText(), "0");  // an exact zero has no sign
  // The comma from the loop's last pass is still set, so the point here shows that script texts
  // ignore the separator.
  EXPECT_EQ(TExactReal::Of(0.5).ScriptText(), "0.5");
  // Script texts carry up to 17 significant digits rather than the shortest form that reads back,
  // which would be 1e+300.
  EXPECT_EQ(TExactReal::Of(1e300).ScriptText(), "1.0000000000000001e+300");
}

TEST_F(ExactRealTest, ComparesExactly) {
  EXPECT_EQ(Compare(TExactReal::Of(0.1), TExactReal::Of(0.1)), 0);
  // Neighbouring doubles near 0.1 differ by 2^-56, about 1.4e-17, and must still be ordered
  // although their 15-digit texts are the same.
  EXPECT_LT(Compare(TExactReal::Of(0.1), TExactReal::Of(std::nextafter(0.1, 1.0))), 0);
  EXPECT_GT(Compare(TExactReal::Of(4.9406564584124654e-324), TExactReal()), 0);
  EXPECT_EQ(TExactReal().Sign(), 0);
  EXPECT_EQ(TExactReal::Of(-1e-300).Sign(), -1);
}

}  // namespace
