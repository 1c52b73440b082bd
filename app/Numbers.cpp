/*
 * Carries out --table and --key-points without a plot window. Each function has
 * TOffscreenProgram::Start store the request's entries through the control panel, reads the
 * resulting values from the global PlotParams, computes, and writes the result through
 * WriteFileSafely. PlotParams may therefore be read only after Start has succeeded. Failures go to
 * stderr through Fail, which also ends the forms, and give exit code 1.
 */
#include "app/Numbers.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "app/Export.h"
#include "model/Errors.h"
#include "model/FunctionModel.h"
#include "model/KeyPointsLines.h"
#include "model/SystemReason.h"
#include "model/ValueTable.h"
#include "platform/Files.h"

// A failure inside the table does not discard it: the good rows are written first, and only then
// comes the message with code 1.
int RunTable(const TCommandLine& line, const char* program) {
  TOffscreenProgram offscreen;
  if (!offscreen.Start(line.request, program, true, false)) return 1;
  const TPlotParams params = PlotParams;
  try {
    const TValueTable table(params);
    std::string csv = CsvHeader() + "\n";
    const std::uint64_t rows = table.GoodRows();
    // 48 bytes a row is only an estimate to spare reallocations; longer rows still fit, as the
    // string grows.
    csv.reserve(csv.size() + rows * 48);
    for (std::uint64_t k = 0; k < rows; ++k) csv += CsvRow(table.Row(k)) + "\n";
    int error = 0;
    if (!WriteFileSafely(line.tableFile, csv, error)) {
      offscreen.Fail("не удалось записать " + QuotedValue(line.tableFile) + ": " + SystemReason(error));
      return 1;
    }
    if (!table.Failure().empty()) {
      // Points are numbered from 1 in the message: with 12 good rows the table breaks off before
      // point 13. When all the rows are good, the failure came after the last one.
      offscreen.Fail(rows < table.Count() ? "таблица обрывается перед точкой " + std::to_string(rows + 1) + ": " +
                                                ReportText(table.Failure())
                                          : "после последней точки: " + ReportText(table.Failure()));
      return 1;
    }
  } catch (const std::bad_alloc&) {
    offscreen.Fail("не хватает памяти для таблицы");
    return 1;
  } catch (const Exception& error) {
    offscreen.Fail(ReportText(error.Message));
    return 1;
  }
  return 0;
}

int RunKeyPoints(const TCommandLine& line, const char* program) {
  TOffscreenProgram offscreen;
  if (!offscreen.Start(line.request, program, true, false)) return 1;
  const TPlotParams& p = PlotParams;
  std::string out;
  try {
    // The lines are gathered in full before anything is written, so an exception halfway leaves no
    // partial output.
    for (const std::string& text :
         KeyPointLines(TKeyPointsQuestion{p.XLeft, p.XRight, p.CoefA4, p.CoefA3, p.CoefA, p.CoefB, p.CoefC}, true))
      out += text + "\n";
  } catch (const std::bad_alloc&) {
    offscreen.Fail("не хватает памяти для ключевых точек");
    return 1;
  } catch (const Exception& error) {
    offscreen.Fail(ReportText(error.Message));
    return 1;
  }
  int error = 0;
  if (!WriteFileSafely("-", out, error)) {
    offscreen.Fail("не удалось вывести ключевые точки: " + SystemReason(error));
    return 1;
  }
  return 0;
}
