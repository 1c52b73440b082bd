// Top-level windows: outer bounds over a client area that shows the canvas
// image, and the repaint behaviours. The stack of the windows is kept in
// platform/WindowStack.h, the rules of the frame and the place in
// platform/WindowPlace.h: here is what Qt and X say to them, and back.
#include <QApplication>
#include <QCloseEvent>
#include <QExposeEvent>
#include <QMenuBar>
#include <QMetaObject>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/CanvasImpl.h"
#include "platform/Dispatch.h"
#include "platform/FormImpl.h"
#include "platform/QtBridge.h"
#include "platform/WindowManager.h"
#include "platform/WindowStack.h"

TForm::Impl* ImplOf(const TForm* form) { return form->impl_.get(); }

namespace {

// The program's windows, back to front.
TWindowStack<TForm>& Stack() {
  static TWindowStack<TForm> stack;
  return stack;
}

TRect ToScreenRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
TBounds ToBounds(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect ToQRect(const TBounds& b) { return QRect(b.left, b.top, b.width, b.height); }
TFrame ToFrame(const QMargins& m) { return {m.left(), m.top(), m.right(), m.bottom()}; }

// The stack as it stands now, in the order of Stack().BackToFront().
TStackSnapshot StackNow() {
  TStackSnapshot windows;
  for (TForm* f : Stack().BackToFront())
    windows.push_back({f, f->Visible(), ToScreenRect(ImplOf(f)->ScreenOuter()),
                       ToScreenRect(ImplOf(f)->ScreenClient())});
  return windows;
}

// Where the window system sends no exposes: what the stack's change from
// `before` to now brings into view is drawn anew.
void InvalidateUncovered(const TStackSnapshot& before) {
  const std::vector<TScreenRegion> uncovered = Uncovered(before, StackNow());
  const std::vector<TForm*>& forms = Stack().BackToFront();
  for (std::size_t i = 0; i < forms.size(); ++i) {
    QRegion region;
    for (const TRect& r : uncovered[i]) region += QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    if (!region.isEmpty()) ImplOf(forms[i])->InvalidateRegion(region);
  }
}

// The window manager's frame came (or another manager took over): windows
// that used a guessed frame take the real one and keep their outer bounds.
void FrameAnswered() {
  for (TForm* f : Stack().BackToFront()) ImplOf(f)->TakeManagerFrame();
}

// The form whose native window is X window `window`, if any.
TForm::Impl* FormOfWindow(unsigned long window) {
  for (TForm* f : Stack().BackToFront()) {
    TForm::Impl* d = ImplOf(f);
    if (d->window->testAttribute(Qt::WA_WState_Created) && d->window->winId() == window) return d;
  }
  return nullptr;
}

void Shrunk(unsigned long window) {
  if (TForm::Impl* d = FormOfWindow(window)) d->shrinkExposeDue = true;
}

void FrameChanged(unsigned long window) {
  if (TForm::Impl* d = FormOfWindow(window); d != nullptr && !d->KeepUnmapped()) d->FollowWindow();
}

}  // namespace

TForm* gMainForm = nullptr;

bool NoWindowSystem() {
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

// --- FormWidget ------------------------------------------------------------

FormWidget::FormWidget(TForm* f) : QWidget(nullptr, Qt::Window), form(f) {}

bool FormWidget::event(QEvent* e) {
  if (form != nullptr && e->type() == QEvent::WindowActivate) {
    // The answer to an older request (Qt activates a window only once it
    // is mapped): the window asked for since then is made active again.
    if (TForm* newer = Stack().Activated(form)) ImplOf(newer)->window->activateWindow();
  }
  return QWidget::event(e);
}

bool FormWidget::eventFilter(QObject* watched, QEvent* e) {
  // Offscreen exposes only follow shows and resizes, which paint anyway.
  if (form != nullptr && e->type() == QEvent::Expose && watched == windowHandle() &&
      !NoWindowSystem()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const QRegion exposed = static_cast<QExposeEvent*>(e)->region();
#pragma GCC diagnostic pop
    TForm::Impl* d = ImplOf(form);
    d->FollowWindow();
    d->place.InView();
    const QRegion mapped =
        exposed.translated(-d->client->pos()).intersected(QRect(0, 0, d->ClientW(), d->ClientH()));
    const bool shrinkExpose = d->shrinkExposeDue;
    d->shrinkExposeDue = false;
    if (exposed.isEmpty()) {
      // The unmap's: nothing drawn is on the screen any more, and the next
      // map starts anew (a show records its own paint again; a window the
      // manager maps back from its icon paints).
      d->mapExposed = false;
      d->expectedExpose = QRegion();
    } else if (shrinkExpose && QRegion(rect()).subtracted(exposed).isEmpty()) {
      // Qt's own after a shrink: the resize handler's paint draws what
      // there is. (One of the whole window queued before it may be taken
      // for it; Qt's then comes the usual way and asks for the same.)
    } else if (!d->mapExposed && QGuiApplication::platformName() == QLatin1String("xcb")) {
      // Qt's own at the map, queued behind the map's notice and so before
      // the server's exposes of this mapping: these say what to draw.
      d->mapExposed = true;
    } else if (!mapped.isEmpty()) {
      // What the layer drew and the window system shows for the first time
      // since (the map's, in one or more parts as other windows leave it,
      // a grow's strips, what the readout covered) is drawn already; the
      // rest was seen and covered since, and is drawn anew.
      const bool drawn = mapped.subtracted(d->expectedExpose).isEmpty();
      d->expectedExpose -= mapped;
      if (!drawn) d->InvalidateRegion(mapped);
    }
  }
  return QWidget::eventFilter(watched, e);
}

void FormWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (form == nullptr) return;
  TForm::Impl* d = ImplOf(form);
  if (d->KeepUnmapped()) return;
  // Resized by the user or the window system: the record follows.
  d->FollowWindow();
  d->LayoutChildren();
  d->HandleClientSize();
}

void FormWidget::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (form == nullptr) return;
  if (!ImplOf(form)->KeepUnmapped()) ImplOf(form)->FollowWindow();
}

