// The canvas: plain code on the pixels of the window's image, clipped to the
// client area (and to the region being painted), in 64-bit coordinates.
#include <QFontMetrics>
#include <QMetaObject>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "platform/CanvasImpl.h"

const TObject* gLastDrawnForm = nullptr;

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

}  // namespace

// --- Impl ---------------------------------------------------------------

void TCanvas::Impl::Resize(int w, int h, TColor fill) {
  width = std::max(0, w);
  height = std::max(0, h);
  image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);  // 96 pixels per inch
  image.setDotsPerMeterY(3780);
  image.fill(ToPixel(fill));
  writable = false;
  dirty = false;
  if (inPaint) {
    // The painted region cannot outlive the image it was cut from.
    const QRect all(0, 0, width, height);
    std::vector<QRect> kept;
    for (const QRect& r : paintRects) {
      const QRect k = r.intersected(all);
      if (!k.isEmpty()) kept.push_back(k);
    }
    paintRects = std::move(kept);
  }
}

bool TCanvas::Impl::Drawable() const {
  return window != nullptr && window->isVisible();
}

int TCanvas::Impl::ClipRects(const QRect*& rects, QRect& whole) const {
  if (width <= 0 || height <= 0 || !Drawable()) return 0;
  if (inPaint) {
    rects = paintRects.data();
    return static_cast<int>(paintRects.size());
  }
  whole = QRect(0, 0, width, height);
  rects = &whole;
  return 1;
}

void TCanvas::Impl::Touch(int l, int t, int r, int b) {
  if (inPaint || l >= r || t >= b) return;
  if (!dirty) {
    dirtyL = l, dirtyT = t, dirtyR = r, dirtyB = b;
    dirty = true;
  } else {
    dirtyL = std::min(dirtyL, l);
    dirtyT = std::min(dirtyT, t);
    dirtyR = std::max(dirtyR, r);
    dirtyB = std::max(dirtyB, b);
  }
  if (!flushPosted && client != nullptr) {
    flushPosted = true;
    QMetaObject::invokeMethod(
        client, [this] { Flush(); }, Qt::QueuedConnection);
  }
}

void TCanvas::Impl::Flush() {
  flushPosted = false;
  if (!dirty) return;
  dirty = false;
  if (client != nullptr)
    client->update(QRect(dirtyL, dirtyT, dirtyR - dirtyL, dirtyB - dirtyT));
}

void TCanvas::Impl::Fill(TCoord l, TCoord t, TCoord r, TCoord b, std::uint32_t pixel) {
  if (l >= r || t >= b) return;
  const QRect* rects;
  QRect whole;
  const int n = ClipRects(rects, whole);
  if (n == 0) return;
  std::uint32_t* bits = Bits();
  for (int k = 0; k < n; ++k) {
    const QRect& c = rects[k];
    const TCoord cx0 = std::max<TCoord>(l, c.left());
    const TCoord cx1 = std::min<TCoord>(r, TCoord{c.right()} + 1);
    const TCoord cy0 = std::max<TCoord>(t, c.top());
    const TCoord cy1 = std::min<TCoord>(b, TCoord{c.bottom()} + 1);
    if (cx0 >= cx1 || cy0 >= cy1) continue;
    const int x0 = static_cast<int>(cx0), x1 = static_cast<int>(cx1);
    const int y0 = static_cast<int>(cy0), y1 = static_cast<int>(cy1);
    for (int y = y0; y < y1; ++y) std::fill(bits + y * stride + x0, bits + y * stride + x1, pixel);
    Touch(x0, y0, x1, y1);
  }
}

void TCanvas::Impl::FillRegion(const QRegion& region, TColor color) {
  const std::uint32_t pixel = ToPixel(color);
  const QRect all(0, 0, width, height);
  std::uint32_t* bits = Bits();
  for (const QRect& r0 : region) {
    const QRect r = r0.intersected(all);
    if (r.isEmpty()) continue;
    for (int y = r.top(); y <= r.bottom(); ++y)
      std::fill(bits + y * stride + r.left(), bits + y * stride + r.right() + 1, pixel);
  }
}

void TCanvas::Impl::BeginPaint(const QRegion& region) {
  inPaint = true;
  paintRects.clear();
  const QRect all(0, 0, width, height);
  for (const QRect& r : region) {
    const QRect k = r.intersected(all);
    if (!k.isEmpty()) paintRects.push_back(k);
  }
  // A fresh paint starts at the origin, as a new device context does.
  penX = 0;
  penY = 0;
}

void TCanvas::Impl::EndPaint() {
  inPaint = false;
  paintRects.clear();
}

// --- TCanvas ------------------------------------------------------------

