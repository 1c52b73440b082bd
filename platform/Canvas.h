#pragma once
// The drawing surface of a window: an off-screen image of the client size
// that the window shows. Raster primitives are exact to the pixel; only text
// goes through the font engine.
#include <functional>
#include <memory>
#include <string>

#include "platform/Types.h"

class QImage;
class TForm;

enum TPenStyle { psSolid, psDot };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
};

struct TBrush {
  TColor Color = clWhite;
};

// The window that a command drew on, for the dispatcher, which keeps one
// record per command it runs: drawing on a canvas notes the canvas's window
// in the innermost record; a record that ends hands what it noted on to the
// one around it.
class TDrawnRecord {
 public:
  TDrawnRecord() : outer_(current_) { current_ = this; }
  ~TDrawnRecord() {
    current_ = outer_;
    if (outer_ != nullptr && drawn_ != nullptr) outer_->drawn_ = drawn_;
  }
  TDrawnRecord(const TDrawnRecord&) = delete;
  TDrawnRecord& operator=(const TDrawnRecord&) = delete;

  // The window drawn on last while this record was the innermost; nothing
  // when none was.
  const TObject* Drawn() const { return drawn_; }
  static void Note(const TObject* window) {
    if (current_ != nullptr) current_->drawn_ = window;
  }
  // A window going away is forgotten by every record.
  static void Forget(const TObject* window) {
    for (TDrawnRecord* r = current_; r != nullptr; r = r->outer_)
      if (r->drawn_ == window) r->drawn_ = nullptr;
  }

 private:
  static inline TDrawnRecord* current_ = nullptr;
  TDrawnRecord* outer_;
  const TObject* drawn_ = nullptr;
};

class TCanvas {
 public:
  // The window it belongs to, as the dispatcher's handle.
  explicit TCanvas(const TObject* owner);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;

  // Every pixel with Left <= x < Right and Top <= y < Bottom takes the brush colour.
  void FillRect(const TRect& rect);
  void MoveTo(TCoord x, TCoord y);
  // Start pixel drawn, end pixel not; a line to its own start draws nothing.
  void LineTo(TCoord x, TCoord y);
  // Opaque cell (text width x line height) in the brush colour, glyphs in the
  // font colour; the pen position moves to the right end of the text.
  void TextOut(TCoord x, TCoord y, const std::string& text);
  void SetPixel(TCoord x, TCoord y, TColor color);
  TPoint PenPos() const;

  // Reading back, for tests: $00BBGGRR of a client pixel.
  TColor Pixel(int x, int y) const;
  // Width and height of a text's cell in the current font.
  int TextWidth(const std::string& text) const;
  int TextHeight() const;
  // The area drawing reaches now: the client area, or while the paint
  // handler runs the bounding box of the region being painted.
  TRect ClipRect() const;

  // The image the window shows (client size).
  const QImage& Image() const;

  // Sees every text written on any canvas (tests check what labels say).
  using TTextObserver = std::function<void(const std::string& text)>;
  static void SetTextObserver(TTextObserver observer);

 private:
  // The form reaches the image and the paint state through the surface.
  friend class TCanvasSurface;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
