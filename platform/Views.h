#pragma once
// Views of the numbers behind the curve: lines of text to read, select and
// copy, and a table whose rows are made only as they are shown, so that ten
// million rows open at once. The texts are the program's.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
  // The whole text onto the clipboard.
  void CopyAll() const;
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

// What a screen reader says a form's window shows (its accessible
// description).
void SetAccessibleDescription(TForm* form, const std::string& text);

// A readout next to the pointer over a form's client area, in a small
// window of its own: it changes no pixel of the form, and what it uncovers
// is shown again from the form's picture, without a paint. The program says
// what is read at a client point, and where the reading moves on a key
// (the arrows ← and →, Home and End, while the form is active). A screen
// reader hears its text; `name` is its window's title.
struct TReading {
  std::string text;
  std::int64_t x = 0, y = 0;  // the client pixel it names
};
enum class TReadoutKey { Previous, Next, First, Last };
class TPointerReadout {
 public:
  using TReadAt = std::function<std::optional<TReading>(std::int64_t x, std::int64_t y)>;
  using TStep = std::function<std::optional<TReading>(TReadoutKey key)>;
  TPointerReadout(TForm* form, const std::string& name, TReadAt readAt, TStep step);
  ~TPointerReadout();
  TPointerReadout(const TPointerReadout&) = delete;
  TPointerReadout& operator=(const TPointerReadout&) = delete;

  bool Showing() const;
  std::string Text() const;
  // As the pointer coming to a client point, a key, the pointer leaving.
  void PointerAt(std::int64_t x, std::int64_t y);
  void Key(TReadoutKey key);
  void Hide();

 private:
  // Owned by the form's window, so that it goes with it (and then tells);
  // deleting the readout deletes it too.
  struct Impl;
  Impl* impl_;
};
