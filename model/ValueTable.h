#pragma once
// The table of values: the walk's points and the polynomial's values at them,
// exactly as the plots visit and compute them. Rows are made when asked for,
// so a walk of ten million points is a table at once.
#include <cstdint>
#include <optional>
#include <string>

#include "model/FunctionModel.h"

struct TValueRow {
  std::uint64_t Number = 0;  // from 1
  double X = 0;
  double Y = 0;
};

class TValueTable {
 public:
  // The walk of the parameters' bounds and step, and their coefficients;
  // ERefusedParams, with the plots' message, for a walk they refuse.
  explicit TValueTable(const TPlotParams& params);

  // The walk's points, the last one included even where its value fails.
  std::uint64_t Count() const { return plan_.Count; }
  // Row k (from 0): the k-th point and its value; the error of the value
  // (EOverflow) where it fails, as the plots raise it.
  TValueRow Row(std::uint64_t k) const;
  // The rows before the first failing value: all of them where none fails.
  // Where a value could fail, found by visiting the walk once, at the first
  // call.
  std::uint64_t GoodRows() const;
  // The message that ends the table: the first failing value's, or the
  // walk's own overflow after its last point; empty where none.
  const std::string& Failure() const;

 private:
  void Scan() const;
  WalkPlan plan_;
  double a_, b_, c_, a3_, a4_;
  mutable std::optional<std::uint64_t> good_;
  mutable std::string failure_;
};

// A number for scripts: 17 significant digits (trailing zeros dropped) and
// "." whatever the locale, as C's %.17g writes it; it reads back to the
// same bits.
std::string ScriptNumber(double v);

// A number as the program writes it (its separator), with the fewest
// significant digits that give the same double back.
std::string ExactNumberText(double v);

// A row of the CSV file ("1,-4,13") and its header line.
std::string CsvHeader();
std::string CsvRow(const TValueRow& row);
