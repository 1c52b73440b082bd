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
#include "platform/WindowPlace.h"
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

  // Outer bounds (frame included), the frame and what was asked of the
  // window: the record the window follows.
  TWindowPlace place;

  QRegion pending;  // to be drawn anew by the paint handler
  bool paintPosted = false;
  bool created = false;
  bool destroying = false;
  bool filterInstalled = false;
  // What the layer has drawn already that the window system has not shown
  // since (client coordinates): the whole client area at a show, the
  // strips a grow adds (X keeps the rest under north-west gravity; a shrink
  // exposes nothing), what the readout covered. An expose inside it
  // repeats a paint that ran, and takes its part out.
  QRegion expectedExpose;
  // Whether X has shown the window since it was last unmapped, as the
  // exposes Qt delivers say: on X, Qt answers every map with an expose of
  // the whole window of its own, before any of the server's.
  bool mapExposed = false;
  // Qt's own expose after a shrink is the next this window gets, if any.
  bool shrinkExposeDue = false;
  // Runs of the paint and resize handlers, for tests.
  int paintPasses = 0;
  int resizePasses = 0;


  // The frame the window has or will have: what the window system says,
  // else the nominal one, not known.
  TFrameChoice Frame() const;
  // The available area of the screen the window is on; empty offscreen.
  TRect Available() const;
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
  QRect ScreenOuter() const;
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
