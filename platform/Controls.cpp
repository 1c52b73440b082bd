// The controls of the layout tables, each over one Qt widget.
#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRubberBand>
#include <QMouseEvent>
#include <QWheelEvent>
#include <climits>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <utility>

#include "model/Errors.h"
#include "platform/Controls.h"
#include "platform/Dispatch.h"
#include "platform/QtBridge.h"

namespace {

QWidget* ClientOf(TWinControl* parent) { return parent != nullptr ? parent->ClientWidget() : nullptr; }

// A picture drawn stretched over the whole widget.
class PictureWidget : public QWidget {
 public:
  explicit PictureWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }
  QImage picture;
  // The file whose pixels `picture` has the memory for, read at its first
  // paint: a window that never shows (an export's) never reads them.
  QString unread;
  // Said where Qt has no picture of the window to paint into: the title
  // picture covers the whole window at the start, so no other paint would.
  std::function<void()> unpaintable;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!unread.isEmpty()) {
      // Bytes damaged past their header show as nothing, not as stale memory.
      if (!QImageReader(unread).read(&picture)) picture.fill(palette().color(QPalette::Window));
      unread.clear();
    }
    if (picture.isNull()) return;
    QPainter p(this);
    if (!p.isActive()) {
      if (!unpainted && unpaintable) unpaintable();
      unpainted = true;
      return;
    }
    unpainted = false;
    p.drawImage(rect(), picture);
  }

 private:
  bool unpainted = false;
};

// Settles its control at every show of the widget: Qt shows the children
// before the window maps and before anything is painted.
class ShowHook : public QObject {
 public:
  ShowHook(QWidget* widget, std::function<void()> settle) : QObject(widget), settle_(std::move(settle)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) settle_();
    return false;
  }

 private:
  std::function<void()> settle_;
};

// Return and Enter press a focused button, as Space does (Qt leaves them to
// a dialog's default button, and these windows have none).
class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (!e->isAutoRepeat()) animateClick();
      e->accept();
      return;
    }
    QPushButton::keyPressEvent(e);
  }
};

void SetForeground(QWidget* w, TColor color) {
  QPalette pal = w->palette();
  const QColor c = ToQColor(color);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    pal.setColor(QPalette::Active, role, c);
    pal.setColor(QPalette::Inactive, role, c);
  }
  w->setPalette(pal);
}

// The focusable widgets under `control`, in Tab order.
void CollectTabChain(const TWinControl* control, std::vector<QWidget*>& out) {
  std::vector<std::pair<long long, TControl*>> order;
  const auto& kids = control->Controls();
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const int t = kids[i]->TabOrder();
    order.emplace_back((t < 0 ? (1LL << 40) : static_cast<long long>(t)) * 100000 +
                           static_cast<long long>(i),
                       kids[i]);
  }
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, c] : order) {
    (void)key;
    if (auto* wc = dynamic_cast<TWinControl*>(c); wc != nullptr && !wc->Controls().empty())
      CollectTabChain(wc, out);
    else if (c->Widget() != nullptr && (c->Widget()->focusPolicy() & Qt::TabFocus))
      out.push_back(c->Widget());
  }
}

}  // namespace

namespace {
// The window a control sits in (its top parent), as the dispatcher's handle.
const TObject* WindowOf(const TControl* control) {
  while (control != nullptr && control->Parent() != nullptr) control = control->Parent();
  return control;
}
}  // namespace

