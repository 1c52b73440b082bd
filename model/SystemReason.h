#pragma once
// The system's reason for a failure, in the program's language: the window
// layer and the file writer say what failed by its errno, the program says
// it in words.
#include <string>

// The reason of an errno value, in Russian whatever the locale.
std::string SystemReason(int error);