void FormWidget::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (form == nullptr) return;
  TForm::Impl* d = ImplOf(form);
  if (!d->filterInstalled && windowHandle() != nullptr) {
    windowHandle()->installEventFilter(this);
    d->filterInstalled = true;
  }
  // A window that comes up draws its whole client area anew; the map's
  // expose asks for the same.
  d->expectedExpose = QRegion(0, 0, d->ClientW(), d->ClientH());
  form->Invalidate();
}

void FormWidget::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (form == nullptr || e->spontaneous() || !NoWindowSystem()) return;
  // What this window covered of the windows below it is uncovered now, but
  // for what the other windows above them still cover.
  TStackSnapshot before = StackNow();
  for (TStackedWindow& w : before)
    if (w.id == form) w.visible = true;
  InvalidateUncovered(before);
}

void FormWidget::closeEvent(QCloseEvent* e) {
  if (form == nullptr || form != gMainForm) {
    // Other windows only hide. Refused, the close leaves Qt's native window
    // in place (an accepted one destroys it), so a show maps the same X
    // window again: no new question to the window manager, and what it
    // keeps of the window stays.
    e->ignore();
    if (form != nullptr) form->SetVisible(false);
    return;
  }
  e->accept();
  QCoreApplication::exit(0);
}

// --- ClientArea ------------------------------------------------------------

ClientArea::ClientArea(TForm* f, QWidget* parent) : QWidget(parent), form(f) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

void ClientArea::paintEvent(QPaintEvent* e) {
  if (form == nullptr) return;
  QPainter painter(this);
  if (!painter.isActive()) {
    // Qt has no picture of the window to paint into (the window's memory,
    // or the X server's shared memory, refused): said once, not at every
    // expose, rather than a black window without a word.
    if (!unpainted) ReportLater(form, NoMemoryForPicture(window()->width(), window()->height()));
    unpainted = true;
    return;
  }
  unpainted = false;
  const TCanvasSurface c(*form->Canvas());
  const QRect inImage(0, 0, c.Width(), c.Height());
  c.Show(painter, e->region());
  // Beyond the image (for a moment while a size changes): the window colour.
  const QRegion rest = e->region().subtracted(QRegion(inImage));
  if (!rest.isEmpty()) {
    painter.setClipRegion(rest);
    painter.fillRect(rect(), ToQColor(form->Color()));
  }
}

// --- TForm::Impl -----------------------------------------------------------