namespace {

TShiftState ShiftOf(Qt::KeyboardModifiers m) {
  return {(m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0, (m & Qt::AltModifier) != 0};
}

int KeyCodeOf(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Down: return vkDown;
    // Ctrl++ is typed with Shift on most layouts, and as Ctrl+= without.
    case Qt::Key_Plus:
    case Qt::Key_Equal: return vkAdd;
    case Qt::Key_Minus: return vkSubtract;
    default: return 0;
  }
}

bool ButtonOf(Qt::MouseButton b, TMouseButton& out) {
  switch (b) {
    case Qt::LeftButton: out = TMouseButton::Left; return true;
    case Qt::RightButton: out = TMouseButton::Right; return true;
    case Qt::MiddleButton: out = TMouseButton::Middle; return true;
    default: return false;
  }
}

// Hands keys, mouse and wheel to the control's handlers. A window takes
// its keys, its client area the mouse and the wheel (positions in client
// coordinates); any other control all of them.
class InputHook : public QObject {
 public:
  enum TTaken { kAll, kKeys, kMouse };
  InputHook(TControl* control, QWidget* widget, TTaken taken)
      : QObject(widget), control_(control), taken_(taken) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent()) return false;
    TControl* c = control_;
    const bool keys = taken_ != kMouse;
    const bool mouse = taken_ != kKeys;
    switch (event->type()) {
      case QEvent::KeyPress: {
        if (!keys) return false;
        auto* e = static_cast<QKeyEvent*>(event);
        int key = KeyCodeOf(e);
        if (!c->OnKeyDown || key == 0) return false;
        const TShiftState shift = ShiftOf(e->modifiers());
        Run([&](TObject* s) { c->OnKeyDown(s, key, shift); });
        return key == 0;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: {
        if (!mouse) return false;
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        const TShiftState shift = ShiftOf(e->modifiers());
        // Seen, not taken: the widget's own handling (a context menu on the
        // right button) goes on.
        if (event->type() == QEvent::MouseMove) {
          if (c->OnMouseMove) Run([&](TObject* s) { c->OnMouseMove(s, shift, p.x(), p.y()); });
          return false;
        }
        const TMouseEvent& handler = event->type() == QEvent::MouseButtonPress ? c->OnMouseDown : c->OnMouseUp;
        TMouseButton button;
        if (handler && ButtonOf(e->button(), button)) Run([&](TObject* s) { handler(s, button, shift, p.x(), p.y()); });
        return false;
      }
      case QEvent::Wheel: {
        if (!mouse || !c->OnMouseWheel) return false;
        auto* e = static_cast<QWheelEvent*>(event);
        const QPoint d = e->angleDelta();
        const int delta = d.y() != 0 ? d.y() : d.x();
        const TShiftState shift = ShiftOf(e->modifiers());
        bool handled = false;
        Run([&](TObject* s) { c->OnMouseWheel(s, shift, delta, handled); });
        return handled;
      }
      default: return false;
    }
  }

 private:
  void Run(const TNotifyEvent& handler) { Dispatch(THandlerKind::Click, WindowOf(control_), handler, control_); }
  TControl* control_;
  TTaken taken_;
};

}  // namespace

// --- TControl ----------------------------------------------------------------

class TControl::TOwner final : public QObject {
 public:
  TOwner(QWidget* widget, TControl* control) : QObject(widget), control_(control) {}
  ~TOwner() override {
    if (control_ == nullptr) return;
    control_->owner_ = nullptr;
    control_->widgetGoing_ = true;
    delete control_;
  }
  TControl* Control() const { return control_; }
  // The control goes first, by hand: it takes the widget with it.
  void Release() { control_ = nullptr; }

 private:
  TControl* control_;
};

TControl* TControl::Of(const QObject* widget) {
  if (widget == nullptr) return nullptr;
  for (const QObject* child : widget->children())
    if (const auto* owner = dynamic_cast<const TOwner*>(child)) return owner->Control();
  return nullptr;
}

TControl::TControl(TWinControl* parent, QWidget* widget) : parent_(parent), widget_(widget) {
  new InputHook(this, widget_, parent_ == nullptr ? InputHook::kKeys : InputHook::kAll);
  if (parent_ != nullptr) {
    owner_ = new TOwner(widget_, this);
    font_ = parent_->font_;
    // Sized by its bounds, not by Qt's hint for it (which measures the
    // text in the font it has now).
    widget_->setAttribute(Qt::WA_Resized);
    widget_->show();
  }
}

TControl::~TControl() {
  if (owner_ != nullptr) owner_->Release();
  if (!widgetGoing_) delete widget_;
}

int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }
void TControl::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void TControl::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void TControl::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void TControl::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
void TControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
  BoundsChanged();
}

bool TControl::Visible() const { return !widget_->isHidden(); }
void TControl::SetVisible(bool visible) { widget_->setVisible(visible); }
bool TControl::Showing() const {
  if (widget_->isHidden()) return false;
  return parent_ == nullptr || parent_->Showing();
}

