/*
 * Serves the points of a planned walk and the polynomial's values at them as rows computed on
 * demand; no row is stored. Row needs only the plan and the coefficients, while GoodRows and
 * Failure both depend on Scan, which fills the mutable fields once. The functions at the end turn
 * numbers and rows into text.
 */
#include "model/ValueTable.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <system_error>

#include "model/Errors.h"

TValueTable::TValueTable(const TPlotParams& params)
    : plan_(PlanWalk(params.XLeft, params.XRight, params.XStep)),
      a_(params.CoefA),
      b_(params.CoefB),
      c_(params.CoefC),
      a3_(params.CoefA3),
      a4_(params.CoefA4) {}

TValueRow TValueTable::Row(std::uint64_t k) const {
  const double x = WalkPointAt(plan_, k);
  return TValueRow{k + 1, x, StoreDouble(PolySum<Extended>(x, a_, b_, c_, a3_, a4_))};
}

std::uint64_t TValueTable::GoodRows() const {
  Scan();
  return *good_;
}

const std::string& TValueTable::Failure() const {
  Scan();
  return failure_;
}

void TValueTable::Scan() const {
  // The filled optional marks the scan as done, even when the message stays empty.
  if (good_) return;
  good_ = plan_.Count;
  // Set before the values are tried: a failing value comes earlier in the table, so its message
  // replaces this one.
  if (plan_.EndsInOverflow) failure_ = EOverflow().Message;
  // Every point lies between the bounds (or is the first): where even the sum
  // of the terms' magnitudes at the farther bound stays well inside the
  // double range, no value can fail, and the walk need not be visited.
  const auto abs = [](double v) { return Abs(static_cast<Extended>(v)); };
  const Extended r = std::max(abs(plan_.XLeft), abs(plan_.XRight));
  const Extended bound = (((abs(a4_) * r + abs(a3_)) * r + abs(a_)) * r + abs(b_)) * r + abs(c_);
  // An infinite or NaN bound fails this comparison too, and the walk is then visited.
  if (bound < static_cast<Extended>(DBL_MAX / 2)) return;
  std::uint64_t k = 0;
  try {
    ArgumentWalk(plan_.XLeft, plan_.XRight, plan_.Step, [&](double x) {
      StoreDouble(PolySum<Extended>(x, a_, b_, c_, a3_, a4_));
      ++k;
    });
  } catch (const EOverflow& error) {
    // k counts the values that succeeded, so it is also the index of the failing row. When k
    // equals Count, the walk itself overflowed after its last point, and the message is already
    // set.
    if (k < plan_.Count) {
      good_ = k;
      failure_ = error.Message;
    }
  }
}

std::string ScriptNumber(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 17).ptr;
  return std::string(text, end);
}

std::string ExactNumberText(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific).ptr;
  int digits = 0;
  // Counts mantissa digits only, stopping at the exponent: 0.125 is written 1.25e-01 and gives 3.
  for (const char* p = text; p != end && *p != 'e'; ++p) digits += *p >= '0' && *p <= '9';
  return FormatGeneral(v, std::max(digits, 2));
}

std::string CsvHeader() { return "n,x,y"; }

std::string CsvRow(const TValueRow& row) {
  return std::to_string(row.Number) + "," + ScriptNumber(row.X) + "," + ScriptNumber(row.Y);
}
