/*
 * Wraps Qt widgets as a read-only text view, a table and a pointer readout. The table stores only
 * a row count and a function: painting and copying both fetch cells through the model, which
 * remembers one row at a time. The readout filters the events of a form's window and client area,
 * turns moves and keys into readings, and passes them to one routine that places, shows or hides a
 * label. Its inner object belongs to the form's window, so either side may be destroyed first, and
 * each clears the other's pointer.
 */
#include "platform/Views.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

#include "platform/FormImpl.h"
#include "platform/Forms.h"
#include "platform/QtBridge.h"

namespace {

// A null parent gives a null widget, which Qt takes as a request for a top-level window.
QWidget* ClientOf(TWinControl* parent) { return parent != nullptr ? parent->ClientWidget() : nullptr; }

QPlainTextEdit* NewTextWidget(TWinControl* parent) {
  auto* edit = new QPlainTextEdit(ClientOf(parent));
  edit->setReadOnly(true);
  // Read-only still takes the keyboard: the arrows move a cursor that
  // selects, and Ctrl+C copies.
  edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  return edit;
}

// Ctrl+C copies the selected rows, not only the current cell as Qt's view does.
class TableWidget final : public QTableView {
 public:
  TableWidget(QWidget* parent, std::function<void()> copy) : QTableView(parent), copy_(std::move(copy)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Returning here keeps Qt's own copy from running afterwards and replacing the rows on the
    // clipboard with the current cell.
    if (event->matches(QKeySequence::Copy)) {
      copy_();
      event->accept();
      return;
    }
    QTableView::keyPressEvent(event);
  }

 private:
  std::function<void()> copy_;
};

}  // namespace

TTextView::TTextView(TWinControl* parent) : TControl(parent, NewTextWidget(parent)) { color_ = clWindow; }

void TTextView::SetText(const std::string& text) {
  auto* edit = static_cast<QPlainTextEdit*>(widget_);
  // Keeps the user's place where the text only changes its numbers.
  const int scroll = edit->verticalScrollBar()->value();
  edit->setPlainText(QString::fromStdString(text));
  // The scroll bar limits the value to its new range, so a text that became shorter shows its end.
  edit->verticalScrollBar()->setValue(scroll);
}

void TTextView::CopyAll() const {
  QApplication::clipboard()->setText(static_cast<QPlainTextEdit*>(widget_)->toPlainText());
}

std::string TTextView::Text() const { return static_cast<QPlainTextEdit*>(widget_)->toPlainText().toStdString(); }

// Supplies cells on demand. Every change of columns or rows is wrapped in a model reset, which
// makes attached views drop their selection and stored indexes.
class TTableView::Model final : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // A valid parent is a cell, and cells of a flat table have no children.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    const std::vector<std::string>& cells = Cells(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    // A row may hold fewer cells than there are columns, or none after a failure; the rest show as
    // empty.
    return column < cells.size() ? QString::fromStdString(cells[column]) : QString();
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        static_cast<std::size_t>(section) >= captions_.size())
      return {};
    return QString::fromStdString(captions_[static_cast<std::size_t>(section)]);
  }

  void SetColumns(std::vector<std::string> captions) {
    beginResetModel();
    captions_ = std::move(captions);
    endResetModel();
  }
  void SetRows(std::uint64_t count, TRowOf row) {
    beginResetModel();
    // Qt counts rows in int, so a larger count is cut to 2147483647 rather than wrapping to a
    // negative number.
    count_ = static_cast<int>(std::min<std::uint64_t>(count, INT_MAX));
    row_ = std::move(row);
    // The new function may give other cells for the same row number. The remembered row must be
    // forgotten before endResetModel, when views may start asking again.
    cachedRow_ = -1;
    endResetModel();
  }
  // The cells of one row: a view asks for each cell in turn.
  const std::vector<std::string>& Cells(int row) const {
    // The returned reference holds only until another row is asked for. A row whose function threw
    // stays empty and is remembered as such, so its other cells do not call the function again.
    if (row != cachedRow_) {
      cached_.clear();
      if (row_) {
        try {
          cached_ = row_(static_cast<std::uint64_t>(row));
        } catch (const std::exception&) {
          // The program's row function says its failures in the cells.
        }
      }
      cachedRow_ = row;
    }
    return cached_;
  }

 private:
  std::vector<std::string> captions_;
  int count_ = 0;
  TRowOf row_;
  // Mutable because Qt reads cells through const methods; -1 matches no real row.
  mutable int cachedRow_ = -1;
  mutable std::vector<std::string> cached_;
};

