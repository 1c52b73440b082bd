#pragma once
// The key points' lines (model/KeyPoints.h) from the module that computes
// them, loaded at the first call from beside the program or from its
// library folder: the libraries of exact arithmetic are then loaded only
// where key points are asked for, not at every start.
#include <string>
#include <vector>

struct TKeyPointsQuestion {
  double left, right, a4, a3, a, b, c;
};

// The lines for the window (15 digits, the program's decimal separator) or
// for scripts (17 digits, "."). Exception with the message where the points
// cannot be computed or the module cannot be loaded; std::bad_alloc where
// memory ran short.
std::vector<std::string> KeyPointLines(const TKeyPointsQuestion& question, bool forScripts);
