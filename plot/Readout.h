#pragma once
// The value under the pointer: the walk's point that a plot window's last
// pass drew in a column, nearest to a row, and the steps along the walk from
// point to point. Plain code over the record of the pass: nothing is drawn.
#include <cstdint>
#include <optional>
#include <string>

#include "model/FunctionModel.h"
#include "platform/Forms.h"
#include "platform/Views.h"
#include "plot/PictureTexts.h"

// How a pass put the walk's points on pixels.
struct TCurveMap {
  TPlotParams params;  // as the pass read them
  std::int64_t clientW = 0, clientH = 0;
  bool grid = true;
  // The grid plot: column cx + RNE(x·s), row cy − RNE(y·s).
  std::int64_t cx = 0, cy = 0;
  std::int32_t s = 0;
  // The auto-scaled plot: column RNE(x·sx) + x0, row y0 − RNE(y·sy), x0 and
  // y0 exact (they may lie far out).
  __int128 x0 = 0, y0 = 0;
  double sx = 0, sy = 0;
};

// Each pass notes its map once it has placed its points.
void NoteCurveMap(TPlotKind kind, const TCurveMap& map);
void ForgetCurveMap(TPlotKind kind);
const TCurveMap* LastCurveMap(TPlotKind kind);

struct TReadoutPoint {
  std::uint64_t index = 0;  // from 0
  std::uint64_t count = 0;  // the points the pass drew
  double x = 0, y = 0;
  std::int64_t column = 0, row = 0;  // where it was drawn
};

// The point drawn in `column` whose row is nearest to `row` (the first of
// equals); none where the pass drew no point in that column.
std::optional<TReadoutPoint> PointInColumn(const TCurveMap& map, std::int64_t column, std::int64_t row);
// Point `index` of the walk (the last one where it is beyond); none where the
// pass drew none.
std::optional<TReadoutPoint> PointAt(const TCurveMap& map, std::uint64_t index);

// "точка 4001 из 8001: x = 0; y = 1", each number with the fewest digits
// that give its double back.
std::string ReadoutText(const TReadoutPoint& point);

// The readout of a plot window: the point under the pointer, and ← → Home
// End along the walk. Made with the window, gone with it.
void AttachReadout(TForm* form, TPlotKind kind);
// The readout's text ("" while it is not shown), and the pointer or a key
// as the user would give them (tests).
std::string ReadoutShown(TPlotKind kind);
void ReadoutPointerAt(TPlotKind kind, std::int64_t x, std::int64_t y);
void ReadoutKey(TPlotKind kind, TReadoutKey key);
