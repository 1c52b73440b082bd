#pragma once
// Coordinates and rectangles, one kind for the canvas, the raster buffers
// and the screen. Plain code.
#include <cstdint>

// Pixel coordinates (of a client area, a buffer, the screen). 64-bit so that
// far-away points stay far away instead of wrapping into view.
using TCoord = std::int64_t;

// a + b, saturating: a coordinate far outside stays far outside.
inline TCoord CoordAdd(TCoord a, TCoord b) {
  TCoord r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}
inline TCoord CoordSub(TCoord a, TCoord b) {
  TCoord r;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? INT64_MAX : INT64_MIN;
  return r;
}

struct TPoint {
  TCoord X = 0;
  TCoord Y = 0;
};

// Left <= x < Right, Top <= y < Bottom.
struct TRect {
  TCoord Left = 0;
  TCoord Top = 0;
  TCoord Right = 0;
  TCoord Bottom = 0;
  bool Empty() const { return Left >= Right || Top >= Bottom; }
};
