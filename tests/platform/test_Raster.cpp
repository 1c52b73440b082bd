// The raster primitives on a plain buffer, without Qt or a window: every
// pixel of the buffer (and the padding past each row) is checked.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Raster.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr int kW = 20;
constexpr int kH = 16;
constexpr int kStride = 23;  // three pixels of padding no primitive may touch
constexpr std::uint32_t kBack = 0x00111111;
constexpr std::uint32_t kPad = 0x00ABCDEF;
constexpr std::uint32_t kPen = 0x000000AA;
constexpr std::uint32_t kGap = 0x00BB0000;
constexpr TRect kWhole{0, 0, kW, kH};
constexpr std::int64_t k40 = std::int64_t{1} << 40;
constexpr std::int64_t k62 = std::int64_t{1} << 62;

using Pixels = std::map<std::pair<int, int>, std::uint32_t>;  // (x, y) -> colour

std::string Str(const TRect& r) {
  return "{" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", " +
         std::to_string(r.Bottom) + "}";
}

class Buffer {
 public:
  Buffer() : data_(kStride * kH, kPad) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) data_[y * kStride + x] = kBack;
  }
  TRasterView View() { return {data_.data(), kW, kH, kStride}; }

  // The buffer holds `want` and the background elsewhere, the padding is
  // untouched, and `drawn` is the box of `want`.
  void Expect(const Pixels& want, const TRect& drawn) const {
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kStride; ++x) {
        const auto found = want.find({x, y});
        const std::uint32_t expected = x >= kW ? kPad : found != want.end() ? found->second : kBack;
        const std::uint32_t got = data_[y * kStride + x];
        if (got != expected && ++wrong <= 8)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", expected " << expected;
      }
    EXPECT_EQ(wrong, 0);
    TRect box{};
    if (!want.empty()) {
      box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      for (const auto& [p, c] : want) {
        box.Left = std::min<TCoord>(box.Left, p.first), box.Right = std::max<TCoord>(box.Right, p.first + 1);
        box.Top = std::min<TCoord>(box.Top, p.second), box.Bottom = std::max<TCoord>(box.Bottom, p.second + 1);
      }
    }
    if (want.empty()) {
      EXPECT_TRUE(drawn.Empty()) << Str(drawn);
    } else {
      EXPECT_EQ(Str(drawn), Str(box));
    }
  }

 private:
  std::vector<std::uint32_t> data_;
};

using S128 = __int128;
using U128 = unsigned __int128;

U128 Abs(S128 v) { return v < 0 ? static_cast<U128>(-v) : static_cast<U128>(v); }

// The pixels of a line, found column by column (or row by row) of the
// buffer alone: step i sits at i along the longer axis and at i rise / run
// rounded, halves away from the start, along the other; the end left out.
Pixels ReferenceLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, TRect clip,
                     bool dotted) {
  Pixels out;
  const S128 dx = S128{x1} - x0, dy = S128{y1} - y0;
  if (dx == 0 && dy == 0) return out;
  const bool xMajor = Abs(dx) >= Abs(dy);
  const U128 run = xMajor ? Abs(dx) : Abs(dy);
  const U128 rise = xMajor ? Abs(dy) : Abs(dx);
  const S128 start = xMajor ? x0 : y0, startMinor = xMajor ? y0 : x0;
  const S128 sMajor = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const S128 dMinor = xMajor ? dy : dx;
  const S128 sMinor = dMinor > 0 ? 1 : dMinor < 0 ? -1 : 0;
  const int extent = xMajor ? kW : kH;
  for (int m = 0; m < extent; ++m) {
    const S128 i = (S128{m} - start) * sMajor;
    if (i < 0 || static_cast<U128>(i) >= run) continue;
    // i rise / run rounded, halves up; i rise < 2^128 as both are below 2^64.
    const U128 p = static_cast<U128>(i) * rise;
    const U128 off = p / run + (p % run >= run - p % run ? 1 : 0);
    const S128 n = startMinor + sMinor * static_cast<S128>(off);
    const S128 x = xMajor ? S128{m} : n, y = xMajor ? n : S128{m};
    if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) continue;
    out[{static_cast<int>(x), static_cast<int>(y)}] = (!dotted || i % 6 < 3) ? kPen : kGap;
  }
  return out;
}

Pixels Solid(std::initializer_list<std::pair<int, int>> points) {
  Pixels out;
  for (const auto& p : points) out[p] = kPen;
  return out;
}

