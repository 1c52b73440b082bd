/*
 * Finds the point of a plotted walk that belongs to a pointer position or a key, and words it. No
 * points are stored: TMapped computes the walk, its values and their pixels again from the map the
 * last pass noted. AttachReadout gives a window's readout two callbacks, one searching by column
 * and row, the other stepping by index. Both end in Reading, which remembers the index, so the
 * arrow keys go on from the point the pointer last found. Without a noted map both give nothing.
 */
#include "plot/Readout.h"

#include <array>
#include <limits>
#include <memory>

#include "model/Errors.h"
#include "model/NumericText.h"
#include "model/ValueTable.h"

namespace {

using Wide = __int128;
// Beyond any pixel: where a product leaves the 64-bit range the pass fails,
// and the point is in no column.
constexpr Wide kFar = static_cast<Wide>(1) << 100;

// Slot gives the index for this array and the two below, so a kind's map, readout and current
// point stay together.
std::array<std::optional<TCurveMap>, 2> maps;
std::array<std::unique_ptr<TPointerReadout>, 2> readouts;
// The walk's point each readout names, for the keys.
std::array<std::optional<std::uint64_t>, 2> current;
std::size_t Slot(TPlotKind kind) { return kind == TPlotKind::Grid ? 0 : 1; }

Wide Rounded(Extended product) {
  // The limit keeps the rounding within 64 bits. The test is negated so that a product that
  // compares false, as a NaN does, is caught as well; it comes out as -kFar.
  if (!(Abs(product) < static_cast<Extended>(0x1p62))) return product > static_cast<Extended>(0) ? kFar : -kFar;
  return RoundNearestEven(product);
}

// The walk and the values of a map's pass, with its pixels.
class TMapped {
 public:
  // Keeps a reference, so the map must outlive this object. Callers build it inside their try
  // block, where an Exception ends as no point.
  explicit TMapped(const TCurveMap& map) : map_(map), table_(map.params) {}

  std::uint64_t Count() const { return table_.GoodRows(); }
  double X(std::uint64_t k) const { return table_.Row(k).X; }
  double Y(std::uint64_t k) const { return table_.Row(k).Y; }
  // The value at x as the pass computed it.
  double Value(double x) const {
    const TPlotParams& p = map_.params;
    return StoreDouble(PolySum<Extended>(x, p.CoefA, p.CoefB, p.CoefC, p.CoefA3, p.CoefA4));
  }
  Wide Column(double x) const {
    const Wide r = Rounded(static_cast<Extended>(x) * (map_.grid ? static_cast<Extended>(map_.s) : static_cast<Extended>(map_.sx)));
    // The product is rounded before the origin is added, and the order matters at ties: a product
    // of 0.5 with cx = 1 gives 0 + 1 = 1, while rounding the sum 1.5 would give 2.
    return map_.grid ? map_.cx + r : r + map_.x0;
  }
  Wide Row(double y) const {
    const Wide r = Rounded(static_cast<Extended>(y) * (map_.grid ? static_cast<Extended>(map_.s) : static_cast<Extended>(map_.sy)));
    // Subtracted because pixel rows grow downwards: cy = 150, s = 16, y = 1 gives row 134.
    return (map_.grid ? Wide{map_.cy} : map_.y0) - r;
  }
  bool InView(Wide column, Wide row) const {
    return column >= 0 && column < map_.clientW && row >= 0 && row < map_.clientH;
  }
  TReadoutPoint Point(std::uint64_t k) const {
    const TValueRow r = table_.Row(k);
    return {k, Count(), r.X, r.Y, static_cast<std::int64_t>(Column(r.X)), static_cast<std::int64_t>(Row(r.Y))};
  }

 private:
  const TCurveMap& map_;
  TValueTable table_;
};

}  // namespace

void NoteCurveMap(TPlotKind kind, const TCurveMap& map) { maps[Slot(kind)] = map; }
void ForgetCurveMap(TPlotKind kind) { maps[Slot(kind)].reset(); }
const TCurveMap* LastCurveMap(TPlotKind kind) {
  const std::optional<TCurveMap>& m = maps[Slot(kind)];
  // Points into the slot itself: the next pass changes what it shows, and ForgetCurveMap ends its
  // use.
  return m ? &*m : nullptr;
}

