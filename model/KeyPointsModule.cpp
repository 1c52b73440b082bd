// The key points as a module of their own, loaded by the program at their
// first use (model/KeyPointsLines.h): the libraries of exact arithmetic
// are then not loaded at every start. Only plain C crosses its edge, so
// that no exception or type of the program's has to.
#include <cstddef>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "model/Errors.h"
#include "model/KeyPoints.h"
#include "model/NumericText.h"

// 0: the lines given to `line` one by one; 1: `error` holds the message;
// 2: no memory.
extern "C" __attribute__((visibility("default"))) int PolyplotKeyPointLines(
    const double* input, int forScripts, unsigned separator, void (*line)(void* context, const char* text),
    void* context, char* error, std::size_t errorSize) {
  try {
    // The window's numbers take the program's separator.
    SetDecimalSeparator(static_cast<char32_t>(separator));
    const TKeyPointsInput in{input[0], input[1], input[2], input[3], input[4], input[5], input[6]};
    const std::vector<std::string> lines = forScripts != 0 ? KeyPointsForScripts(in) : KeyPointsForWindow(in);
    for (const std::string& text : lines) line(context, text.c_str());
    return 0;
  } catch (const std::bad_alloc&) {
    return 2;
  } catch (const std::exception& failure) {
    if (errorSize > 0) {
      std::strncpy(error, failure.what(), errorSize - 1);
      error[errorSize - 1] = '\0';
    }
    return 1;
  }
}
