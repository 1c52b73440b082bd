#pragma once
// Internals shared by the window layer's sources. Never included outside
// platform/.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Forms.h"

class QMenuBar;

QColor ToQColor(TColor color);
// 0xFFRRGGBB for a QImage of Format_RGB32.
inline std::uint32_t ToPixel(TColor color) {
  const TColor c = (color >> 24) != 0 ? ColorToRGB(color) : color;
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline TColor FromPixel(std::uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
// The face the program's fonts map to on this machine.
QString FontFamily(const std::string& name);
QFont MakeQFont(const TFont& font, bool antialias = true);
// A caption shown literally: no '&' access letters.
QString PlainCaption(const std::string& caption);

// The form a control belongs to (walking up its parents).
TForm* FormOf(TControl* control);

// A form going away: its failure memory goes with it.
void ForgetFailures(const TForm* form);

// The form whose canvas was drawn on last (for the dispatcher).
extern TForm* gLastDrawnForm;

// The top-level window of a form.
class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm* form);
  TForm* form;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
};

// The client area: shows the canvas image.
class ClientArea : public QWidget {
 public:
  ClientArea(TForm* form, QWidget* parent);
  TForm* form;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

struct TCanvas::Impl {
  TForm* owner = nullptr;
  // Text cells as the font engine drew them (brush behind, glyphs in the
  // font colour), by font, colours and text: the labels of a plot are the
  // same at every pass, and drawing them anew costs more than the curve.
  std::unordered_map<std::string, QImage> textCells;
  QImage image;
  // The image's pixels, fetched through a full detach once after every time
  // Qt may have read or cached the image (a detach per pixel costs more
  // than the pixel).
  std::uint32_t* bits = nullptr;
  qsizetype stride = 0;
  mutable bool writable = false;
  std::uint32_t* Bits() {
    if (!writable || !image.isDetached()) {
      bits = reinterpret_cast<std::uint32_t*>(image.bits());
      stride = image.bytesPerLine() / 4;
      writable = true;
    }
    return bits;
  }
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

struct TForm::Impl {
  TForm* form = nullptr;
  FormWidget* top = nullptr;
  ClientArea* client = nullptr;
  QMenuBar* menuBar = nullptr;
  std::unique_ptr<TMainMenu> menu;
  TMainMenu* activeMenu = nullptr;

  // Outer bounds, frame included: the record the window follows.
  int left = 0, top_ = 0, width = 320, height = 240;
  QMargins frameUsed;
  QRect requested;  // client geometry last given to the window

  QRegion pending;  // to be drawn anew by the paint handler
  bool paintPosted = false;
  bool created = false;
  bool destroying = false;
  bool filterInstalled = false;
  // What the layer has drawn already that the window system is about to
  // expose as well (client coordinates): the whole client area on a map,
  // the strips a grow adds (X keeps the rest under north-west gravity; a
  // shrink exposes nothing). An expose inside it repeats a paint that ran.
  QRegion expectedExpose;
  // A hide waiting for the running handler to return: a show before then
  // leaves the window mapped instead of unmapping and mapping it again.
  bool hidePending = false;


  QMargins Frame() const;
  int MenuHeight() const;
  int ClientW() const;
  int ClientH() const;
  void Apply();
  // Takes the place, size and frame the window system gives the window now
  // into the record, without asking anything back.
  void FollowWindow();
  // Before a map: the window manager's frame asked where not known yet.
  void PrepareMap();
  // While unmapped the record holds: puts the window back to it if what the
  // window system reported moved it. True while unmapped.
  bool KeepUnmapped();
  void LayoutChildren();
  void HandleClientSize();
  void InvalidateRegion(const QRegion& region);
  void PostPaint();
  void RunPaint();
  void BringToFront();
  QRect ScreenOuter() const { return QRect(left, top_, width, height); }
  QRect ScreenClient() const;
};

// The program's windows, back to front.
std::vector<TForm*>& ZOrder();
// The windows the layer has asked to be made active, oldest first, until the
// window system activates one: an activation of one with newer requests
// after it answers an older request and is not the user choosing it.
extern std::vector<TForm*> gActivationsAsked;
// Whether uncovering must be emulated (no real window system exposes).
bool EmulateExposes();
