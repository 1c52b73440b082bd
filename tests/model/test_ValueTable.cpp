// The table of values against the exact reference of the walk and the
// polynomial: the same points and the same values, bit for bit, and the
// same refusals and failures as the plots.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <string>

#include "model/Errors.h"
#include "model/NumericText.h"
#include "model/ValueTable.h"
#include "tests/support/ExactReference.h"

namespace {

// Checks tables against a separately computed answer. Params packs a range, a step and
// coefficients; ExpectRowsOfReference takes them through ref::Walk and ref::PolyValue and compares
// row by row up to the first value that fails. The other tests cover refusal in the constructor,
// printed rows, and number text that must not follow the shared decimal separator.
TPlotParams Params(double xl, double xr, double h, ref::TCoefs k) {
  TPlotParams p;
  p.Scale = 16;
  p.XLeft = xl;
  p.XRight = xr;
  p.XStep = h;
  p.CoefA = k.a;
  p.CoefB = k.b;
  p.CoefC = k.c;
  p.CoefA3 = k.a3;
  p.CoefA4 = k.a4;
  return p;
}

// Every row against the reference; the table ends where the reference's
// first value fails, with the overflow's message.
void ExpectRowsOfReference(const TPlotParams& p) {
  const ref::TCoefs k{p.CoefA, p.CoefB, p.CoefC, p.CoefA3, p.CoefA4};
  const ref::TWalk walk = ref::Walk(p.XLeft, p.XRight, p.XStep);
  const TValueTable table(p);
  // Count takes in the points whose value overflows too, so it can exceed GoodRows.
  ASSERT_EQ(table.Count(), walk.xs.size());
  std::uint64_t good = walk.xs.size();
  for (std::uint64_t i = 0; i < walk.xs.size(); ++i) {
    const std::optional<double> y = ref::PolyValue(walk.xs[i], k);
    if (!y) {
      good = i;
      EXPECT_THROW(table.Row(i), EOverflow);
      break;
    }
    const TValueRow row = table.Row(i);
    ASSERT_EQ(row.Number, i + 1);
    // Comparing bits tells -0 from 0, which == would not.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(row.X), std::bit_cast<std::uint64_t>(walk.xs[i])) << "row " << i;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(row.Y), std::bit_cast<std::uint64_t>(*y)) << "row " << i;
  }
  EXPECT_EQ(table.GoodRows(), good);
  // The walk itself can overflow after good values: 1e308 + 8e307 passes DBL_MAX, so that case has
  // one good row and still a failure message.
  const bool fails = good < walk.xs.size() || walk.overflowed;
  EXPECT_EQ(table.Failure(), fails ? EOverflow().Message : std::string());
}

TEST(ValueTableTest, RowsAreThoseOfTheWalkAndThePolynomial) {
  struct Row {
    const char* what;
    double xl, xr, h;
    ref::TCoefs k;
  };
  const Row rows[] = {
      {"initial", -4, 4, 0.001, {1, 1, 1, 0, 0}},
      {"quartic", -1.5, 2.25, 0.0625, {-3, 0.5, 7, 1e-3, 2}},
      {"one point", 5, 5, 1, {1, 1, 1, 0, 0}},
      {"downwards to an overflow", -1e308, 0, -1e307, {0, 1, 0, 0, 0}},
      {"values overflow midway", 1e76, 1e80, 1e76, {0, 0, 0, 0, 1}},
      {"values overflow at the end only", 0, 1e77, 1e76, {0, 0, 0, 0, 1}},
      {"walk ends in overflow", 1e308, DBL_MAX, 8e307, {0, 0, 1, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ExpectRowsOfReference(Params(row.xl, row.xr, row.h, row.k));
  }
}

TEST(ValueTableTest, RefusesTheWalksThePlotsRefuse) {
  // From -4, a zero step never moves, -1 leads away from 4, and 1e-300 is lost in rounding. A
  // negative sign alone is not refused: -1e307 is accepted above.
  for (const double h : {0.0, -1.0, 1e-300}) {
    SCOPED_TRACE(h);
    EXPECT_THROW(TValueTable(Params(-4, 4, h, {1, 1, 1, 0, 0})), ERefusedParams);
  }
}

TEST(ValueTableTest, InitialTable) {
  const TValueTable table(Params(-4, 4, 0.001, {1, 1, 1, 0, 0}));
  ASSERT_EQ(table.Count(), 8001u);
  const std::string last = CsvRow(table.Row(8000));
  // The step is added 8000 times and 0.001 has no exact binary form, so rounding errors gather and
  // the last x falls short of 4.
  EXPECT_EQ(last.rfind("8001,3.999999999999341", 0), 0u) << last;
  EXPECT_EQ(CsvRow(table.Row(0)), "1,-4,13");
}

// 17 digits and "." whatever the program's separator; each reads back to
// the same bits.
TEST(ValueTableTest, ScriptNumbersReadBack) {
  const char32_t separator = DecimalSeparator();
  SetDecimalSeparator(U',');
  struct Row {
    double v;
    const char* text;
  };
  const Row rows[] = {
      {0.1, "0.10000000000000001"}, {-0.0, "-0"}, {13, "13"}, {DBL_MAX, "1.7976931348623157e+308"},
      {0x1p-1074, "4.9406564584124654e-324"}, {1e-5, "1.0000000000000001e-05"}, {-2.5, "-2.5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ScriptNumber(row.v), row.text);
    // ParseReal follows the separator, so it is a dot for this call and a comma again before the
    // next ScriptNumber.
    SetDecimalSeparator(U'.');
    const double back = ParseReal(row.text);
    SetDecimalSeparator(U',');
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(row.v));
  }
  SetDecimalSeparator(separator);
}

}  // namespace