TFrameChoice TForm::Impl::Frame() const {
  // The offscreen platform's frames are made up: the nominal one holds there.
  if (NoWindowSystem() || window == nullptr) return {NominalFrame(), true};
  if (place.KeepsFrame(window->isVisible(), ManagerGeneration())) return {place.Frame(), true};
  TFrameWord word;
  QMargins m;
  if (FrameExtents(window, m)) word.extents = ToFrame(m);
  if (!word.extents && window->windowHandle() != nullptr && window->isVisible())
    word.measured = ToFrame(window->windowHandle()->frameMargins());
  if (!word.extents && ManagerFrameExtents(window, m)) word.answer = ToFrame(m);
  return ChooseFrame(word);
}

int TForm::Impl::MenuHeight() const {
  if (menuBar == nullptr || menuBar->actions().isEmpty()) return 0;
  return menuBar->sizeHint().height();
}

int TForm::Impl::ClientW() const { return place.ClientWidth(); }

int TForm::Impl::ClientH() const { return place.ClientHeight(MenuHeight()); }

QRect TForm::Impl::ScreenOuter() const { return ToQRect(place.Outer()); }

QRect TForm::Impl::ScreenClient() const { return ToQRect(place.ScreenClient(MenuHeight())); }

TRect TForm::Impl::Available() const {
  // Offscreen has no screen a user could not reach.
  if (NoWindowSystem()) return {};
  const TBounds o = place.Outer();
  QScreen* screen = QGuiApplication::screenAt(QPoint(o.left + o.width / 2, o.top + o.height / 2));
  if (screen == nullptr) screen = window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  return ToScreenRect(screen->availableGeometry());
}

void TForm::Impl::Apply(bool handlers) {
  // The record keeps the bounds asked; the window goes where it can be reached.
  const TFrameChoice frame = Frame();
  window->setGeometry(ToQRect(place.Apply(frame, ManagerGeneration(), Available(), window->isVisible())));
  LayoutChildren();
  HandleClientSize(handlers);
}

void TForm::Impl::PrepareMap() {
  if (NoWindowSystem()) return;
  if (place.PrepareMap()) Apply(false);
  // Asked once per window manager, never waited for: a window maps with
  // the frame known by then, and one that took the nominal frame is
  // corrected in place when the answer comes.
  AskFrameExtents(window);
  QMargins m;
  ManagerFrameExtents(window, m, true);
  // Unmapped, the window has no size a handler could see change: the show
  // paints it whole at the size it takes here.
  if (Frame().frame != place.Frame()) CorrectFrame(false);
}

void TForm::Impl::CorrectFrame(bool handlers) {
  // A shown window that the server has at another size is being sized by
  // the manager (a tiling one, before Qt has passed its size on): that size
  // is followed when it comes. A request now would be refused, and Qt,
  // which has the manager's size already, would report none back.
  if (window->isVisible() && ServerSizeDiffers(window)) return;
  const int w = ClientW();
  const int h = ClientH();
  Apply(handlers);
  if (ClientW() == w && ClientH() == h) return;
  // A control that filled the client of the frame taken before fills the
  // client of this one: the creation handler sized it so, and would have
  // had this client had the manager's word come first. One that no longer
  // fills it (the user has resized the window since) keeps its size.
  for (TControl* c : form->Controls())
    if (c->Left() == 0 && c->Top() == 0 && c->Width() == w && c->Height() == h)
      c->SetBounds(0, 0, ClientW(), ClientH());
}

void TForm::Impl::TakeManagerFrame() {
  if (NoWindowSystem() || window == nullptr) return;
  if (place.TakeManagerFrame(Frame(), ManagerGeneration())) CorrectFrame(window->isVisible());
}

bool TForm::Impl::KeepUnmapped() {
  if (window->isVisible() || NoWindowSystem()) return false;
  // No window manager changes an unmapped window: what X reports of it then
  // is its size from before the layer's last request (the X window is
  // configured only at the map), never a change to follow.
  const QRect requested = ToQRect(place.Requested());
  if (window->geometry() != requested) window->setGeometry(requested);
  return true;
}

