// The canvas: plain code on the pixels of the window's image, clipped to the
// client area (and to the region being painted), in 64-bit coordinates.
#include "platform/CanvasImpl.h"

#include <QFontMetrics>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Errors.h"
#include "platform/QtBridge.h"
#include "platform/Raster.h"

// The canvas's image and its drawing state.
struct TCanvas::Impl {
  const TObject* owner = nullptr;  // a handle for the dispatcher, never looked into
  // The window the canvas is shown in, and the widget that shows the image.
  QWidget* window = nullptr;
  QWidget* client = nullptr;
  // Text cells as the font engine drew them (brush behind, glyphs in the
  // font colour), by font, colours and text: the labels of a plot are the
  // same at every pass, and drawing them anew costs more than the curve.
  std::unordered_map<std::string, QImage> textCells;
  // The image of the client size, made on first use in the colour of the
  // last Resize: a hidden window's (three of four at start-up) costs
  // nothing until the window is drawn or shown.
  QImage image;
  bool imagePending = false;
  TColor pendingFill = clWhite;
  QImage& Image() {
    if (imagePending) MakeImage();
    return image;
  }
  void MakeImage();
  // The image's pixels, fetched through a full detach once after every time
  // Qt may have read or cached the image (a detach per pixel costs more
  // than the pixel).
  std::uint32_t* bits = nullptr;
  qsizetype stride = 0;
  mutable bool writable = false;
  std::uint32_t* Bits() {
    if (imagePending) MakeImage();
    if (!writable || !image.isDetached()) {
      bits = reinterpret_cast<std::uint32_t*>(image.bits());
      if (bits == nullptr) {
        // The detach from a copy that someone keeps found no memory for its
        // own copy, and Qt left the image null: what it showed is lost, and
        // an image of one colour is made again when there is memory.
        image = QImage();
        imagePending = true;
        throw Exception(NoMemoryForPicture(std::max(1, width), std::max(1, height)));
      }
      stride = image.bytesPerLine() / 4;
      writable = true;
    }
    return bits;
  }
  TRasterView View() { return {Bits(), width, height, static_cast<std::ptrdiff_t>(stride)}; }
  int width = 0;
  int height = 0;
  TCoord penX = 0;
  TCoord penY = 0;
  bool inPaint = false;
  std::vector<QRect> paintRects;  // the region being painted
  // Drawn outside a paint handler since the last flush to the screen.
  bool dirty = false;
  int dirtyL = 0, dirtyT = 0, dirtyR = 0, dirtyB = 0;
  bool flushPosted = false;

  // Replaces the image by one of the given size in the given colour.
  void Resize(int w, int h, TColor fill);
  void FillRegion(const QRegion& region, TColor color);
  void BeginPaint(const QRegion& region);
  void EndPaint();
  bool Drawable() const;
  void Touch(int l, int t, int r, int b);
  void Touch(const TRect& drawn) {
    if (!drawn.Empty()) Touch(drawn.Left, drawn.Top, drawn.Right, drawn.Bottom);
  }
  void Flush();
  // The rectangles drawing may reach now (none while hidden).
  int ClipRects(const QRect*& rects, QRect& whole) const;
  void Fill(TCoord l, TCoord t, TCoord r, TCoord b, std::uint32_t pixel);
};

namespace {

TRect ToRaster(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }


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
  for (int k = 0; k < n; ++k) Touch(raster::FillRect(view, ToRaster(rects[k]), l, t, r, b, pixel));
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

// --- TCanvasSurface -----------------------------------------------------

void TCanvasSurface::Attach(QWidget* window, QWidget* client) {
  d_.window = window;
  d_.client = client;
}

int TCanvasSurface::Width() const { return d_.width; }
int TCanvasSurface::Height() const { return d_.height; }
void TCanvasSurface::Resize(int w, int h, TColor fill) { d_.Resize(w, h, fill); }
void TCanvasSurface::FillRegion(const QRegion& region, TColor color) { d_.FillRegion(region, color); }
void TCanvasSurface::BeginPaint(const QRegion& region) { d_.BeginPaint(region); }
void TCanvasSurface::EndPaint() { d_.EndPaint(); }
bool TCanvasSurface::InPaint() const { return d_.inPaint; }

void TCanvasSurface::Show(QPainter& painter, const QRegion& region) const {
  const QRect inImage(0, 0, d_.width, d_.height);
  if (d_.imagePending) {
    // Nothing drawn yet: the image would be all one colour.
    painter.setClipRegion(region.intersected(inImage));
    painter.fillRect(inImage, QColor::fromRgb(ToPixel(d_.pendingFill)));
    painter.setClipping(false);
    return;
  }
  for (const QRect& r : region) {
    const QRect a = r.intersected(inImage);
    if (!a.isEmpty()) painter.drawImage(a.topLeft(), d_.image, a);
  }
}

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
    d.Touch(raster::Line(view, ToRaster(rects[k]), x0, y0, x, y, penPixel, gapPixel, dotted));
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