TEST(RasterLine, KnownLinesDrawTheirStartAndLeaveOutTheirEnd) {
  struct Row {
    const char* name;
    std::int64_t x0, y0, x1, y1;
    Pixels want;
  };
  const std::vector<Row> rows = {
      {"right", 2, 3, 6, 3, Solid({{2, 3}, {3, 3}, {4, 3}, {5, 3}})},
      {"left", 6, 3, 2, 3, Solid({{6, 3}, {5, 3}, {4, 3}, {3, 3}})},
      {"down", 4, 1, 4, 4, Solid({{4, 1}, {4, 2}, {4, 3}})},
      {"up", 4, 4, 4, 1, Solid({{4, 4}, {4, 3}, {4, 2}})},
      {"diagonal down right", 1, 1, 4, 4, Solid({{1, 1}, {2, 2}, {3, 3}})},
      {"diagonal up left", 4, 4, 1, 1, Solid({{4, 4}, {3, 3}, {2, 2}})},
      {"diagonal up right", 1, 4, 4, 1, Solid({{1, 4}, {2, 3}, {3, 2}})},
      // Halves round away from the start, so the line and its reverse differ.
      {"shallow, halves", 0, 0, 4, 2, Solid({{0, 0}, {1, 1}, {2, 1}, {3, 2}})},
      {"shallow reversed", 4, 2, 0, 0, Solid({{4, 2}, {3, 1}, {2, 1}, {1, 0}})},
      {"shallow thirds", 0, 5, 6, 3, Solid({{0, 5}, {1, 5}, {2, 4}, {3, 4}, {4, 4}, {5, 3}})},
      {"steep", 0, 0, 1, 3, Solid({{0, 0}, {0, 1}, {1, 2}})},
      {"steep up left", 3, 9, 1, 3, Solid({{3, 9}, {3, 8}, {2, 7}, {2, 6}, {2, 5}, {1, 4}})},
      {"one pixel", 7, 7, 8, 7, Solid({{7, 7}})},
      {"one pixel up", 7, 7, 7, 6, Solid({{7, 7}})},
      {"to itself", 5, 5, 5, 5, {}},
      {"to itself outside", -3, 40, -3, 40, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Buffer b;
    const TRect drawn = raster::Line(b.View(), kWhole, row.x0, row.y0, row.x1, row.y1, kPen, kGap, false);
    b.Expect(row.want, drawn);
    // The reference agrees on the rule it is used for below.
    EXPECT_EQ(ReferenceLine(row.x0, row.y0, row.x1, row.y1, kWhole, false), row.want);
  }
}

struct LineRow {
  const char* name;
  std::int64_t x0, y0, x1, y1;
  TRect clip;
  bool dotted;
};

void CheckAgainstReference(const LineRow& row) {
  Buffer b;
  const TRect drawn =
      raster::Line(b.View(), row.clip, row.x0, row.y0, row.x1, row.y1, kPen, kGap, row.dotted);
  TRect clip = row.clip;
  clip.Left = std::max<TCoord>(clip.Left, 0), clip.Top = std::max<TCoord>(clip.Top, 0);
  clip.Right = std::min<TCoord>(clip.Right, kW), clip.Bottom = std::min<TCoord>(clip.Bottom, kH);
  b.Expect(ReferenceLine(row.x0, row.y0, row.x1, row.y1, clip, row.dotted), drawn);
}

TEST(RasterLine, ClippedLinesKeepExactlyTheirVisiblePixels) {
  constexpr TRect inner{3, 2, 15, 12};
  const std::vector<LineRow> rows = {
      {"across the left edge", -5, 6, 8, 6, inner, false},
      {"across the right edge", 8, 6, 30, 7, inner, false},
      {"across the top edge", 6, -4, 8, 9, inner, false},
      {"across the bottom edge", 6, 9, 9, 40, inner, false},
      {"corner to corner", 0, 0, kW, kH, inner, false},
      {"steep through all rows", 9, -20, 5, 40, inner, false},
      {"shallow through all columns", -20, 3, 40, 11, inner, false},
      {"ends on the clip's right edge", 5, 5, 15, 5, inner, false},
      {"starts on the clip's right edge", 15, 5, 5, 5, inner, false},
      {"along the top edge, outside", 0, 1, 19, 1, inner, false},
      {"along the top edge, inside", 0, 2, 19, 2, inner, false},
      {"passing by the corner", 0, 3, 4, -1, inner, false},
      {"touching the corner", 1, 0, 5, 4, inner, false},
      {"outside, parallel to it", -9, 13, 30, 13, inner, false},
      {"a clip wider than the buffer", -10, -3, 40, 25, TRect{-50, -50, 100, 100}, false},
      {"an empty clip", 0, 5, 19, 5, TRect{6, 2, 6, 12}, false},
      {"an inverted clip", 0, 5, 19, 5, TRect{10, 2, 6, 12}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CheckAgainstReference(row);
  }
}

TEST(RasterLine, FarAwayEndsGiveExactlyTheVisiblePixels) {
  const std::vector<LineRow> rows = {
      {"horizontal, 2^40 both ways", -k40, 7, k40, 7, kWhole, false},
      {"vertical, 2^62 both ways", 11, k62, 11, -k62, kWhole, false},
      {"diagonal through the origin, 2^62", -k62, -k62, k62, k62, kWhole, false},
      {"whole 64-bit range", INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX, kWhole, false},
      {"whole range, reversed", INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN, kWhole, false},
      {"anti-diagonal, whole range", INT64_MIN, INT64_MAX, INT64_MAX, INT64_MIN, kWhole, false},
      {"shallow from 2^40 away", -4 * k40, -k40 + 3, 4 * k40, k40 + 3, kWhole, false},
      {"steep from 2^62 away", -k62 / 8 + 5, -k62, k62 / 8 + 5, k62, kWhole, false},
      {"slope 1/3 from 2^40 outside", -3 * k40, -k40, 10, 7, kWhole, false},
      {"into the buffer from 2^62", k62, k62 - 3, 2, 1, kWhole, false},
      {"out of the buffer to 2^62", 3, 4, -k62, k62 + 17, kWhole, false},
      {"passing above, 2^40", -k40, -1, k40, -1, kWhole, false},
      {"passing to the left, 2^62", -1, -k62, -1, k62, kWhole, false},
      {"crossing the clip near a corner", -k40, k40 + 14, k40, -k40 + 14, TRect{3, 2, 15, 12}, false},
      {"odd slope, 2^62", -k62, -977, k62 - 1, 1031, kWhole, false},
      {"dotted, 2^40 to the left", -k40 - 1, 5, 30, 5, kWhole, true},
      {"dotted, 2^62 above, steep", 7, -k62 + 2, 9, k62, kWhole, true},
      {"dotted, whole range", INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX, TRect{3, 2, 15, 12}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CheckAgainstReference(row);
  }
}

TEST(RasterLine, DottedPenCountsFromTheStartAndFillsGapsWithTheBrush) {
  struct Row {
    const char* name;
    std::int64_t x0, y0, x1, y1;
    TRect clip;
    Pixels want;
  };
  auto run = [](int y, std::initializer_list<std::pair<int, std::uint32_t>> xs) {
    Pixels out;
    for (const auto& [x, c] : xs) out[{x, y}] = c;
    return out;
  };
  const std::vector<Row> rows = {
      {"inside", 2, 1, 11, 1, kWhole,
       run(1, {{2, kPen}, {3, kPen}, {4, kPen}, {5, kGap}, {6, kGap}, {7, kGap}, {8, kPen}, {9, kPen},
               {10, kPen}})},
      {"leftwards", 9, 1, 1, 1, kWhole,
       run(1, {{9, kPen}, {8, kPen}, {7, kPen}, {6, kGap}, {5, kGap}, {4, kGap}, {3, kPen}, {2, kPen}})},
      // The start is 4 pixels left of the buffer: column 0 is step 4, a gap.
      {"starting outside", -4, 6, 8, 6, kWhole,
       run(6, {{0, kGap}, {1, kGap}, {2, kPen}, {3, kPen}, {4, kPen}, {5, kGap}, {6, kGap}, {7, kGap}})},
      // A clip starting inside the line does not restart the pattern.
      {"clipped at its start", 0, 6, 10, 6, TRect{4, 0, 20, 16},
       run(6, {{4, kGap}, {5, kGap}, {6, kPen}, {7, kPen}, {8, kPen}, {9, kGap}})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Buffer b;
    const TRect drawn = raster::Line(b.View(), row.clip, row.x0, row.y0, row.x1, row.y1, kPen, kGap, true);
    b.Expect(row.want, drawn);
    EXPECT_EQ(ReferenceLine(row.x0, row.y0, row.x1, row.y1, row.clip, true), row.want);
  }
}

// Ends near the buffer, far from it, or anywhere in 64 bits.
std::int64_t RandomEnd(std::mt19937_64& rng) {
  switch (rng() % 4) {
    case 0: return static_cast<std::int64_t>(rng() % 60) - 20;
    case 1: return static_cast<std::int64_t>(rng() % (2 * k40)) - k40;
    case 2: return static_cast<std::int64_t>(rng() % (std::uint64_t{1} << 63)) - k62;
    default: return static_cast<std::int64_t>(rng());
  }
}

TEST(RasterLine, RandomLinesMatchTheReference) {
  for (std::uint32_t seed : SeedsOr({20261222u, 11u, 4049u})) {
    std::printf("raster line seed %u (POLYPLOT_SEED=%u reruns it)\n", seed, seed);
    SCOPED_TRACE("POLYPLOT_SEED=" + std::to_string(seed));
    Watchdog dog(std::chrono::seconds(120), "seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (int k = 0; k < 4000 && !HasFailure(); ++k) {
      LineRow row{"random", 0, 0, 0, 0, kWhole, rng() % 2 == 0};
      // Two far ends rarely cross the buffer: aim one of them near it.
      row.x0 = RandomEnd(rng), row.y0 = RandomEnd(rng);
      if (rng() % 2 == 0) {
        row.x1 = static_cast<std::int64_t>(rng() % 60) - 20;
        row.y1 = static_cast<std::int64_t>(rng() % 60) - 20;
      } else {
        row.x1 = RandomEnd(rng), row.y1 = RandomEnd(rng);
      }
      if (rng() % 2 == 0) row.clip = {static_cast<int>(rng() % 10), static_cast<int>(rng() % 8),
                                      10 + static_cast<int>(rng() % 11), 8 + static_cast<int>(rng() % 9)};
      SCOPED_TRACE("case " + std::to_string(k) + ": (" + std::to_string(row.x0) + ", " + std::to_string(row.y0) +
                   ") to (" + std::to_string(row.x1) + ", " + std::to_string(row.y1) + ") in " + Str(row.clip));
      CheckAgainstReference(row);
    }
  }
}

TEST(RasterFillRect, FillsLeftTopInAndRightBottomOutWithinTheClip) {
  struct Row {
    const char* name;
    std::int64_t l, t, r, b;
    TRect clip;
    TRect want;  // the pixels filled
  };
  constexpr TRect inner{3, 2, 15, 12};
  const std::vector<Row> rows = {
      {"inside", 2, 3, 5, 7, kWhole, {2, 3, 5, 7}},
      {"one pixel", 4, 4, 5, 5, kWhole, {4, 4, 5, 5}},
      {"over the left edge", -5, 4, 6, 8, inner, {3, 4, 6, 8}},
      {"over the right edge", 10, 4, 40, 8, inner, {10, 4, 15, 8}},
      {"over the top edge", 5, -3, 8, 6, inner, {5, 2, 8, 6}},
      {"over the bottom edge", 5, 6, 8, 30, inner, {5, 6, 8, 12}},
      {"the whole 64-bit range", INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX, kWhole, kWhole},
      {"2^62 around the clip", -k62, -k62, k62, k62, inner, inner},
      {"a clip wider than the buffer", -k40, -k40, k40, k40, TRect{-9, -9, 99, 99}, kWhole},
      {"empty across", 5, 5, 5, 9, kWhole, {}},
      {"empty down", 5, 5, 9, 5, kWhole, {}},
      {"inverted across", 9, 5, 5, 9, kWhole, {}},
      {"inverted down", 5, 9, 9, 5, kWhole, {}},
      {"inverted over the whole range", INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN, kWhole, {}},
      {"left of the clip", -k40, 4, 3, 8, inner, {}},
      {"below the clip", 4, 12, 8, k62, inner, {}},
      {"an empty clip", 0, 0, 20, 16, TRect{5, 5, 5, 9}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Buffer b;
    const TRect drawn = raster::FillRect(b.View(), row.clip, row.l, row.t, row.r, row.b, kPen);
    Pixels want;
    for (int y = row.want.Top; y < row.want.Bottom; ++y)
      for (int x = row.want.Left; x < row.want.Right; ++x) want[{x, y}] = kPen;
    b.Expect(want, drawn);
  }
}

TEST(RasterSetPixel, SetsOnePixelAndIgnoresPointsOutsideTheClip) {
  struct Row {
    const char* name;
    std::int64_t x, y;
    TRect clip;
    bool drawn;
  };
  constexpr TRect inner{3, 2, 15, 12};
  const std::vector<Row> rows = {
      {"inside", 5, 6, kWhole, true},
      {"top left corner", 0, 0, kWhole, true},
      {"bottom right corner", kW - 1, kH - 1, kWhole, true},
      {"left of the buffer", -1, 5, kWhole, false},
      {"right of the buffer", kW, 5, kWhole, false},
      {"above the buffer", 5, -1, kWhole, false},
      {"below the buffer", 5, kH, kWhole, false},
      {"2^32 right (0 in 32 bits)", std::int64_t{1} << 32, 0, kWhole, false},
      {"2^32 down (0 in 32 bits)", 0, std::int64_t{1} << 32, kWhole, false},
      {"far corners", INT64_MIN, INT64_MAX, kWhole, false},
      {"in the buffer, left of the clip", 2, 5, inner, false},
      {"in the buffer, on the clip's bottom edge", 5, 12, inner, false},
      {"on the clip's top left", 3, 2, inner, true},
      {"a clip wider than the buffer", kW, 3, TRect{-5, -5, 50, 50}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Buffer b;
    const TRect drawn = raster::SetPixel(b.View(), row.clip, row.x, row.y, kPen);
    Pixels want;
    if (row.drawn) want[{static_cast<int>(row.x), static_cast<int>(row.y)}] = kPen;
    b.Expect(want, drawn);
  }
}

}  // namespace