TTableView::TTableView(TWinControl* parent)
    : TControl(parent, new TableWidget(ClientOf(parent), [this] { CopySelection(); })) {
  auto* view = static_cast<QTableView*>(widget_);
  // The view is the model's parent and deletes it, so model_ is never deleted here.
  model_ = new Model(view);
  view->setModel(model_);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::ContiguousSelection);
  view->setWordWrap(false);
  // Fixed row heights: the view then never measures the rows it does not
  // show, whatever their number.
  QHeaderView* rows = view->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(view->fontMetrics().height() + 4);
  view->horizontalHeader()->setStretchLastSection(true);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  color_ = clWindow;
}

void TTableView::SetColumns(const std::vector<std::string>& captions) {
  // The columns must reach the model first: until then the header has no sections whose width
  // could be set.
  model_->SetColumns(captions);
  auto* view = static_cast<QTableView*>(widget_);
  // Wide enough for 17 digits with a sign and an exponent.
  const int number = view->fontMetrics().horizontalAdvance(QStringLiteral("-0,00000000000000000E-300")) + 12;
  // The last column is left out because it stretches. With three captions, column 0 gets room for
  // a nine-digit number, column 1 the wide size, and column 2 what remains.
  for (int i = 0; i + 1 < static_cast<int>(captions.size()); ++i)
    view->setColumnWidth(i, i == 0 ? view->fontMetrics().horizontalAdvance(QStringLiteral("100000000")) + 12 : number);
}

void TTableView::SetRows(std::uint64_t count, TRowOf row) { model_->SetRows(count, std::move(row)); }

// The count after the cut to int, which can be less than what SetRows was given.
std::uint64_t TTableView::RowCount() const { return static_cast<std::uint64_t>(model_->rowCount({})); }

void TTableView::SelectRows(std::uint64_t first, std::uint64_t last) {
  auto* view = static_cast<QTableView*>(widget_);
  const int columns = model_->columnCount({});
  const int rows = model_->rowCount({});
  // Without this, rows - 1 would be -1 and turn into a huge unsigned limit in the clamping below.
  if (columns == 0 || rows == 0) return;
  // Rows past the end are pulled back: of 10 rows, a request for 8 to 50 selects 8 and 9.
  const int top = static_cast<int>(std::min<std::uint64_t>(first, static_cast<std::uint64_t>(rows - 1)));
  const int bottom = static_cast<int>(std::min<std::uint64_t>(last, static_cast<std::uint64_t>(rows - 1)));
  const QItemSelection selection(model_->index(top, 0), model_->index(bottom, columns - 1));
  view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // NoUpdate moves the current cell without touching the selection just made.
  view->selectionModel()->setCurrentIndex(model_->index(top, 0), QItemSelectionModel::NoUpdate);
  view->scrollTo(model_->index(top, 0));
}

