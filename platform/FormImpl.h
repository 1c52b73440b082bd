#pragma once
// The top-level window of a form, its client area and the form's state.
// Internal to the window layer.
#include <QMargins>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/WindowStack.h"

class QMenuBar;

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
  // Qt could not paint the window at the last try (and has said so).
  bool unpainted = false;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

struct TForm::Impl {
  TForm* form = nullptr;
  FormWidget* window = nullptr;
  ClientArea* client = nullptr;
  QMenuBar* menuBar = nullptr;
  // The form's main menu, made by Menu() (platform/Menus.h).
  std::unique_ptr<TObject> menu;

  // Outer bounds, frame included: the record the window follows.
  int left = 0, top = 0, width = 320, height = 240;
  QMargins frameUsed;
  bool frameKnown = false;  // frameUsed is the window manager's word
  QRect applied;  // the record's outer bounds when the layer last placed the window
  int frameGeneration = 0;  // of the manager that gave it
  QRect requested;  // client geometry last given to the window
  // Outer bounds asked at the last show, and those the window manager gave
  // it when it placed the window then (until the map's expose).
  QRect asked, placed;
  bool placing = false;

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
  // Runs of the paint and resize handlers, for tests.
  int paintPasses = 0;
  int resizePasses = 0;


  // The frame the window has or will have; `known` false where it is the
  // nominal one for want of the window manager's word.
  QMargins Frame(bool* known = nullptr) const;
  // Where the window goes: the outer bounds asked, moved just enough to lie
  // inside the screen's available area.
  TRect Reachable() const;
  int MenuHeight() const;
  int ClientW() const;
  int ClientH() const;
  // Puts the window at the record's place and size; `handlers` false for a
  // window not in view, whose resize handler waits for a size it shows.
  void Apply(bool handlers = true);
  // Apply for a frame learnt in place of the one taken before, outer bounds
  // kept.
  void CorrectFrame(bool handlers = true);
  // Takes the place, size and frame the window system gives the window now
  // into the record, without asking anything back.
  void FollowWindow();
  // Before a map: the window manager's frame asked where not known yet.
  void PrepareMap();
  // The window manager's frame has come: a window still on a guessed one
  // takes it, with the same outer bounds.
  void TakeManagerFrame();
  // While unmapped the record holds: puts the window back to it if what the
  // window system reported moved it. True while unmapped.
  bool KeepUnmapped();
  void LayoutChildren();
  void HandleClientSize(bool handlers = true);
  void InvalidateRegion(const QRegion& region);
  void PostPaint();
  void RunPaint();
  void BringToFront();
  QRect ScreenOuter() const { return QRect(left, top, width, height); }
  QRect ScreenClient() const;
};

// The main form: closing it ends the program (the application names it).
extern TForm* gMainForm;
// Offscreen or minimal: no window system that maps, exposes or places
// windows, so uncovering is emulated and the nominal frame holds.
bool NoWindowSystem();

// What the units after Forms ask of a form's window.
// The form's menu bar, made at the first ask (platform/Menus.h fills it).
QMenuBar* FormMenuBar(TForm* form);
// The menu bar changed: the client area goes below it at its new height.
void FormMenuChanged(TForm* form);
// Part of the client area that the window system is about to expose while
// the form's picture there is unchanged (client coordinates): no paint is
// asked for it.
void ExpectExpose(TForm* form, const QRegion& region);