std::optional<TReadoutPoint> PointInColumn(const TCurveMap& map, std::int64_t column, std::int64_t row) {
  try {
    const TMapped m(map);
    const std::uint64_t n = m.Count();
    if (n == 0 || column < 0 || column >= map.clientW) return std::nullopt;
    // The columns follow the walk's order, one way or the other.
    const Wide dir = m.X(n - 1) >= m.X(0) ? 1 : -1;
    // The search needs rising keys, so a walk with falling columns is negated: 300, 299, 298
    // become -300, -299, -298.
    const auto key = [&](std::uint64_t k) { return dir * m.Column(m.X(k)); };
    // Halves the range down to the lowest index whose key passes, or n where none does.
    const auto first = [&](auto past) {
      std::uint64_t lo = 0, hi = n;
      while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (past(key(mid))) hi = mid; else lo = mid + 1;
      }
      return lo;
    };
    const Wide target = dir * column;
    // For columns 5, 5, 6, 6, 6, 8 the target 6 gives indices 2 up to but not including 5; the
    // target 7 gives 5 and 5, an empty range.
    const std::uint64_t begin = first([&](Wide k) { return k >= target; });
    const std::uint64_t end = first([&](Wide k) { return k > target; });
    std::optional<std::uint64_t> best;
    Wide bestDistance = 0;
    // Along the column's points as the walk steps, not each found anew.
    double x = begin < end ? m.X(begin) : 0;
    for (std::uint64_t k = begin; k < end; ++k) {
      const Wide r = m.Row(m.Value(x));
      if (m.InView(column, r)) {
        const Wide distance = r > row ? r - row : row - r;
        // Strictly less, so of rows 10 and 14 around a pointer at 12 the earlier point stays.
        if (!best || distance < bestDistance) {
          best = k;
          bestDistance = distance;
        }
      }
      // The sum is stored as a double before the next step, so rounding builds up step by step. No
      // step is taken after the last point.
      if (k + 1 < end) x = StoreDouble(static_cast<Extended>(x) + map.params.XStep);
    }
    if (!best) return std::nullopt;
    return m.Point(*best);
  } catch (const Exception&) {
    // A walk or a value the pass refused drew nothing to read.
    return std::nullopt;
  }
}

std::optional<TReadoutPoint> PointAt(const TCurveMap& map, std::uint64_t index) {
  try {
    const TMapped m(map);
    const std::uint64_t n = m.Count();
    if (n == 0) return std::nullopt;
    return m.Point(index < n ? index : n - 1);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

std::string ReadoutText(const TReadoutPoint& point) {
  return "точка " + std::to_string(point.index + 1) + " из " + std::to_string(point.count) +
         ": x = " + ExactNumberText(point.x) + "; y = " + ExactNumberText(point.y);
}

namespace {

std::optional<TReading> Reading(TPlotKind kind, const std::optional<TReadoutPoint>& point) {
  if (!point) return std::nullopt;
  // Set only for a point that was found, so an empty column does not move the keys' start. The
  // index is the one PointAt has clamped, so Next after Last adds one to a real index.
  current[Slot(kind)] = point->index;
  return TReading{ReadoutText(*point), point->column, point->row};
}

}  // namespace

void AttachReadout(TForm* form, TPlotKind kind) {
  // A window made anew starts without a current point: Previous and Next then both give the first.
  current[Slot(kind)].reset();
  readouts[Slot(kind)] = std::make_unique<TPointerReadout>(
      form, "показание",
      [kind](std::int64_t x, std::int64_t y) -> std::optional<TReading> {
        const TCurveMap* map = LastCurveMap(kind);
        if (map == nullptr) return std::nullopt;
        return Reading(kind, PointInColumn(*map, x, y));
      },
      [kind](TReadoutKey key) -> std::optional<TReading> {
        const TCurveMap* map = LastCurveMap(kind);
        if (map == nullptr) return std::nullopt;
        const std::optional<std::uint64_t> at = current[Slot(kind)];
        std::uint64_t index = 0;
        switch (key) {
          case TReadoutKey::First: index = 0; break;
          // Beyond any walk; PointAt brings it back to the last point, as it does for Next at the
          // end.
          case TReadoutKey::Last: index = std::numeric_limits<std::uint64_t>::max(); break;
          case TReadoutKey::Previous: index = at && *at > 0 ? *at - 1 : 0; break;
          case TReadoutKey::Next: index = at ? *at + 1 : 0; break;
        }
        return Reading(kind, PointAt(*map, index));
      });
}

std::string ReadoutShown(TPlotKind kind) {
  const TPointerReadout* r = readouts[Slot(kind)].get();
  // Empty both without an attached readout and while it is hidden.
  return r != nullptr && r->Showing() ? r->Text() : std::string();
}

void ReadoutPointerAt(TPlotKind kind, std::int64_t x, std::int64_t y) {
  if (TPointerReadout* r = readouts[Slot(kind)].get()) r->PointerAt(x, y);
}

void ReadoutKey(TPlotKind kind, TReadoutKey key) {
  if (TPointerReadout* r = readouts[Slot(kind)].get()) r->Key(key);
}
