// The choice of the window system before Qt is made: Qt's own options on the
// command line, the user's platform, the displays that answer, the plugins
// that are installed; and the hint that names the program as it was started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"

namespace {

TEST(ReadQtStartOptions, TakesPlatformAndDisplayWithOneDashOrTwoTheLastOfEach) {
  struct Row {
    const char* name;
    std::vector<const char*> args;  // after argv[0]
    const char* platform;
    const char* display;
  };
  const std::vector<Row> rows = {
      {"none", {}, "", ""},
      {"platform", {"-platform", "offscreen"}, "offscreen", ""},
      {"two dashes", {"--platform", "wayland", "--display", ":3"}, "wayland", ":3"},
      {"display", {"-display", ":7"}, "", ":7"},
      {"the last counts", {"-platform", "xcb", "-platform", "offscreen"}, "offscreen", ""},
      {"a name without its value", {"-platform"}, "", ""},
      {"a value is not an option", {"-style", "-platform", "-display", ":2"}, "", ":2"},
      {"with options of the program", {"--export", "x.png", "-platform", "offscreen"}, "offscreen", ""},
      {"a form with '=' is not Qt's", {"-platform=offscreen"}, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<const char*> argv = {"polyplot"};
    argv.insert(argv.end(), row.args.begin(), row.args.end());
    argv.push_back(nullptr);
    const TQtStartOptions o = ReadQtStartOptions(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(o.platform, row.platform);
    EXPECT_EQ(o.display, row.display);
  }
}

const std::vector<std::string> kPlugins = {"eglfs", "offscreen", "wayland", "wayland-egl", "xcb"};

TEST(ChoosePlatform, ADisplayThatDoesNotAnswerOrAPlatformNotInstalledIsRefusedWithItsReason) {
  struct Row {
    const char* name;
    const char* platform;  // set by the user; "" = not set
    const char* display;
    bool xAnswers;
    const char* wayland;
    bool waylandAnswers;
    std::vector<std::string> plugins;
    const char* chosen;   // "" = Qt's (the user's)
    const char* problem;  // "" = none; else a part of it
    bool notInstalled;
  };
  const std::vector<Row> rows = {
      {"Wayland answers", "", "", false, "wayland-0", true, kPlugins, "wayland", "", false},
      {"Wayland silent, no X", "", "", false, "wayland-9", false, kPlugins, "",
       "дисплей Wayland «wayland-9» не отвечает", false},
      {"both silent", "", ":999", false, "wayland-0", false, kPlugins, "",
       "X-дисплей «:999» не открывается, и дисплей Wayland «wayland-0» не отвечает", false},
      {"X answers, Wayland silent", "", ":0", true, "wayland-0", false, kPlugins, "xcb", "", false},
      {"X answers, no X plugin", "", ":0", true, "", true, {"offscreen"}, "", "платформа X11 для Qt", false},
      {"user wayland, silent", "wayland", ":0", true, "wayland-0", false, kPlugins, "",
       "дисплей Wayland «wayland-0» не отвечает", false},
      {"user wayland, not set", "wayland", ":0", true, "", true, kPlugins, "", "не задан WAYLAND_DISPLAY", false},
      {"user xcb, no DISPLAY", "xcb", "", false, "", true, kPlugins, "", "не задан DISPLAY", false},
      {"user list, both missing", "wayland;xcb", "", false, "", true, kPlugins, "",
       "не задан WAYLAND_DISPLAY, и не задан DISPLAY", false},
      {"user list, the second opens", "frobnicate;offscreen", "", false, "", true, kPlugins, "", "", false},
      {"unknown", "frobnicate", ":0", true, "", true, kPlugins, "",
       "платформа «frobnicate» не установлена (установлены: eglfs, offscreen, wayland, wayland-egl, xcb)", true},
      {"two unknown", "foo;bar:opt", ":0", true, "", true, kPlugins, "", "ни одна из платформ «foo», «bar» не установлена",
       true},
      {"unknown and a silent display", "foo;xcb", ":9", false, "", true, kPlugins, "",
       "X-дисплей «:9» не открывается", false},
      {"case does not matter", "XCB", ":0", true, "", true, kPlugins, "", "", false},
      {"plugins not listed", "frobnicate", "", false, "", true, {}, "", "", false},
      {"offscreen needs no display", "offscreen", "", false, "", true, kPlugins, "", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TStartDisplays d;
    d.platformSet = *row.platform != 0;
    d.platform = row.platform;
    d.display = row.display;
    d.xAnswers = row.xAnswers;
    d.wayland = row.wayland;
    d.waylandPlugin = true;
    d.waylandAnswers = row.waylandAnswers;
    d.plugins = row.plugins;
    const TPlatformChoice c = ChoosePlatform(d);
    EXPECT_EQ(c.platform, row.chosen);
    if (*row.problem == 0)
      EXPECT_EQ(c.problem, "");
    else
      EXPECT_NE(c.problem.find(row.problem), std::string::npos) << c.problem;
    EXPECT_EQ(c.notInstalled, row.notInstalled);
  }
}

TEST(NoDisplayHint, NamesTheProgramAsStartedQuotedForAShellWhereItNeedsIt) {
  struct Row {
    const char* path;
    const char* command;  // the hint's command line after xvfb-run's options
  };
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
  EXPECT_NE(NoDisplayHint("polyplot", true).find("QT_QPA_PLATFORM"), std::string::npos);
  EXPECT_EQ(NoDisplayHint("polyplot", true).find("xvfb-run"), std::string::npos);
}

}  // namespace
