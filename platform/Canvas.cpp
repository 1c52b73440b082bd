// The canvas: plain code on the pixels of the window's image, clipped to the
// client area (and to the region being painted), in 64-bit coordinates.
#include <QFontMetrics>
#include <QMetaObject>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "platform/CanvasImpl.h"

namespace {

TRect ToRaster(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

void TouchDrawn(TCanvas::Impl& d, const TRect& drawn) {
  if (!drawn.Empty()) d.Touch(drawn.Left, drawn.Top, drawn.Right, drawn.Bottom);
}

}  // namespace

// --- Impl ---------------------------------------------------------------

void TCanvas::Impl::Resize(int w, int h, TColor fill) {
  width = std::max(0, w);
  height = std::max(0, h);
  image = QImage();
  imagePending = true;
  pendingFill = fill;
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

void TCanvas::Impl::MakeImage() {
  // Where the memory cannot be had, the pass that needed the image is
  // refused and the image stays to be made, still all one colour.
  QImage made = NewImage(width, height, QImage::Format_RGB32);
  made.setDotsPerMeterX(3780);  // 96 pixels per inch
  made.setDotsPerMeterY(3780);
  made.fill(ToPixel(pendingFill));
  image = std::move(made);
  imagePending = false;
  writable = false;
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
  const TRasterView view = View();
  for (int k = 0; k < n; ++k) TouchDrawn(*this, raster::FillRect(view, ToRaster(rects[k]), l, t, r, b, pixel));
}

void TCanvas::Impl::FillRegion(const QRegion& region, TColor color) {
  const std::uint32_t pixel = ToPixel(color);
  const QRect all(0, 0, width, height);
  if (imagePending) {
    // An image not made yet is all one colour: filled with it, or all of
    // it filled, it is still one, made when needed.
    if (pixel == ToPixel(pendingFill)) return;
    if (QRegion(all).subtracted(region).isEmpty()) {
      pendingFill = color;
      return;
    }
  }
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
  TDrawnRecord::Note(impl_->owner);
  impl_->Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, ToPixel(Brush.Color));
}

void TCanvas::MoveTo(TCoord x, TCoord y) {
  TDrawnRecord::Note(impl_->owner);
  impl_->penX = x;
  impl_->penY = y;
}

void TCanvas::LineTo(TCoord x, TCoord y) {
  Impl& d = *impl_;
  TDrawnRecord::Note(d.owner);
  const TCoord x0 = d.penX;
  const TCoord y0 = d.penY;
  d.penX = x;
  d.penY = y;
  if (x0 == x && y0 == y) return;

  const QRect* rects;
  QRect whole;
  const int n = d.ClipRects(rects, whole);
  if (n == 0) return;

  const std::uint32_t penPixel = ToPixel(Pen.Color);
  const std::uint32_t gapPixel = ToPixel(Brush.Color);
  const bool dotted = Pen.Style == psDot;
  const TRasterView view = d.View();
  for (int k = 0; k < n; ++k)
    TouchDrawn(d, raster::Line(view, ToRaster(rects[k]), x0, y0, x, y, penPixel, gapPixel, dotted));
}

void TCanvas::SetPixel(TCoord x, TCoord y, TColor color) {
  Impl& d = *impl_;
  TDrawnRecord::Note(d.owner);
  const QRect* rects;
  QRect whole;
  const int n = d.ClipRects(rects, whole);
  if (n == 0) return;
  const TRasterView view = d.View();
  for (int k = 0; k < n; ++k) {
    const TRect drawn = raster::SetPixel(view, ToRaster(rects[k]), x, y, ToPixel(color));
    if (drawn.Empty()) continue;
    if (!d.inPaint) {
      if (d.dirty && drawn.Left >= d.dirtyL && drawn.Left < d.dirtyR && drawn.Top >= d.dirtyT &&
          drawn.Top < d.dirtyB)
        return;
      d.Touch(drawn.Left, drawn.Top, drawn.Right, drawn.Bottom);
    }
    return;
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
  const QImage probe = NewImage(1, 1, QImage::Format_RGB32);
  const QFontMetrics fm(font, &probe);
  const int w = fm.horizontalAdvance(s);
  const int h = fm.height();
  if (w <= 0 || h <= 0) return QImage();
  QImage cell = NewImage(w, h, QImage::Format_RGB32);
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
  TDrawnRecord::Note(d.owner);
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
  Impl& d = *impl_;
  if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0xFFFFFFFF;
  return FromPixel(d.Image().pixel(x, y));
}

int TCanvas::TextWidth(const std::string& text) const {
  const QFontMetrics fm(MakeQFont(Font, false), &impl_->Image());
  return fm.horizontalAdvance(QString::fromStdString(text));
}

int TCanvas::TextHeight() const {
  const QFontMetrics fm(MakeQFont(Font, false), &impl_->Image());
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
  QImage& image = impl_->Image();
  impl_->writable = false;  // whoever reads it may keep a copy or a cache
  return image;
}
