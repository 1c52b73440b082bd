#pragma once
// The raster primitives on a plain buffer of 32-bit pixels: rectangles,
// lines with 64-bit ends clipped analytically, the dotted pen, single
// pixels. Nothing here knows of Qt or of windows, so the pixel rules can be
// tested by tables alone.
#include <cstddef>
#include <cstdint>

#include "platform/Geometry.h"

// Rows of `width` pixels, `stride` pixels apart.
struct TRasterView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
};

namespace raster {

// Each primitive draws only inside `clip` (cut to the view) and returns the
// smallest rectangle holding what it changed (empty if nothing).

// [l, r) x [t, b); an empty or inverted rectangle draws nothing.
TRect FillRect(const TRasterView& view, TRect clip, std::int64_t l, std::int64_t t,
               std::int64_t r, std::int64_t b, std::uint32_t pixel);

// From (x0, y0) to (x1, y1), the end pixel left out; the minor offset of
// step i is i * rise / run rounded, halves away from the start. A dotted
// line is 3 pixels of `pen` and 3 of `gap`, counted from its start even where
// the start lies outside the clip.
TRect Line(const TRasterView& view, TRect clip, std::int64_t x0, std::int64_t y0,
           std::int64_t x1, std::int64_t y1, std::uint32_t pen, std::uint32_t gap, bool dotted);

// One pixel; a point outside the clip is ignored.
TRect SetPixel(const TRasterView& view, TRect clip, std::int64_t x, std::int64_t y,
               std::uint32_t pixel);

}  // namespace raster