void TControl::HookInput(QWidget* clientArea) { new InputHook(this, clientArea, InputHook::kMouse); }

bool TControl::WaitForShow(bool& pending) {
  pending = !widget_->isVisible();
  if (pending && !showHooked_) {
    showHooked_ = true;
    new ShowHook(widget_, [this] { Settle(); });
  }
  return pending;
}

bool TControl::Enabled() const { return !widget_->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

void TControl::SetAccessibleName(const std::string& name) { widget_->setAccessibleName(QString::fromStdString(name)); }

void TControl::SetFont(const TFont& font) {
  font_ = font;
  ApplyFont();
}

void TControl::SetColor(TColor color) {
  color_ = color;
  ApplyColor();
}

void TControl::SetTabOrder(int order) {
  tabOrder_ = order;
  TControl* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  if (auto* wc = dynamic_cast<TWinControl*>(root)) wc->UpdateTabOrder();
}

void TControl::ApplyFont() {
  widget_->setFont(MakeQFont(font_));
  SetForeground(widget_, font_.Color);
}

void TControl::ApplyColor() {
  QPalette pal = widget_->palette();
  const QColor c = ToQColor(color_);
  pal.setColor(QPalette::Window, c);
  pal.setColor(QPalette::Base, c);
  pal.setColor(QPalette::Button, c);
  widget_->setPalette(pal);
}

// --- TWinControl -------------------------------------------------------------

TWinControl::~TWinControl() { DestroyChildren(); }

std::vector<TControl*> TWinControl::Controls() const {
  std::vector<TControl*> controls;
  if (const QWidget* client = ClientWidget())
    // Qt keeps the children in the order they came; one Qt is deleting is
    // null there already.
    for (const QObject* child : client->children())
      if (TControl* c = TControl::Of(child)) controls.push_back(c);
  return controls;
}

void TWinControl::DestroyChildren() {
  const std::vector<TControl*> children = Controls();
  for (auto it = children.rbegin(); it != children.rend(); ++it) delete *it;
}

void TWinControl::UpdateTabOrder() {
  TControl* root = this;
  while (root->Parent() != nullptr) root = root->Parent();
  std::vector<QWidget*> chain;
  CollectTabChain(static_cast<TWinControl*>(root), chain);
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TWinControl::ShowBand(const TRect& rect) {
  if (band_ == nullptr) band_ = new QRubberBand(QRubberBand::Rectangle, ClientWidget());
  const auto clamp = [](TCoord v) { return static_cast<int>(std::clamp<TCoord>(v, -32768, 32767)); };
  band_->setGeometry(QRect(QPoint(clamp(rect.Left), clamp(rect.Top)), QPoint(clamp(rect.Right) - 1, clamp(rect.Bottom) - 1)));
  band_->show();
}

void TWinControl::HideBand() {
  if (band_ != nullptr) band_->hide();
}

// --- TPanel --------------------------------------------------------------------

TPanel::TPanel(TWinControl* parent) : TWinControl(parent, new QFrame(ClientOf(parent))) {
  auto* frame = static_cast<QFrame*>(widget_);
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(1);
  frame->setAutoFillBackground(true);
  ApplyFont();
  ApplyColor();
}

void TPanel::ApplyColor() {
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Window, ToQColor(color_));
  widget_->setPalette(pal);
}

// --- TButton -------------------------------------------------------------------

TButton::TButton(TWinControl* parent) : TControl(parent, new PushButton(ClientOf(parent))) {
  auto* b = static_cast<QPushButton*>(widget_);
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, b,
                   [this] { Dispatch(THandlerKind::Click, WindowOf(this), OnClick, this); });
  ApplyFont();
}

std::string TButton::Caption() const {
  QString s = static_cast<QPushButton*>(widget_)->text();
  s.replace(QStringLiteral("&&"), QStringLiteral("&"));
  return s.toStdString();
}

void TButton::SetCaption(const std::string& caption) {
  static_cast<QPushButton*>(widget_)->setText(PlainCaption(caption));
}

void TButton::Click() {
  if (Enabled()) Dispatch(THandlerKind::Click, WindowOf(this), OnClick, this);
}

// --- TEdit ---------------------------------------------------------------------

