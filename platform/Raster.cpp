#include "platform/Raster.h"

#include <algorithm>
#include <climits>

namespace {

using U128 = unsigned __int128;
using S128 = __int128;

U128 Abs128(S128 v) { return v < 0 ? static_cast<U128>(-v) : static_cast<U128>(v); }

// Offset along the minor axis of step i of a line with `major` steps and
// `minor` rise: i * minor / major rounded, halves away from the start.
// i * minor stays below 2^128 because both are below 2^64.
U128 MinorAt(U128 i, U128 minor, U128 major) {
  const U128 p = i * minor;
  const U128 q = p / major;
  const U128 r = p % major;
  return q + (r >= major - r ? 1 : 0);
}

// The first i in [lo, hi] with MinorAt(i) > limit (hi if none); MinorAt is
// non-decreasing in i.
U128 FirstAbove(U128 limit, U128 lo, U128 hi, U128 minor, U128 major) {
  while (lo < hi) {
    const U128 mid = lo + (hi - lo) / 2;
    if (MinorAt(mid, minor, major) > limit) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

TRect CutToView(const TRasterView& view, TRect c) {
  c.Left = std::max<TCoord>(c.Left, 0);
  c.Top = std::max<TCoord>(c.Top, 0);
  c.Right = std::min<TCoord>(c.Right, view.width);
  c.Bottom = std::min<TCoord>(c.Bottom, view.height);
  return c;
}

}  // namespace

namespace raster {

TRect FillRect(const TRasterView& view, TRect clip, std::int64_t l, std::int64_t t,
               std::int64_t r, std::int64_t b, std::uint32_t pixel) {
  const TRect c = CutToView(view, clip);
  if (l >= r || t >= b || c.Empty()) return {};
  const std::int64_t cx0 = std::max<std::int64_t>(l, c.Left);
  const std::int64_t cx1 = std::min<std::int64_t>(r, c.Right);
  const std::int64_t cy0 = std::max<std::int64_t>(t, c.Top);
  const std::int64_t cy1 = std::min<std::int64_t>(b, c.Bottom);
  if (cx0 >= cx1 || cy0 >= cy1) return {};
  const int x0 = static_cast<int>(cx0), x1 = static_cast<int>(cx1);
  const int y0 = static_cast<int>(cy0), y1 = static_cast<int>(cy1);
  std::uint32_t* bits = view.pixels;
  const std::ptrdiff_t stride = view.stride;
  for (int y = y0; y < y1; ++y) std::fill(bits + y * stride + x0, bits + y * stride + x1, pixel);
  return {x0, y0, x1, y1};
}

TRect Line(const TRasterView& view, TRect clip, std::int64_t x0, std::int64_t y0,
           std::int64_t x1, std::int64_t y1, std::uint32_t pen, std::uint32_t gap, bool dotted) {
  const TRect c = CutToView(view, clip);
  if ((x0 == x1 && y0 == y1) || c.Empty()) return {};

  const S128 dx = S128{x1} - x0;
  const S128 dy = S128{y1} - y0;
  const bool xMajor = Abs128(dx) >= Abs128(dy);
  const S128 dMajor = xMajor ? dx : dy;
  const S128 dMinor = xMajor ? dy : dx;
  const U128 major = Abs128(dMajor);  // pixels drawn: i = 0 .. major - 1
  const U128 minor = Abs128(dMinor);
  const S128 start = xMajor ? x0 : y0;
  const S128 startMinor = xMajor ? y0 : x0;
  const int sMajor = dMajor > 0 ? 1 : -1;
  const int sMinor = dMinor > 0 ? 1 : (dMinor < 0 ? -1 : 0);

  const S128 lo = xMajor ? c.Left : c.Top;
  const S128 hi = xMajor ? c.Right : c.Bottom;
  const S128 mlo = xMajor ? c.Top : c.Left;
  const S128 mhi = xMajor ? c.Bottom : c.Right;

  // Steps whose major coordinate lies in [lo, hi).
  S128 iLo, iHi;
  if (sMajor > 0) {
    iLo = lo - start;
    iHi = hi - start;
  } else {
    iLo = start - hi + 1;
    iHi = start - lo + 1;
  }
  iLo = std::max<S128>(iLo, 0);
  iHi = std::min<S128>(iHi, static_cast<S128>(major));
  if (iLo >= iHi) return {};

  // Offsets along the minor axis that land in [mlo, mhi).
  S128 oLo, oHi;  // inclusive
  if (sMinor >= 0) {
    oLo = mlo - startMinor;
    oHi = mhi - 1 - startMinor;
  } else {
    oLo = startMinor - (mhi - 1);
    oHi = startMinor - mlo;
  }
  if (sMinor == 0) {
    if (oLo > 0 || oHi < 0) return {};
  } else {
    if (oHi < 0 || oLo > static_cast<S128>(minor)) return {};
    U128 a = static_cast<U128>(iLo), b = static_cast<U128>(iHi);
    if (oLo > 0) a = std::max(a, FirstAbove(static_cast<U128>(oLo - 1), a, b, minor, major));
    b = std::min(b, FirstAbove(static_cast<U128>(oHi), a, b, minor, major));
    iLo = static_cast<S128>(a);
    iHi = static_cast<S128>(b);
    if (iLo >= iHi) return {};
  }

  // Walk the visible steps: i * minor = q * major + r.
  const U128 i0 = static_cast<U128>(iLo);
  const U128 p = i0 * minor;
  U128 q = p / major;
  U128 r = p % major;
  int phase = static_cast<int>(i0 % 6);
  const int count = static_cast<int>(iHi - iLo);
  int mj = static_cast<int>(start + sMajor * iLo);
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  std::uint32_t* bits = view.pixels;
  const std::ptrdiff_t stride = view.stride;
  for (int s = 0; s < count; ++s) {
    const U128 off = q + (r >= major - r ? 1 : 0);
    const int mn = static_cast<int>(startMinor + sMinor * static_cast<S128>(off));
    const int px = xMajor ? mj : mn;
    const int py = xMajor ? mn : mj;
    if (px >= c.Left && px < c.Right && py >= c.Top && py < c.Bottom) {
      bits[py * stride + px] = (!dotted || phase < 3) ? pen : gap;
      minX = std::min(minX, px), maxX = std::max(maxX, px);
      minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    mj += sMajor;
    r += minor;
    if (r >= major) {
      r -= major;
      ++q;
    }
    if (++phase == 6) phase = 0;
  }
  if (minX > maxX) return {};
  return {minX, minY, maxX + 1, maxY + 1};
}

TRect SetPixel(const TRasterView& view, TRect clip, std::int64_t x, std::int64_t y,
               std::uint32_t pixel) {
  const TRect c = CutToView(view, clip);
  if (x < c.Left || x >= c.Right || y < c.Top || y >= c.Bottom) return {};
  const int px = static_cast<int>(x);
  const int py = static_cast<int>(y);
  view.pixels[py * view.stride + px] = pixel;
  return {px, py, px + 1, py + 1};
}

}  // namespace raster
