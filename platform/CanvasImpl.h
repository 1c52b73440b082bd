#pragma once
// What a form does with its canvas: the windows it shows in, its size, the
// paint passes, and its image onto the client area. Internal to the window
// layer; the canvas's state is its own (Canvas.cpp).
#include "platform/Canvas.h"

class QPainter;
class QRegion;
class QWidget;

class TCanvasSurface {
 public:
  explicit TCanvasSurface(TCanvas& canvas) : d_(*canvas.impl_) {}
  // The window it belongs to and the widget that shows it (null: gone).
  void Attach(QWidget* window, QWidget* client);
  int Width() const;
  int Height() const;
  // Replaces the image by one of the given size in the given colour.
  void Resize(int w, int h, TColor fill);
  void FillRegion(const QRegion& region, TColor color);
  // Drawing is clipped to the region while a paint runs.
  void BeginPaint(const QRegion& region);
  void EndPaint();
  bool InPaint() const;
  // The image in `region` onto the client area (all one colour while
  // nothing is drawn yet); nothing beyond the image.
  void Show(QPainter& painter, const QRegion& region) const;

 private:
  TCanvas::Impl& d_;
};