namespace {
// Ctrl+Z and Ctrl+Shift+Z undo and redo the typing in a box while it has
// typing of its own to undo or redo; else they are the window's shortcuts.
class UndoKeysHook : public QObject {
 public:
  explicit UndoKeysHook(QLineEdit* edit) : QObject(edit) { edit->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || watched != parent()) return false;
    auto* edit = static_cast<QLineEdit*>(parent());
    auto* e = static_cast<QKeyEvent*>(event);
    if (e->matches(QKeySequence::Undo)) return !edit->isUndoAvailable();
    if (e->matches(QKeySequence::Redo)) return !edit->isRedoAvailable();
    return false;
  }
};
}  // namespace

TEdit::TEdit(TWinControl* parent) : TControl(parent, new QLineEdit(ClientOf(parent))) {
  static_cast<QLineEdit*>(widget_)->setMaxLength(INT_MAX);
  new UndoKeysHook(static_cast<QLineEdit*>(widget_));
  color_ = clWindow;
  ApplyFont();
}

void TEdit::ApplyFont() {
  // Qt lays the text out again in a new font at once.
  if (WaitForShow(fontPending_)) return;
  TControl::ApplyFont();
}

void TEdit::Settle() {
  if (fontPending_) ApplyFont();
}

std::string TEdit::Text() const { return static_cast<QLineEdit*>(widget_)->text().toStdString(); }

void TEdit::SetText(const std::string& text) {
  static_cast<QLineEdit*>(widget_)->setText(QString::fromStdString(text));
}

// --- TLabel --------------------------------------------------------------------

TLabel::TLabel(TWinControl* parent) : TControl(parent, new QLabel(ClientOf(parent))) {
  auto* l = static_cast<QLabel*>(widget_);
  l->setTextFormat(Qt::PlainText);
  l->setMargin(0);
  l->setIndent(0);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setFocusPolicy(Qt::NoFocus);
  l->setAutoFillBackground(false);
  if (parent != nullptr) color_ = parent->Color();
  ApplyFont();
}

std::string TLabel::Caption() const { return static_cast<QLabel*>(widget_)->text().toStdString(); }

void TLabel::SetCaption(const std::string& caption) {
  static_cast<QLabel*>(widget_)->setText(QString::fromStdString(caption));
  AutoSize();
}

void TLabel::SetOpaqueColor(TColor color) {
  opaque_ = true;
  SetColor(color);
}

void TLabel::SetFocusControl(TControl* control) {
  static_cast<QLabel*>(widget_)->setBuddy(control != nullptr ? control->Widget() : nullptr);
}

void TLabel::ApplyFont() {
  TControl::ApplyFont();
  AutoSize();
}

void TLabel::ApplyColor() {
  widget_->setAutoFillBackground(opaque_);
  if (opaque_) TControl::ApplyColor();
}

void TLabel::BoundsChanged() { AutoSize(); }

// A size still to be measured is measured when asked for.
int TLabel::Width() const {
  const_cast<TLabel*>(this)->Settle();
  return TControl::Width();
}

int TLabel::Height() const {
  const_cast<TLabel*>(this)->Settle();
  return TControl::Height();
}

// At a show, and where the size is asked for while hidden.
void TLabel::Settle() {
  if (!sizePending_) return;
  sizePending_ = false;
  Measure();
}

void TLabel::AutoSize() {
  if (!WaitForShow(sizePending_)) Measure();
}

void TLabel::Measure() {
  const QFontMetrics fm(MakeQFont(font_));
  const QSize s(fm.horizontalAdvance(static_cast<QLabel*>(widget_)->text()), fm.height());
  if (widget_->size() != s) widget_->resize(s);
}

// --- TListBox ------------------------------------------------------------------

TListBox::TListBox(TWinControl* parent) : TControl(parent, new QListWidget(ClientOf(parent))) {
  auto* lw = static_cast<QListWidget*>(widget_);
  lw->setSelectionMode(QAbstractItemView::SingleSelection);
  lw->setUniformItemSizes(true);
  lw->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  lw->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lw->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  lw->setTextElideMode(Qt::ElideNone);
  lw->setWordWrap(false);
  color_ = clWindow;
  ApplyFont();
}

