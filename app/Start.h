#pragma once
// The program's identity and its words at the start, which the window layer
// is given: where no window can open, and where the system refuses a thread.
#include <string>

#include "platform/Application.h"

// The desktop id, Qt's Russian texts and the messages below.
TStartTexts ProgramStartTexts();

// Why no window opens, from what Qt reported on the way, and how to start
// the program so that one does (the text after "program: ").
std::string NoWindowText(const TStartFailure& failure);

// The hint printed where no window can be opened: how to start the program
// as it was started (argv[0], quoted for a shell where it needs it).
std::string NoDisplayHint(const std::string& programPath, bool notInstalled);