std::string TTableView::SelectedText() const {
  auto* view = static_cast<QTableView*>(widget_);
  // The ranges in row order; a row selected twice is written once.
  std::vector<std::pair<int, int>> ranges;
  for (const QItemSelectionRange& r : view->selectionModel()->selection()) ranges.emplace_back(r.top(), r.bottom());
  std::sort(ranges.begin(), ranges.end());
  std::string text;
  int next = 0;
  for (const auto& [top, bottom] : ranges) {
    // next is the first row not yet written. Ranges 2-5 and 4-8 give rows 2 to 5, then start again
    // at 6.
    for (int row = std::max(top, next); row <= bottom; ++row) {
      const std::vector<std::string>& cells = model_->Cells(row);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) text += '\t';
        text += cells[i];
      }
      text += '\n';
    }
    // The maximum matters for a range inside an earlier one: after 2-9, the range 3-4 must not
    // pull next back from 10 to 5.
    next = std::max(next, bottom + 1);
  }
  return text;
}

void TTableView::CopySelection() const {
  const std::string text = SelectedText();
  // With nothing selected the clipboard keeps what it had.
  if (!text.empty()) QApplication::clipboard()->setText(QString::fromStdString(text));
}

void SetAccessibleDescription(TForm* form, const std::string& text) {
  const QString description = QString::fromStdString(text);
  // An unchanged text ends here, so that a screen reader is not told of a change that did not
  // happen.
  if (form->Window()->accessibleDescription() == description) return;
  form->Window()->setAccessibleDescription(description);
  QAccessibleEvent event(form->Window(), QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
}


// --- TPointerReadout -------------------------------------------------------

struct TPointerReadout::Impl final : QObject {
  // Being a child of the form's window, this object is destroyed with it. The label is a child
  // too, but its flags make it a separate window that takes neither focus nor mouse input.
  Impl(TForm* f, const std::string& name, TReadAt at, TStep s)
      : QObject(f->Window()), form(f), readAt(std::move(at)), step(std::move(s)) {
    label = new QLabel(form->Window(), Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setForegroundRole(QPalette::ToolTipText);
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setAutoFillBackground(true);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setMargin(3);
    // Its own name among the program's windows.
    label->setWindowTitle(QString::fromStdString(name));
    // Without tracking, Qt reports moves only while a button is held down.
    form->ClientWidget()->setMouseTracking(true);
    form->ClientWidget()->installEventFilter(this);
    form->Window()->installEventFilter(this);
  }
  ~Impl() override {
    // The label may already have gone with the window; the QPointer is then null and the delete
    // does nothing. Clearing the owner's pointer turns its later calls into no-ops.
    delete label.data();
    if (owner != nullptr) owner->impl_ = nullptr;
  }

  // Returns true, which stops the event, only for a key the readout used. Everything else goes on
  // to the form as usual.
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove:
        if (watched == form->ClientWidget()) {
          const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
          Show(readAt(at.x(), at.y()));
        }
        break;
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::ContextMenu:
        // As a tool tip: a click or a menu puts it away until the next move.
        if (watched == form->ClientWidget()) Hide();
        break;
      case QEvent::Hide:
      case QEvent::WindowDeactivate:
        if (watched == form->Window()) Hide();
        break;
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Arrows on the keypad carry the keypad modifier and still count, while combinations such
        // as Shift+Left are left to the form.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) break;
        std::optional<TReadoutKey> k;
        switch (key->key()) {
          case Qt::Key_Left: k = TReadoutKey::Previous; break;
          case Qt::Key_Right: k = TReadoutKey::Next; break;
          case Qt::Key_Home: k = TReadoutKey::First; break;
          case Qt::Key_End: k = TReadoutKey::Last; break;
          default: break;
        }
        if (k) {
          // The key is consumed even when step has no reading, in which case Show hides the label.
          Show(step(*k));
          return true;
        }
        break;
      }
      default:
        break;
    }
    return false;
  }

  // What the readout leaves of the client area the window system exposes:
  // the form's picture there is unchanged, so no paint is asked for.
  void Uncover() {
    // Must run while the label is still visible at its old place, since the area is taken from its
    // present geometry. A label 60 wide at client x 190 of a client 200 wide counts only for the
    // 10 pixels that overlap.
    if (!label->isVisible()) return;
    const QWidget* client = form->ClientWidget();
    const QRect onClient(client->mapFromGlobal(label->geometry().topLeft()), label->size());
    ExpectExpose(form, onClient.intersected(client->rect()));
  }

  void Show(const std::optional<TReading>& reading) {
    if (!reading) {
      Hide();
      return;
    }
    const QString text = QString::fromStdString(reading->text);
    // Compared before setText overwrites the old text. The label is then resized before placing,
    // because the placement depends on its width and height.
    const bool changed = text != label->text();
    label->setText(text);
    label->adjustSize();
    QWidget* client = form->ClientWidget();
    // A reading outside the client area is pinned to the nearest edge pixel, in 64 bits before the
    // cast.
    const int px = static_cast<int>(std::clamp<std::int64_t>(reading->x, 0, client->width() - 1));
    const int py = static_cast<int>(std::clamp<std::int64_t>(reading->y, 0, client->height() - 1));
    QPoint at = client->mapToGlobal(QPoint(px + 14, py + 18));
    // On the screen, beside the point rather than under it.
    if (const QScreen* screen = client->screen()) {
      const QRect room = screen->availableGeometry();
      // Each axis flips by itself. With the point at screen x 1900, a label 100 wide and the room
      // ending at 1919, 1914 + 100 is too far, so the label goes to 1794 and ends 6 pixels left of
      // the point.
      if (at.x() + label->width() > room.right()) at.rx() = client->mapToGlobal(QPoint(px, py)).x() - label->width() - 6;
      if (at.y() + label->height() > room.bottom()) at.ry() = client->mapToGlobal(QPoint(px, py)).y() - label->height() - 6;
    }
    // Small pointer moves often give the same reading; neither the window nor the exposed area is
    // touched then.
    if (label->isVisible() && label->pos() == at && !changed) return;
    Uncover();
    label->move(at);
    if (!label->isVisible()) label->show();
    // A mere change of place is not announced. shownOnce covers a first reading whose text equals
    // the label's initial empty one.
    if (changed || !shownOnce) {
      shownOnce = true;
      QAccessibleEvent event(label, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&event);
    }
  }

  void Hide() {
    if (!label->isVisible()) return;
    // Before hide(), as Uncover ignores a label that is no longer visible.
    Uncover();
    label->hide();
  }

  TForm* form;
  TReadAt readAt;
  TStep step;
  // The window owns both: the readout goes with it.
  QPointer<QLabel> label;
  // Links back to the public object; whichever of the two is destroyed first clears the link.
  TPointerReadout* owner = nullptr;
  bool shownOnce = false;
};

