#pragma once
// Drawing a plot without a window: the program's own forms on Qt's offscreen
// platform, the control panel's entries and buttons as a user would press
// them, and the plot window's client area written as a PNG file.
#include "app/CommandLine.h"

#include <string>
#include <vector>

// The program's forms on Qt's offscreen platform with the entries of a
// request stored as the control panel's four buttons store them, in their
// order: the one way the command line sets the stored values.
class TOffscreenProgram {
 public:
  TOffscreenProgram() = default;
  TOffscreenProgram(const TOffscreenProgram&) = delete;
  TOffscreenProgram& operator=(const TOffscreenProgram&) = delete;
  ~TOffscreenProgram();
  // Makes the control panel (and the plot window of `grid` where `plot`),
  // fills its boxes and presses the entry buttons; false, with the panel's
  // refusals on stderr in the command line's words, where one refused.
  bool Start(const TExportRequest& request, const char* program, bool grid, bool plot);
  // Says `message` on stderr as the command line does, ends the forms: false.
  bool Fail(const std::string& message);
  // Says what the program reported since, once each, in its order, and ends
  // the forms: true where there was anything.
  bool Failed();
  std::vector<std::string>& Reports() { return reports_; }

 private:
  const TExportRequest* request_ = nullptr;
  const char* program_ = "polyplot";
  std::vector<std::string> reports_;
};

// Runs the export: 0 when the file is written; 1, with the program's message
// on stderr and the file untouched, when the panel refuses an entry, the
// pass fails or the file cannot be written.
int RunExport(const TExportRequest& request, const char* program);