TCanvas::TCanvas(const TObject* owner) : impl_(std::make_unique<Impl>()) {
  impl_->owner = owner;
  impl_->Resize(0, 0, clWhite);
}

TCanvas::~TCanvas() = default;

void TCanvas::FillRect(const TRect& rect) {
  gLastDrawnForm = impl_->owner;
  impl_->Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, ToPixel(Brush.Color));
}

void TCanvas::MoveTo(TCoord x, TCoord y) {
  gLastDrawnForm = impl_->owner;
  impl_->penX = x;
  impl_->penY = y;
}

void TCanvas::LineTo(TCoord x, TCoord y) {
  Impl& d = *impl_;
  gLastDrawnForm = d.owner;
  const TCoord x0 = d.penX;
  const TCoord y0 = d.penY;
  d.penX = x;
  d.penY = y;
  if (x0 == x && y0 == y) return;

  const QRect* rects;
  QRect whole;
  const int n = d.ClipRects(rects, whole);
  if (n == 0) return;

  const S128 dx = S128{x} - x0;
  const S128 dy = S128{y} - y0;
  const bool xMajor = Abs128(dx) >= Abs128(dy);
  const S128 dMajor = xMajor ? dx : dy;
  const S128 dMinor = xMajor ? dy : dx;
  const U128 major = Abs128(dMajor);  // pixels drawn: i = 0 .. major - 1
  const U128 minor = Abs128(dMinor);
  const S128 start = xMajor ? x0 : y0;
  const S128 startMinor = xMajor ? y0 : x0;
  const int sMajor = dMajor > 0 ? 1 : -1;
  const int sMinor = dMinor > 0 ? 1 : (dMinor < 0 ? -1 : 0);

  const std::uint32_t penPixel = ToPixel(Pen.Color);
  const std::uint32_t gapPixel = ToPixel(Brush.Color);
  const bool dotted = Pen.Style == psDot;
  std::uint32_t* bits = d.Bits();
  const qsizetype stride = d.stride;

  for (int k = 0; k < n; ++k) {
    const QRect& c = rects[k];
    const S128 lo = xMajor ? c.left() : c.top();
    const S128 hi = xMajor ? S128{c.right()} + 1 : S128{c.bottom()} + 1;
    const S128 mlo = xMajor ? c.top() : c.left();
    const S128 mhi = xMajor ? S128{c.bottom()} + 1 : S128{c.right()} + 1;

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
    if (iLo >= iHi) continue;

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
      if (oLo > 0 || oHi < 0) continue;
    } else {
      if (oHi < 0 || oLo > static_cast<S128>(minor)) continue;
      U128 a = static_cast<U128>(iLo), b = static_cast<U128>(iHi);
      if (oLo > 0) a = std::max(a, FirstAbove(static_cast<U128>(oLo - 1), a, b, minor, major));
      b = std::min(b, FirstAbove(static_cast<U128>(oHi), a, b, minor, major));
      iLo = static_cast<S128>(a);
      iHi = static_cast<S128>(b);
      if (iLo >= iHi) continue;
    }

    // Walk the visible steps: i * minor = q * major + r.
    const U128 i0 = static_cast<U128>(iLo);
    const U128 p = i0 * minor;
    U128 q = p / major;
    U128 r = p % major;
    int phase = static_cast<int>(i0 % 6);
    const int count = static_cast<int>(iHi - iLo);
    int mj = static_cast<int>(start + sMajor * iLo);
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (int s = 0; s < count; ++s) {
      const U128 off = q + (r >= major - r ? 1 : 0);
      const int mn = static_cast<int>(startMinor + sMinor * static_cast<S128>(off));
      const int px = xMajor ? mj : mn;
      const int py = xMajor ? mn : mj;
      if (px >= c.left() && px <= c.right() && py >= c.top() && py <= c.bottom()) {
        bits[py * stride + px] = (!dotted || phase < 3) ? penPixel : gapPixel;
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
    if (minX <= maxX) d.Touch(minX, minY, maxX + 1, maxY + 1);
  }
}

void TCanvas::SetPixel(TCoord x, TCoord y, TColor color) {
  Impl& d = *impl_;
  gLastDrawnForm = d.owner;
  if (static_cast<std::uint64_t>(x) >= static_cast<std::uint64_t>(d.width) ||
      static_cast<std::uint64_t>(y) >= static_cast<std::uint64_t>(d.height))
    return;
  if (!d.Drawable()) return;
  const int px = static_cast<int>(x);
  const int py = static_cast<int>(y);
  if (d.inPaint) {
    bool inside = false;
    for (const QRect& c : d.paintRects)
      if (c.contains(px, py)) {
        inside = true;
        break;
      }
    if (!inside) return;
  }
  d.Bits()[py * d.stride + px] = ToPixel(color);
  if (!d.inPaint) {
    if (d.dirty && px >= d.dirtyL && px < d.dirtyR && py >= d.dirtyT && py < d.dirtyB) return;
    d.Touch(px, py, px + 1, py + 1);
  }
}

namespace {
TCanvas::TTextObserver gTextObserver;
}  // namespace

void TCanvas::SetTextObserver(TTextObserver observer) { gTextObserver = std::move(observer); }

namespace {

// Cells kept per canvas; past this the cache starts again (labels are few).
constexpr std::size_t kMaxTextCells = 512;

std::string CellKey(const TFont& font, TColor brush, const std::string& text) {
  std::string key = font.Name;
  key += '\0';
  key += std::to_string(font.Height) + (font.Bold ? "b" : "r") + std::to_string(ColorToRGB(font.Color)) + ":" +
         std::to_string(ColorToRGB(brush));
  key += '\0';
  key += text;
  return key;
}

QImage DrawCell(const TFont& tfont, TColor brush, const std::string& text) {
  const QFont font = MakeQFont(tfont, false);
  const QString s = QString::fromStdString(text);
  QImage probe(1, 1, QImage::Format_RGB32);
  const QFontMetrics fm(font, &probe);
  const int w = fm.horizontalAdvance(s);
  const int h = fm.height();
  QImage cell(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
  if (cell.isNull()) return cell;
  cell.fill(ToPixel(brush));
  QPainter painter(&cell);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(font);
  painter.setPen(ToQColor(tfont.Color));
  painter.drawText(QPoint(0, fm.ascent()), s);
  return cell;
}

}  // namespace

void TCanvas::TextOut(TCoord x, TCoord y, const std::string& text) {
  if (gTextObserver) gTextObserver(text);
  Impl& d = *impl_;
  gLastDrawnForm = d.owner;
  const std::string key = CellKey(Font, Brush.Color, text);
  auto found = d.textCells.find(key);
  if (found == d.textCells.end()) {
    if (d.textCells.size() >= kMaxTextCells) d.textCells.clear();
    found = d.textCells.emplace(key, DrawCell(Font, Brush.Color, text)).first;
  }
  const QImage& cell = found->second;
  const int w = cell.width();
  const int h = cell.height();
  d.penX = CoordAdd(x, w);
  d.penY = y;
  if (w <= 0 || h <= 0) return;

  // The cell goes onto the image through the clip, pixel for pixel.
  const QRect* rects;
  QRect whole;
  const int n = d.ClipRects(rects, whole);
  if (n == 0) return;
  if (x >= d.width || y >= d.height || CoordAdd(x, w) <= 0 || CoordAdd(y, h) <= 0) return;
  const QRect place(static_cast<int>(x), static_cast<int>(y), w, h);
  std::uint32_t* bits = d.Bits();
  for (int k = 0; k < n; ++k) {
    const QRect part = rects[k].intersected(place);
    if (part.isEmpty()) continue;
    for (int row = part.top(); row <= part.bottom(); ++row) {
      const auto* from = reinterpret_cast<const std::uint32_t*>(cell.constScanLine(row - place.top())) +
                         (part.left() - place.left());
      std::copy(from, from + part.width(), bits + row * d.stride + part.left());
    }
    d.Touch(part.left(), part.top(), part.right() + 1, part.bottom() + 1);
  }
}

TPoint TCanvas::PenPos() const { return TPoint{impl_->penX, impl_->penY}; }

TColor TCanvas::Pixel(int x, int y) const {
  const Impl& d = *impl_;
  if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0xFFFFFFFF;
  return FromPixel(d.image.pixel(x, y));
}

int TCanvas::TextWidth(const std::string& text) const {
  const QFontMetrics fm(MakeQFont(Font, false), &impl_->image);
  return fm.horizontalAdvance(QString::fromStdString(text));
}

int TCanvas::TextHeight() const {
  const QFontMetrics fm(MakeQFont(Font, false), &impl_->image);
  return fm.height();
}

TRect TCanvas::ClipRect() const {
  const Impl& d = *impl_;
  if (!d.inPaint) return TRect{0, 0, d.width, d.height};
  QRect b;
  for (const QRect& r : d.paintRects) b |= r;
  return TRect{b.left(), b.top(), TCoord{b.left()} + b.width(), TCoord{b.top()} + b.height()};
}

const QImage& TCanvas::Image() const {
  impl_->writable = false;  // whoever reads it may keep a copy or a cache
  return impl_->image;
}