TPointerReadout::TPointerReadout(TForm* form, const std::string& name, TReadAt readAt, TStep step)
    : impl_(new Impl(form, name, std::move(readAt), std::move(step))) {
  impl_->owner = this;
}

TPointerReadout::~TPointerReadout() {
  // Null means that the window went first and took the inner object with it.
  if (impl_ == nullptr) return;
  // Cleared first so that the inner destructor does not write back into this object.
  impl_->owner = nullptr;
  // Past Qt's end the window, which owns it, is gone or going with Qt.
  if (QCoreApplication::instance() != nullptr) delete impl_;
}

bool TPointerReadout::Showing() const { return impl_ && impl_->label && impl_->label->isVisible(); }

std::string TPointerReadout::Text() const {
  // Hiding keeps the label's text, so this can return the last reading while Showing() is false.
  return impl_ && impl_->label ? impl_->label->text().toStdString() : std::string();
}

void TPointerReadout::PointerAt(std::int64_t x, std::int64_t y) {
  // Takes the same route as a real mouse move, so a point without a reading hides the label.
  if (impl_ && impl_->label) impl_->Show(impl_->readAt(x, y));
}

void TPointerReadout::Key(TReadoutKey key) {
  if (impl_ && impl_->label) impl_->Show(impl_->step(key));
}

void TPointerReadout::Hide() {
  if (impl_ && impl_->label) impl_->Hide();
}
