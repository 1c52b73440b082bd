// The program's words where no window opens, from what Qt reported while it
// tried the platforms; and the hint that names the program as it was started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Start.h"

namespace {

// Fills a TStartFailure by hand, with no display or running Qt involved, and checks the text
// NoWindowText makes of it: a fixed opening, the reason, then the hint from NoDisplayHint. A table
// covers the display variables, the user's platform list and absent plugins; a separate case
// covers a plugin that stopped Qt, where no hint follows. The hint is then tested by itself for
// its shell quoting and its two variants.
const std::vector<std::string> kPlugins = {"eglfs", "offscreen", "wayland", "wayland-egl", "xcb"};

TEST(NoWindowText, NamesWhyEachPlatformTriedDidNotOpen) {
  struct Row {
    const char* name;
    const char* platforms;  // set by the user; "" = the program's list
    const char* display;
    const char* wayland;
    std::vector<std::string> missing;  // what Qt did not find
    // A leading ": " and a trailing ";" pin the reason at both ends, so a second complaint beside
    // it fails the row: "user xcb, X dead" must not mention wayland-0.
    const char* problem;               // a part of the message
    // Picks the hint that must end the message. True just where every platform the user listed is
    // absent; with "foo;xcb" the display of xcb is still the reason, so the xvfb-run hint stays.
    bool notInstalled;
  };
  const std::vector<Row> rows = {
      {"nothing at all", "", "", "", {}, "нет дисплея (не заданы ни DISPLAY, ни WAYLAND_DISPLAY)", false},
      {"X dead, no Wayland", "", ":9", "", {}, "X-дисплей «:9» не открывается;", false},
      {"Wayland silent, no X", "", "", "wayland-9", {}, ": дисплей Wayland «wayland-9» не отвечает;", false},
      {"both silent", "", ":999", "wayland-0", {},
       "X-дисплей «:999» не открывается, и дисплей Wayland «wayland-0» не отвечает", false},
      {"X dead, Wayland without its plugin", "", ":9", "wayland-0", {"wayland"},
       "X-дисплей «:9» не открывается, и дисплей Wayland «wayland-0» недоступен (платформа Wayland для Qt не установлена)",
       false},
      {"no X plugin", "", ":0", "", {"xcb"}, "платформа X11 для Qt не установлена", false},
      {"user wayland, silent", "wayland", ":0", "wayland-0", {}, ": дисплей Wayland «wayland-0» не отвечает;", false},
      {"user wayland, not set", "wayland", ":0", "", {}, ": не задан WAYLAND_DISPLAY;", false},
      {"user xcb, no DISPLAY", "xcb", "", "", {}, ": не задан DISPLAY;", false},
      {"user xcb, X dead", "xcb", ":9", "wayland-0", {}, ": X-дисплей «:9» не открывается;", false},
      {"user xcb with options", "xcb:nomitshm", ":9", "", {}, ": X-дисплей «:9» не открывается;", false},
      {"user list, both missing", "wayland;xcb", "", "", {}, "не задан WAYLAND_DISPLAY, и не задан DISPLAY", false},
      {"user list, nothing opens", "xcb;wayland", "", "", {}, "не задан DISPLAY, и не задан WAYLAND_DISPLAY", false},
      {"unknown", "frobnicate", ":0", "", {"frobnicate"},
       "платформа «frobnicate» не установлена (установлены: eglfs, offscreen, wayland, wayland-egl, xcb)", true},
      {"two unknown", "foo;bar:opt", ":0", "", {"foo", "bar"}, "ни одна из платформ «foo», «bar» не установлена", true},
      {"unknown and a silent display", "foo;xcb", ":9", "", {"foo"}, ": X-дисплей «:9» не открывается;", false},
      {"case does not matter", "XCB", ":9", "", {}, ": X-дисплей «:9» не открывается;", false},
      {"another that does not start", "vnc", "", "", {}, ": платформа «vnc» не запускается;", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TStartFailure f;
    f.program = "polyplot";
    f.platforms = row.platforms;
    f.display = row.display;
    f.wayland = row.wayland;
    f.missing = row.missing;
    // The same list serves even the rows where missing names xcb or wayland, so "не установлена"
    // there has to come from missing.
    f.installed = kPlugins;
    const std::string text = NoWindowText(f);
    EXPECT_EQ(text.rfind("не удаётся открыть окно: ", 0), 0u) << text;
    EXPECT_NE(text.find(row.problem), std::string::npos) << text;
    // The hint must stand at the very end, with a single closing character after it.
    EXPECT_EQ(text.find(NoDisplayHint("polyplot", row.notInstalled)), text.size() - 1 - NoDisplayHint("polyplot", row.notInstalled).size()) << text;
  }
}

TEST(NoWindowText, APluginThatStoppedQtIsNamedWithItsWords) {
  TStartFailure f;
  f.program = "polyplot";
  f.platforms = "eglfs";
  f.stopped = "eglfs";
  f.message = "EGLFS: Can't continue without a display";
  // Comparing the whole text also shows that no hint follows, unlike the "vnc" row, where stopped
  // is left unset.
  EXPECT_EQ(NoWindowText(f), "не удаётся открыть окно: платформа «eglfs» не запускается (EGLFS: Can't continue without a display).");
}

TEST(NoDisplayHint, NamesTheProgramAsStartedQuotedForAShellWhereItNeedsIt) {
  struct Row {
    const char* path;
    const char* command;  // the hint's command line after xvfb-run's options
  };
  // A single quote cannot stand inside single quotes, so ./it's closes them, adds an escaped quote
  // and reopens them. An empty path needs quotes too, or the shell would see no word there.
  const std::vector<Row> rows = {
      {"polyplot", "polyplot"},
      {"/usr/bin/polyplot", "/usr/bin/polyplot"},
      {"build/polyplot", "build/polyplot"},
      {"/opt/my plot/polyplot", "'/opt/my plot/polyplot'"},
      {"./it's", "'./it'\\''s'"},
      {"/tmp/$(reboot)", "'/tmp/$(reboot)'"},
      {"/home/юля/polyplot", "/home/юля/polyplot"},
      {"", "''"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const std::string hint = NoDisplayHint(row.path, false);
    EXPECT_NE(hint.find(std::string(": xvfb-run -s '-screen 0 1280x1024x24' ") + row.command),
              std::string::npos)
        << hint;
  }
  // A virtual X server cannot supply an absent plugin, so this variant points to the variable that
  // chose the platform instead.
  EXPECT_NE(NoDisplayHint("polyplot", true).find("QT_QPA_PLATFORM"), std::string::npos);
  EXPECT_EQ(NoDisplayHint("polyplot", true).find("xvfb-run"), std::string::npos);
}

}  // namespace
