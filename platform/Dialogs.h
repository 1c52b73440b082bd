#pragma once
// The questions a command asks before it reads or writes a file: the name
// of the file, in Qt's file dialog (the desktop's, where Qt has one there).
#include <functional>
#include <string>

#include "platform/Forms.h"

struct TFileQuestion {
  bool Save = false;  // a file to write (an existing one is confirmed), else one to read
  std::string Caption;
  std::string Filter;  // Qt's form: "Name (*.suffix)"
  std::string Suffix;  // added to a name written without one
  std::string Proposed;  // the file name proposed for a save, without folder
};

// The chosen file's path; false when the user gave none. The folder of the
// last answer is proposed next, while the program runs.
bool AskFileName(TForm* form, const TFileQuestion& question, std::string& path);

// Tests answer in place of the dialog (an empty source gives the dialog back).
using TFileNameSource = std::function<bool(const TFileQuestion& question, std::string& path)>;
void SetFileNameSource(TFileNameSource source);