void TListBox::SetItems(const std::vector<std::string>& items) {
  auto* lw = static_cast<QListWidget*>(widget_);
  lw->clear();
  for (const auto& s : items) lw->addItem(QString::fromStdString(s));
  ApplyItemSizes();
}

std::vector<std::string> TListBox::Items() const {
  auto* lw = static_cast<QListWidget*>(widget_);
  std::vector<std::string> out;
  for (int i = 0; i < lw->count(); ++i) out.push_back(lw->item(i)->text().toStdString());
  return out;
}

void TListBox::SetItemHeight(int height) {
  itemHeight_ = std::max(1, height);
  ApplyItemSizes();
}

int TListBox::ItemHeight() const { return itemHeight_; }

bool TListBox::CanScroll() const {
  auto* lw = static_cast<QListWidget*>(widget_);
  const int visible = Height() - 2 * lw->frameWidth();
  return static_cast<long long>(lw->count()) * itemHeight_ > visible;
}

void TListBox::ApplyFont() {
  TControl::ApplyFont();
  ApplyItemSizes();
}

void TListBox::Settle() {
  if (sizesPending_) ApplyItemSizes();
}

void TListBox::ApplyItemSizes() {
  if (WaitForShow(sizesPending_)) return;
  auto* lw = static_cast<QListWidget*>(widget_);
  const QFontMetrics fm(MakeQFont(font_));
  int wide = 0;
  for (int i = 0; i < lw->count(); ++i) wide = std::max(wide, fm.horizontalAdvance(lw->item(i)->text()));
  for (int i = 0; i < lw->count(); ++i) lw->item(i)->setSizeHint(QSize(wide + 8, itemHeight_));
}

// --- TImage --------------------------------------------------------------------

namespace {

// Qt's reader, the picture's memory had first: Qt's reader says no alike to
// damaged bytes and to a picture it found no memory for.
bool ReadPicture(QImageReader& reader, QImage& img) {
  const QSize s = reader.size();
  const QImage::Format kind = reader.imageFormat() != QImage::Format_Invalid ? reader.imageFormat() : QImage::Format_ARGB32;
  if (s.isValid() && !s.isEmpty()) img = NewImage(s.width(), s.height(), kind);
  if (!reader.read(&img)) {
    if (s.isValid() && !s.isEmpty()) NewImage(s.width(), s.height(), kind);
    return false;
  }
  return true;
}

}  // namespace

TImage::TImage(TWinControl* parent) : TControl(parent, new PictureWidget(ClientOf(parent))) {
  static_cast<PictureWidget*>(widget_)->unpaintable = [this] {
    const QWidget* window = widget_->window();
    ReportLater(WindowOf(this), NoMemoryForPicture(window->width(), window->height()));
  };
}

void TImage::Show(QImage img) {
  auto* p = static_cast<PictureWidget*>(widget_);
  p->picture = std::move(img);
  p->unread.clear();
  // Drawn over all of the widget, an opaque picture spares Qt painting what
  // lies under it.
  p->setAttribute(Qt::WA_OpaquePaintEvent, !p->picture.hasAlphaChannel());
  p->update();
}

bool TImage::LoadFromMemory(const unsigned char* data, std::size_t size) {
  // Named by its signature, the format needs no probe (which loads every
  // image plug-in to ask it).
  const char* format = nullptr;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') format = "BMP";
  if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) format = "PNG";
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, format);
  QImage img;
  if (!ReadPicture(reader, img)) return false;
  Show(std::move(img));
  return true;
}

bool TImage::LoadFromFile(const std::string& file) {
  const QString name = QString::fromStdString(file);
  QImageReader reader(name);
  const QSize size = reader.size();
  if (!reader.canRead() || !size.isValid() || size.isEmpty()) return false;
  Show(NewImage(size.width(), size.height(),
                reader.imageFormat() != QImage::Format_Invalid ? reader.imageFormat() : QImage::Format_ARGB32));
  static_cast<PictureWidget*>(widget_)->unread = name;
  return true;
}

int TImage::PictureWidth() const { return static_cast<PictureWidget*>(widget_)->picture.width(); }
int TImage::PictureHeight() const { return static_cast<PictureWidget*>(widget_)->picture.height(); }