void TForm::Impl::FollowWindow() {
  if (window == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return;
  const TFollow follow = place.Follow(Frame(), ToBounds(window->geometry()), ManagerGeneration(),
                                      [this] { return ManagerSized(window); });
  if (follow == TFollow::kCorrectFrame) CorrectFrame();
}

void TForm::Impl::LayoutChildren() {
  const int w = ClientW();
  const int mh = MenuHeight();
  if (menuBar != nullptr) {
    menuBar->setVisible(mh > 0);
    menuBar->setGeometry(0, 0, w, mh);
  }
  client->setGeometry(0, mh, w, ClientH());
}

void TForm::Impl::HandleClientSize(bool handlers) {
  TCanvasSurface c(*form->Canvas());
  const int w = ClientW();
  const int h = ClientH();
  if (c.Width() == w && c.Height() == h) return;
  // Under north-west gravity the window system exposes what a grow adds.
  if (window->isVisible())
    expectedExpose += QRegion(0, 0, w, h).subtracted(QRegion(0, 0, c.Width(), c.Height()));
  c.Resize(w, h, form->Color());
  if (created && handlers) {
    ++resizePasses;
    Dispatch(THandlerKind::Resize, form, form->OnResize, form);
    PublishPasses(window, paintPasses, resizePasses);
  }
  // The handler may have changed the size again; paint what is there now.
  form->Invalidate();
}

void TForm::Impl::InvalidateRegion(const QRegion& region) {
  const QRegion r = region.intersected(QRect(0, 0, ClientW(), ClientH()));
  if (r.isEmpty()) return;
  pending += r;
  PostPaint();
}

void TForm::Impl::PostPaint() {
  if (paintPosted || client == nullptr) return;
  paintPosted = true;
  QMetaObject::invokeMethod(client, [this] { RunPaint(); }, Qt::QueuedConnection);
}

void TForm::Impl::RunPaint() {
  paintPosted = false;
  if (destroying || window == nullptr || !window->isVisible()) return;  // waits for the show
  TCanvasSurface c(*form->Canvas());
  if (c.InPaint()) {
    // A paint of this window is still running further down the stack.
    PostPaint();
    return;
  }
  const QRegion region = pending.intersected(QRect(0, 0, c.Width(), c.Height()));
  pending = QRegion();
  if (region.isEmpty()) return;
  c.BeginPaint(region);
  ++paintPasses;
  // The fill may need the image made: where its memory cannot be had, the
  // pass is refused as a handler's failure is.
  Dispatch(THandlerKind::Paint, form, [this, &c, &region](TObject* sender) {
    c.FillRegion(region, form->Color());
    if (form->OnPaint) form->OnPaint(sender);
  }, form);
  c.EndPaint();
  PublishPasses(window, paintPasses, resizePasses);
  client->update(region);
  if (!pending.isEmpty()) PostPaint();
}

void TForm::Impl::BringToFront() {
  if (NoWindowSystem()) {
    // What the windows above covered of this one comes into view; offscreen
    // has no stack to raise in.
    const TStackSnapshot before = StackNow();
    Stack().Raise(form);
    InvalidateUncovered(before);
  } else {
    Stack().Raise(form);
    window->raise();
  }
  // Asked every time: Qt may still think this window active while the
  // window system is already activating another one asked for before.
  Stack().AskActivation(form);
  // A raise and an activation leave an iconified window iconified under
  // many managers: it is mapped again first, as ICCCM has it.
  if (!NoWindowSystem() && (window->isMinimized() || Iconic(window))) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    Deiconify(window);
    window->raise();
  }
  window->activateWindow();
}

// --- TForm -----------------------------------------------------------------

TForm::TForm() : TWinControl(nullptr, new FormWidget(this)), impl_(std::make_unique<Impl>()), canvas_(this) {
  Impl& d = *impl_;
  d.form = this;
  d.window = static_cast<FormWidget*>(widget_);
  d.client = new ClientArea(this, d.window);
  HookInput(d.client);
  TCanvasSurface(canvas_).Attach(d.window, d.client);
  color_ = clBtnFace;
  canvas_.Brush.Color = color_;
  canvas_.Font = font_;
  d.window->setAttribute(Qt::WA_QuitOnClose, false);
  static const bool listening = [] {
    SetFrameExtentsListener(FrameAnswered);
    SetFrameChangeListener(FrameChanged);
    SetShrinkListener(Shrunk);
    return true;
  }();
  (void)listening;
  Stack().Add(this);
  // The frame is known before the first map, so the window maps at its
  // final place and size and the creation handler sees the real client.
  d.Apply();
  d.PrepareMap();
}

TForm::~TForm() {
  impl_->destroying = true;
  DestroyChildren();
  impl_->menu.reset();
  impl_->window->form = nullptr;
  impl_->client->form = nullptr;
  TCanvasSurface(canvas_).Attach(nullptr, nullptr);
  delete widget_;
  widget_ = nullptr;
  Stack().Remove(this);
  ForgetFailures(this);
  if (gMainForm == this) gMainForm = nullptr;
}

