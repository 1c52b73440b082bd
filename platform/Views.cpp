#include "platform/Views.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

#include "platform/Forms.h"
#include "platform/QtBridge.h"

namespace {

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

// Qt's own dialog writes on accepting, so that a failure is said over the
// dialog and another name can be chosen.
class SaveDialog final : public QFileDialog {
 public:
  SaveDialog(QWidget* parent, const QString& caption, const QString& file, const QString& filter,
             const std::function<bool(const std::string&)>& write)
      : QFileDialog(parent, caption, file, filter), write_(write) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
  }

 protected:
  void done(int result) override {
    if (result == QDialog::Accepted && !selectedFiles().isEmpty() && !write_(selectedFiles().front().toStdString()))
      return;
    QFileDialog::done(result);
  }

 private:
  const std::function<bool(const std::string&)>& write_;
};

// The last folder a file was saved in, for the next dialog.
QString lastFolder;

}  // namespace

TTextView::TTextView(TWinControl* parent) : TControl(parent, NewTextWidget(parent)) { color_ = clWindow; }

void TTextView::SetText(const std::string& text) {
  auto* edit = static_cast<QPlainTextEdit*>(widget_);
  // Keeps the user's place where the text only changes its numbers.
  const int scroll = edit->verticalScrollBar()->value();
  edit->setPlainText(QString::fromStdString(text));
  edit->verticalScrollBar()->setValue(scroll);
}

std::string TTextView::Text() const { return static_cast<QPlainTextEdit*>(widget_)->toPlainText().toStdString(); }

class TTableView::Model final : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    const std::vector<std::string>& cells = Cells(index.row());
    const auto column = static_cast<std::size_t>(index.column());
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
    count_ = static_cast<int>(std::min<std::uint64_t>(count, INT_MAX));
    row_ = std::move(row);
    cachedRow_ = -1;
    endResetModel();
  }
  // The cells of one row: a view asks for each cell in turn.
  const std::vector<std::string>& Cells(int row) const {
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
  mutable int cachedRow_ = -1;
  mutable std::vector<std::string> cached_;
};

TTableView::TTableView(TWinControl* parent)
    : TControl(parent, new TableWidget(ClientOf(parent), [this] { CopySelection(); })) {
  auto* view = static_cast<QTableView*>(widget_);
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
  model_->SetColumns(captions);
  auto* view = static_cast<QTableView*>(widget_);
  // Wide enough for 17 digits with a sign and an exponent.
  const int number = view->fontMetrics().horizontalAdvance(QStringLiteral("-0,00000000000000000E-300")) + 12;
  for (int i = 0; i + 1 < static_cast<int>(captions.size()); ++i)
    view->setColumnWidth(i, i == 0 ? view->fontMetrics().horizontalAdvance(QStringLiteral("100000000")) + 12 : number);
}

void TTableView::SetRows(std::uint64_t count, TRowOf row) { model_->SetRows(count, std::move(row)); }

std::uint64_t TTableView::RowCount() const { return static_cast<std::uint64_t>(model_->rowCount({})); }

void TTableView::SelectRows(std::uint64_t first, std::uint64_t last) {
  auto* view = static_cast<QTableView*>(widget_);
  const int columns = model_->columnCount({});
  const int rows = model_->rowCount({});
  if (columns == 0 || rows == 0) return;
  const int top = static_cast<int>(std::min<std::uint64_t>(first, static_cast<std::uint64_t>(rows - 1)));
  const int bottom = static_cast<int>(std::min<std::uint64_t>(last, static_cast<std::uint64_t>(rows - 1)));
  const QItemSelection selection(model_->index(top, 0), model_->index(bottom, columns - 1));
  view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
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
    for (int row = std::max(top, next); row <= bottom; ++row) {
      const std::vector<std::string>& cells = model_->Cells(row);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) text += '\t';
        text += cells[i];
      }
      text += '\n';
    }
    next = std::max(next, bottom + 1);
  }
  return text;
}

void TTableView::CopySelection() const {
  const std::string text = SelectedText();
  if (!text.empty()) QApplication::clipboard()->setText(QString::fromStdString(text));
}

void AskSaveFile(TForm* owner, const std::string& caption, const std::string& proposedName,
                 const std::string& filter, const std::string& suffix,
                 const std::function<bool(const std::string&)>& write) {
  if (lastFolder.isEmpty() || !QDir(lastFolder).exists()) lastFolder = QDir::homePath();
  SaveDialog dialog(owner != nullptr ? owner->Window() : nullptr, QString::fromStdString(caption),
                    lastFolder + QLatin1Char('/') + QString::fromStdString(proposedName), QString::fromStdString(filter),
                    write);
  dialog.setDefaultSuffix(QString::fromStdString(suffix));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    lastFolder = QFileInfo(dialog.selectedFiles().front()).absolutePath();
}
