#include "app/Start.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

void Add(std::vector<std::string>& list, const std::string& problem) {
  if (std::find(list.begin(), list.end(), problem) == list.end()) list.push_back(problem);
}

// "xcb:nomitshm" -> "xcb", as Qt reads a list's entry.
std::string Key(std::string entry) {
  entry = entry.substr(0, entry.find(':'));
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  entry.erase(entry.begin(), std::find_if_not(entry.begin(), entry.end(), space));
  entry.erase(std::find_if_not(entry.rbegin(), entry.rend(), space).base(), entry.end());
  for (char& c : entry) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return entry;
}

bool SafeForShell(const std::string& s) {
  if (s.empty()) return false;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (!(std::isalnum(c) || std::strchr("/._+-:,=@%", ch) != nullptr || c >= 0x80)) return false;
  }
  return true;
}

}  // namespace

std::string NoWindowText(const TStartFailure& f) {
  if (!f.message.empty())
    return "не удаётся открыть окно: платформа «" + f.stopped + "» не запускается (" + f.message + ").";
  const auto missing = [&f](const std::string& key) {
    return std::find(f.missing.begin(), f.missing.end(), key) != f.missing.end();
  };
  const std::string x = f.display.empty() ? "не задан DISPLAY" : "X-дисплей «" + f.display + "» не открывается";
  const std::string wayland =
      f.wayland.empty() ? "не задан WAYLAND_DISPLAY" : "дисплей Wayland «" + f.wayland + "» не отвечает";
  std::vector<std::string> problems, absent;
  if (f.platforms.empty()) {
    // The program's list: the displays the environment names.
    if (f.display.empty() && f.wayland.empty()) problems.push_back("нет дисплея (не заданы ни DISPLAY, ни WAYLAND_DISPLAY)");
    if (!f.display.empty()) Add(problems, missing("xcb") ? "платформа X11 для Qt не установлена" : x);
    if (!f.wayland.empty())
      Add(problems, missing("wayland") ? "дисплей Wayland «" + f.wayland + "» недоступен (платформа Wayland для Qt не установлена)"
                                       : wayland);
  } else {
    // The user's: refused only when none of its entries opens.
    std::string rest = f.platforms;
    for (std::size_t end; !rest.empty(); rest = end == std::string::npos ? "" : rest.substr(end + 1)) {
      end = rest.find(';');
      const std::string key = Key(rest.substr(0, end));
      if (key.empty()) continue;
      if (missing(key)) absent.push_back("«" + key + "»");
      else if (key == "xcb") Add(problems, x);
      else if (key.rfind("wayland", 0) == 0) Add(problems, wayland);
      else Add(problems, "платформа «" + key + "» не запускается");
    }
  }
  std::string problem;
  for (const std::string& p : problems) problem += (problem.empty() ? "" : ", и ") + p;
  const bool notInstalled = problems.empty();
  if (notInstalled)
    problem = (absent.size() == 1 ? "платформа " + absent.front() + " не установлена"
                                  : "ни одна из платформ " + Join(absent) + " не установлена") +
              " (установлены: " + Join(f.installed) + ")";
  return "не удаётся открыть окно: " + problem + "; " + NoDisplayHint(f.program, notInstalled) + ".";
}

std::string NoDisplayHint(const std::string& programPath, bool notInstalled) {
  if (notInstalled)
    return "назовите в QT_QPA_PLATFORM или -platform одну из установленных платформ или не задавайте ни того, ни "
           "другого";
  std::string quoted = programPath;
  if (!SafeForShell(programPath)) {
    quoted = "'";
    for (const char c : programPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
  }
  return "запустите программу в сеансе рабочего стола или под виртуальным X-сервером: "
         "xvfb-run -s '-screen 0 1280x1024x24' " + quoted;
}

TStartTexts ProgramStartTexts() {
  TStartTexts texts;
  texts.desktopId = "io.github.polyplot.polyplot";
  // Every text of the program is Russian, so Qt's own are too, whatever the
  // locale.
  texts.qtTranslation = "qtbase_ru";
  texts.noWindow = NoWindowText;
  texts.noThread = "программа не может запуститься: система отказала ей в потоке.";
  return texts;
}
