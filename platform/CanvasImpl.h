#pragma once
// The canvas's image and its drawing state. Internal to the window layer.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Errors.h"
#include "platform/Canvas.h"
#include "platform/QtBridge.h"
#include "platform/Raster.h"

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
  void Flush();
  // The rectangles drawing may reach now (none while hidden).
  int ClipRects(const QRect*& rects, QRect& whole) const;
  void Fill(TCoord l, TCoord t, TCoord r, TCoord b, std::uint32_t pixel);
};

