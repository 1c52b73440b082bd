// Qt's own options on the command line that name the window system, read
// before Qt is made for the message where no window opens.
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

}  // namespace
