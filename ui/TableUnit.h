#pragma once
// The table of values: the walk's points of the stored parameters with
// their values, exactly as the plots visit and compute them, to read, copy
// and save as CSV.
#include <memory>
#include <string>

#include "model/ValueTable.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/Reports.h"
#include "platform/Views.h"

class TTableForm : public TForm {
 public:
  TTableForm();
  TTableView* Table;
  TLabel* Status;
  TMainMenu* MainMenu1;
  TMenuItem* NTable;
  TMenuItem* NCopy;
  TMenuItem* NSave;
  TMenuItem* NSelectAll;

  // The table of the stored parameters, made anew where they changed.
  void Follow();
  void FormResize(TObject* Sender);
  void NSaveClick(TObject* Sender);

 private:
  std::unique_ptr<TValueTable> table_;
  TFailureKey shownKey_;
};

extern TTableForm* TableForm;

// Made at the first use, then shown.
void ShowValueTable();

// The CSV file of a table: the header, then a line a row up to the first
// value that fails.
std::string ValueTableCsv(const TValueTable& table);