std::string TForm::Caption() const { return impl_->window->windowTitle().toStdString(); }
void TForm::SetCaption(const std::string& caption) {
  impl_->window->setWindowTitle(QString::fromStdString(caption));
}

int TForm::Left() const { return impl_->place.Outer().left; }
int TForm::Top() const { return impl_->place.Outer().top; }
int TForm::Width() const { return impl_->place.Outer().width; }
int TForm::Height() const { return impl_->place.Outer().height; }
void TForm::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void TForm::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void TForm::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void TForm::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
void TForm::SetBounds(int left, int top, int width, int height) {
  impl_->place.SetOuter({left, top, std::max(0, width), std::max(0, height)});
  impl_->Apply();
}
int TForm::ClientWidth() const { return impl_->ClientW(); }
int TForm::ClientHeight() const { return impl_->ClientH(); }

void TForm::SetColor(TColor color) {
  color_ = color;
  canvas_.Brush.Color = color;
  QPalette pal = impl_->client->palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  impl_->client->setPalette(pal);
  if (!impl_->created) TCanvasSurface(canvas_).FillRegion(QRect(0, 0, ClientWidth(), ClientHeight()), color);
  Invalidate();
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  canvas_.Font = font;
  ApplyFont();
}

bool TForm::Visible() const { return impl_->place.Shown(impl_->window->isVisible()); }

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  Impl& d = *impl_;
  if (visible) {
    if (d.place.ShowKeepsMapped()) {
      // Hidden and shown again in one go: it stays mapped, and shows its
      // client area anew as a window that comes up does.
      Invalidate();
    } else {
      d.PrepareMap();
      d.place.Mapping();
      d.window->show();
    }
    d.BringToFront();
  } else if (NoWindowSystem()) {
    d.window->hide();
  } else {
    // An unmap and a map in quick succession can leave a window manager
    // with the window withdrawn (icewm): unmap once the handler is done.
    d.place.HideLater();
    QMetaObject::invokeMethod(d.window, [&d] {
      if (d.place.HideDue()) d.window->hide();
    }, Qt::QueuedConnection);
  }
}

void TForm::Show() {
  if (!Visible()) SetVisible(true);
  else impl_->BringToFront();
}

void TForm::Close() { impl_->window->close(); }

void TForm::KeepOffScreen() {
  impl_->window->setAttribute(Qt::WA_DontShowOnScreen);
  // Off the screen Qt would still paint the window and its controls, into a
  // backing store of its own.
  impl_->window->setUpdatesEnabled(false);
}

bool TForm::InFront() const {
  return Visible() && Stack().Front([](const TForm* f) { return f->Visible(); }) == this;
}

void TForm::Invalidate(const TRect& rect) {
  const TCoord w = ClientWidth(), h = ClientHeight();
  const TCoord l = std::clamp<TCoord>(rect.Left, 0, w), r = std::clamp<TCoord>(rect.Right, 0, w);
  const TCoord t = std::clamp<TCoord>(rect.Top, 0, h), b = std::clamp<TCoord>(rect.Bottom, 0, h);
  if (l >= r || t >= b) return;
  impl_->InvalidateRegion(QRegion(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                                  static_cast<int>(b - t)));
}

void TForm::Invalidate() { Invalidate(TRect{0, 0, ClientWidth(), ClientHeight()}); }

void TForm::DoCreate() {
  // The window manager has had the time the forms took to build: its frame
  // is taken if it has come, so that the creation handler sees the client
  // the window will have.
  QMargins m;
  if (!NoWindowSystem() && !impl_->place.FrameKnown() && ManagerFrameExtents(impl_->window, m, true)) impl_->Apply();
  impl_->created = true;
  Dispatch(THandlerKind::Create, this, OnCreate, this);
}

QWidget* TForm::ClientWidget() const { return impl_->client; }
QWidget* TForm::Window() const { return impl_->window; }

QMenuBar* FormMenuBar(TForm* form) {
  TForm::Impl* d = ImplOf(form);
  if (d->menuBar == nullptr) {
    d->menuBar = new QMenuBar(d->window);
    d->menuBar->setNativeMenuBar(false);
  }
  return d->menuBar;
}

void FormMenuChanged(TForm* form) {
  TForm::Impl* d = ImplOf(form);
  if (d->MenuHeight() != d->client->y()) {
    d->LayoutChildren();
    d->HandleClientSize();
  }
}

void ExpectExpose(TForm* form, const QRegion& region) { ImplOf(form)->expectedExpose += region; }
