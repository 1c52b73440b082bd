#include "ui/TableUnit.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <exception>
#include <new>

#include "model/Errors.h"
#include "model/NumericText.h"
#include "model/SystemReason.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Reports.h"
#include "ui/ProgramForms.h"

TTableForm* TableForm = nullptr;

namespace {


TFont TableFont() {
  TFont font;
  font.Name = "MS Sans Serif";
  font.Height = 13;
  font.Color = clWindowText;
  return font;
}

constexpr int kStatusHeight = 22;

}  // namespace

std::string ValueTableCsv(const TValueTable& table) {
  std::string csv = CsvHeader() + "\n";
  const std::uint64_t rows = table.GoodRows();
  csv.reserve(csv.size() + rows * 44);
  for (std::uint64_t k = 0; k < rows; ++k) csv += CsvRow(table.Row(k)) + "\n";
  return csv;
}

TTableForm::TTableForm() {
  SetCaption("таблица значений");
  // Below the control panel, beside the key points.
  SetBounds(509, 765, 513, 255);
  SetColor(clBtnFace);
  SetFont(TableFont());
  MainMenu1 = Menu();
  NTable = MainMenu1->Add("таблица");
  NCopy = NTable->Add("копировать");
  NCopy->SetShortCut("Ctrl+C");
  NSelectAll = NTable->Add("выделить всё");
  NSelectAll->SetShortCut("Ctrl+A");
  NSave = NTable->Add("сохранить CSV…");
  NSave->SetShortCut("Ctrl+S");

  Table = new TTableView(this);
  Table->SetFont(TableFont());
  Table->SetAccessibleName("таблица значений");
  Table->SetColumns({"№", "x", "y"});
  Status = new TLabel(this);
  Status->SetFont(TableFont());

  OnResize = [this](TObject* sender) { FormResize(sender); };
  NCopy->OnClick = [this](TObject*) { Table->CopySelection(); };
  NSelectAll->OnClick = [this](TObject*) { Table->SelectRows(0, Table->RowCount() == 0 ? 0 : Table->RowCount() - 1); };
  NSave->OnClick = [this](TObject* sender) { NSaveClick(sender); };
  FormResize(this);
}

void TTableForm::FormResize(TObject*) {
  Table->SetBounds(0, 0, ClientWidth(), ClientHeight() - kStatusHeight);
  Status->SetBounds(6, ClientHeight() - kStatusHeight + 4, ClientWidth() - 12, kStatusHeight - 4);
}

void TTableForm::Follow() {
  // The stored values as bits, as the failure memory keys them.
  TFailureKey key = PlotParamsKey();
  if (key == shownKey_) return;
  shownKey_ = std::move(key);
  // The view lets go of the old table first.
  Table->SetRows(0, nullptr);
  table_.reset();
  try {
    table_ = std::make_unique<TValueTable>(PlotParams);
  } catch (const ERefusedParams& refusal) {
    Status->SetCaption(ReportText(refusal.Message));
    return;
  }
  const TValueTable* table = table_.get();
  const std::uint64_t rows = table->GoodRows();
  Table->SetRows(rows, [table](std::uint64_t k) -> std::vector<std::string> {
    const TValueRow row = table->Row(k);
    return {std::to_string(row.Number), ExactNumberText(row.X), ExactNumberText(row.Y)};
  });
  std::string status = "точек: " + std::to_string(rows);
  if (!table->Failure().empty())
    status += rows < table->Count() ? "; в точке " + std::to_string(rows + 1) + " " + ReportText(table->Failure())
                                    : "; затем " + ReportText(table->Failure());
  Status->SetCaption(status);
}

void TTableForm::NSaveClick(TObject*) {
  if (!table_) return;
  const TValueTable* table = table_.get();
  std::string file;
  if (!AskFileName(this, {true, "Сохранить таблицу", "Таблицы CSV (*.csv)", "csv", "таблица.csv"}, file)) return;
  std::string reason;
  try {
    int error = 0;
    if (WriteFileSafely(file, ValueTableCsv(*table), error)) return;
    reason = SystemReason(error);
  } catch (const std::bad_alloc&) {
    reason = "не хватает памяти для таблицы";
  }
  throw Exception("Не удалось сохранить таблицу в файл «" + file + "»: " + reason);
}

void ShowValueTable() {
  if (TableForm == nullptr) Application->CreateForm(TableForm);
  TableForm->Follow();
  TableForm->Show();
}
