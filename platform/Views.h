#pragma once
// Views of the numbers behind the curve: lines of text to read, select and
// copy, and a table whose rows are made only as they are shown, so that ten
// million rows open at once. The texts are the program's.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Controls.h"

class TForm;

// Read-only lines; the user selects and copies them (Ctrl+C).
class TTextView : public TControl {
 public:
  explicit TTextView(TWinControl* parent);
  void SetText(const std::string& text);
  std::string Text() const;
};

// Rows of cells under column captions; one row or a range selected, Ctrl+C
// copies the selected rows, a line each, cells separated by tabs.
class TTableView : public TControl {
 public:
  using TRowOf = std::function<std::vector<std::string>(std::uint64_t row)>;
  explicit TTableView(TWinControl* parent);
  void SetColumns(const std::vector<std::string>& captions);
  // `count` rows (at most 2^31 - 1), row k made by `row` when it is shown or
  // copied.
  void SetRows(std::uint64_t count, TRowOf row);
  std::uint64_t RowCount() const;
  // Selects rows first .. last and shows the first.
  void SelectRows(std::uint64_t first, std::uint64_t last);
  std::string SelectedText() const;
  void CopySelection() const;

 private:
  class Model;
  Model* model_;
};

// Asks where to save a file (`filter` as "Таблицы CSV (*.csv)", `suffix`
// added to a name without one) and calls `write` with the chosen name; a
// `write` that fails has said why (a box) and returns false, and the
// dialog stays open for another name.
void AskSaveFile(TForm* owner, const std::string& caption, const std::string& proposedName,
                 const std::string& filter, const std::string& suffix,
                 const std::function<bool(const std::string&)>& write);
