#include "model/KeyPointsLines.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <new>

#include "model/Errors.h"
#include "model/NumericText.h"

#ifndef POLYPLOT_MODULE_FROM_BIN
#error "POLYPLOT_MODULE_FROM_BIN: the module's folder as seen from the program's"
#endif

namespace {

using TLines = int (*)(const double*, int, unsigned, void (*)(void*, const char*), void*, char*, std::size_t);

constexpr const char* kModule = "polyplot-keypoints.so";

// Only beside the program's own file, never by a search path or an
// environment variable: what is loaded is the program's.
TLines Load(std::string& why) {
  static TLines lines = nullptr;
  static std::string failure;
  if (lines != nullptr || !failure.empty()) {
    why = failure;
    return lines;
  }
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
  folder = folder.substr(0, folder.rfind('/') + 1);
  // The build's tree holds it beside the program, the tests and the tools
  // one folder down; an installed program finds it in its library folder.
  for (const std::string& place : {folder, folder + "../", folder + POLYPLOT_MODULE_FROM_BIN "/"}) {
    if (void* module = ::dlopen((place + kModule).c_str(), RTLD_NOW | RTLD_LOCAL)) {
      lines = reinterpret_cast<TLines>(::dlsym(module, "PolyplotKeyPointLines"));
      if (lines != nullptr) return lines;
    }
  }
  const char* error = ::dlerror();
  failure = std::string("Ключевые точки недоступны: не загружается ") + kModule + (error != nullptr ? std::string(" (") + error + ")" : "");
  why = failure;
  return nullptr;
}

}  // namespace

std::vector<std::string> KeyPointLines(const TKeyPointsQuestion& q, bool forScripts) {
  std::string why;
  const TLines lines = Load(why);
  if (lines == nullptr) throw Exception(why);
  const double input[7] = {q.left, q.right, q.a4, q.a3, q.a, q.b, q.c};
  std::vector<std::string> out;
  char error[512] = "";
  const int result = lines(
      input, forScripts ? 1 : 0, static_cast<unsigned>(DecimalSeparator()),
      [](void* context, const char* text) { static_cast<std::vector<std::string>*>(context)->emplace_back(text); },
      &out, error, sizeof error);
  if (result == 2) throw std::bad_alloc();
  if (result != 0) throw Exception(error);
  return out;
}
