// polyplot --export run as a script runs it: the exit status, what it says
// on stderr, and the file it writes or leaves alone; and its picture against
// plot_image's, which draws the same window offscreen by the panel's buttons.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "NominalFrame.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Watchdog.h"

namespace {

namespace fs = std::filesystem;
using run_program::ReadAll;
using run_program::Run;
using run_program::TRun;

// The program's locale: a comma as the decimal separator.
const std::map<std::string, std::string> kRussian = {
    {"LANG", "ru_RU.UTF-8"}, {"LC_ALL", ""}, {"LC_NUMERIC", ""}, {"LANGUAGE", ""}};

TRun Export(const std::vector<std::string>& options, const fs::path& dir,
            std::map<std::string, std::string> env = kRussian) {
  std::vector<std::string> args{POLYPLOT_PROGRAM};
  args.insert(args.end(), options.begin(), options.end());
  // No display is needed: none is named, and a platform asked for is not used.
  env["DISPLAY"] = "";
  env["WAYLAND_DISPLAY"] = "";
  env["QT_QPA_PLATFORM"] = "xcb";
  return Run(args, env, dir);
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct TRefusalCase {
  const char* what;
  std::vector<std::string> options;  // "OUT" stands for the file's path
  int status;
  std::string message;  // a line of stderr
};

// Every refusal leaves the file as it was, whether there was one or not, and
// no temporary file beside it.
TEST(ExportTest, RefusalsLeaveTheFileUntouched) {
  const std::string usage = "Использование: ";
  const TRefusalCase cases[] = {
      {"a comma in a number", {"--plot", "auto", "--step", "0,001"}, 1,
       "'0,001' is not a valid floating point value."},
      {"a scale that is no integer", {"--plot", "grid", "--scale", "1.5"}, 1, "'1.5' is not a valid integer value."},
      {"a text in a coefficient", {"--plot", "grid", "--a4", "x"}, 1, "'x' is not a valid floating point value."},
      {"an empty bound", {"--plot", "grid", "--left", ""}, 1, "'' is not a valid floating point value."},
      {"a number beyond the doubles", {"--plot", "auto", "--a", "1e400"}, 1, "Floating point overflow."},
      {"a scale below 1", {"--plot", "grid", "--scale", "0"}, 1, ""},
      {"a constant polynomial", {"--plot", "auto", "--a", "0", "--b", "0"}, 1, "Floating point division by zero."},
      {"bounds in the wrong order", {"--plot", "auto", "--left", "4", "--right", "-4"}, 1,
       "Floating point division by zero."},
      {"a negative step", {"--plot", "grid", "--step", "-0.5"}, 1, ""},
      {"a client height of 40 with a constant polynomial",
       {"--plot", "auto", "--size", "100x40", "--a", "0", "--b", "0"}, 1, "Invalid floating point operation."},
      {"an unknown option", {"--plot", "grid", "--d", "1"}, 2, usage},
      {"an unknown plot", {"--plot", "pie"}, 2, usage},
      {"a size of none", {"--plot", "grid", "--size", "0x10"}, 2, usage},
      {"an extra argument", {"--plot", "grid", "extra"}, 2, usage},
  };
  for (const bool existing : {true, false}) {
    for (const TRefusalCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (existing ? ", over an existing file" : ", no file before"));
      ScratchDir dir;
      const fs::path file = dir.path() / "plot.png";
      if (existing) std::ofstream(file) << "the old picture";
      std::vector<std::string> options{"--export", file.string()};
      options.insert(options.end(), c.options.begin(), c.options.end());
      const TRun run = Export(options, dir.path());
      EXPECT_EQ(run.status, c.status) << run.err;
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      // A refusal of the panel or the pass is one line.
      if (c.status == 1) {
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      }
      // The program's own message names the program; no output on stdout.
      EXPECT_NE(run.err.find(std::string(POLYPLOT_PROGRAM) + ": "), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "");
      if (existing) {
        EXPECT_EQ(ReadAll(file), "the old picture");
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"plot.png"});
      } else {
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{});
      }
    }
  }
}

// A file that cannot be written: the system's reason in Russian, exit 1,
// and nothing left behind.
TEST(ExportTest, UnwritableTargetsAreReported) {
  ScratchDir dir;
  std::ofstream(dir.path() / "plain") << "a file, not a folder";
  fs::create_directory(dir.path() / "taken.png");
  const struct {
    const char* what;
    fs::path file;
    std::string reason;
  } cases[] = {
      {"a folder that is not there", dir.path() / "gone" / "plot.png", "Нет такого файла или каталога"},
      {"a file in place of the folder", dir.path() / "plain" / "plot.png", "Это не каталог"},
      {"a folder in place of the file", dir.path() / "taken.png", "Это каталог"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TRun run = Export({"--export", c.file.string(), "--plot", "grid"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("не удалось записать «" + c.file.string() + "»: " + c.reason), std::string::npos)
        << run.err;
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"plain", "taken.png"}));
    EXPECT_TRUE(fs::is_empty(dir.path() / "taken.png"));
  }
}

TEST(ExportTest, WritesOverAnExistingFileKeepingItsPermissions) {
  ScratchDir dir;
  const fs::path file = dir.path() / "plot.png";
  std::ofstream(file) << "old";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const TRun run = Export({"--export", file.string(), "--plot", "auto"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(file.string()), "PNG"));
  EXPECT_EQ(image.size(), QSize(505, 385));
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"plot.png"});
}

// --help and --version need no display and no locale.
TEST(ExportTest, HelpAndVersionNeedNoDisplay) {
  ScratchDir dir;
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const TRun run = Export({option}, dir.path(), {{"LANG", "C"}, {"LC_ALL", ""}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(std::string(option) == "--help" ? "--export ФАЙЛ.png" : "polyplot 1."),
              std::string::npos);
    EXPECT_EQ(run.err, "");
  }
  const TRun bad = Export({"--frobnicate"}, dir.path());
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind(std::string(POLYPLOT_PROGRAM) + ": неизвестный параметр «--frobnicate»\nИспользование: ", 0),
            0u)
      << bad.err;
}

// The environment of a script run by cron or from a root shell: no session
// (no XDG_RUNTIME_DIR), no display, no platform chosen.
std::map<std::string, std::string> NoSession() {
  auto env = kRussian;
  for (const char* name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env[name] = "";
  return env;
}

// Run, as the tests' bodies (whose own Run is gtest's) call it.
TRun RunProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                const fs::path& dir) {
  return Run(args, env, dir);
}

// The command line's refusals, each one line of the program's own (a usage
// error followed by the usage), and the values they quote cut and escaped.
TEST(ExportTest, CommandLineMessages) {
  ScratchDir dir;
  const std::string file = (dir.path() / "plot.png").string();
  const std::string program = POLYPLOT_PROGRAM;
  const std::string usage = "\nИспользование: " + program + " ";
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;  // stderr, or its start where the usage follows
  } cases[] = {
      {"--scale without a value", {"--export", file, "--scale", "--plot", "grid"}, 2,
       program + ": после --scale нужно число" + usage},
      {"a 100,000-character value", {"--export", file, "--plot", "grid", "--a", std::string(100000, '7')}, 1,
       program + ": --a: '" + std::string(60, '7') + "…" + std::string(20, '7') +
           "' is not a valid floating point value.\n"},
      {"a value with a newline", {"--export", file, "--plot", "grid", "--a4", "1\n2"}, 1,
       program + ": --a4: '1\\n2' is not a valid floating point value.\n"},
      {"a usage error with a newline", {"--export", file, "--plot", "grid\n"}, 2,
       program + ": --plot: нужно grid или auto, а не «grid\\n»" + usage},
      {"a scale below 1", {"--export", file, "--plot", "grid", "--scale", "0"}, 1,
       program + ": Масштаб должен быть целым числом не меньше 1. Задайте другой масштаб параметром --scale.\n"},
      {"a negative step", {"--export", file, "--plot", "auto", "--step", "-0.5"}, 1,
       program + ": Шаг аргумента должен быть больше нуля. Задайте положительный шаг параметром --step.\n"},
      {"a scale that is no integer", {"--export", file, "--plot", "grid", "--scale", "1.5"}, 1,
       program + ": --scale: '1.5' is not a valid integer value.\n"},
      {"-bogus=1", {"-bogus=1"}, 2, program + ": неизвестный параметр «-bogus=1»" + usage},
      // Qt's platform in both forms reaches the start: it names the platform.
      {"-platform=nosuch", {"-platform=nosuch"}, 1, program + ": не удаётся открыть окно: платформа «nosuch» не установлена"},
      {"-platform nosuch", {"-platform", "nosuch"}, 1, program + ": не удаётся открыть окно: платформа «nosuch» не установлена"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{program};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TRun run = RunProgram(args, NoSession(), dir.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 1 && c.err.back() == '\n') EXPECT_EQ(run.err, c.err);
    else EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(file));
  }
}

// Where no session is (cron, a root shell), a successful export says
// nothing; Qt's options in both forms, negative numbers as values.
TEST(ExportTest, SuccessIsSilentWithoutASession) {
  ScratchDir dir;
  const fs::path file = dir.path() / "plot.png";
  const std::vector<std::vector<std::string>> cases = {
      {"--export", file.string(), "--plot", "grid"},
      {"--export=" + file.string(), "--plot=auto", "--left", "-4", "--a", "-1e-300", "-platform=offscreen"},
      {"--export", file.string(), "--plot", "grid", "-platform", "offscreen", "--"},
  };
  for (const auto& options : cases) {
    SCOPED_TRACE(options[1]);
    std::vector<std::string> args{POLYPLOT_PROGRAM};
    args.insert(args.end(), options.begin(), options.end());
    const TRun run = RunProgram(args, NoSession(), dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    QImage image;
    EXPECT_TRUE(image.load(QString::fromStdString(file.string()), "PNG"));
    fs::remove(file);
  }
}

// Without the pictures' font the export still draws, and says so once.
TEST(ExportTest, AMissingFontIsSaidOnce) {
  ScratchDir dir;
  const fs::path config = dir.path() / "fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>"
                        << (dir.path() / "cache").string() << "</cachedir></fontconfig>\n";
  auto env = NoSession();
  env["FONTCONFIG_FILE"] = config.string();
  const fs::path file = dir.path() / "plot.png";
  const TRun run = RunProgram({POLYPLOT_PROGRAM, "--export", file.string(), "--plot", "grid"}, env, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.rfind(std::string(POLYPLOT_PROGRAM) + ": нет шрифта Liberation Sans (пакет fonts-liberation2): ", 0),
            0u)
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(fs::exists(file));
}

// One set of parameters for both programs: the panel's edits by number.
struct TPlotCase {
  bool grid = true;
  int width = 0, height = 0;  // 0: the window's size at start
  std::map<int, std::string> edits;  // with "." as the separator
};

const std::map<int, const char*> kOption = {{1, "--a"},    {2, "--b"},     {3, "--c"},     {4, "--step"}, {5, "--left"},
                                            {6, "--right"}, {7, "--scale"}, {8, "--a3"},    {9, "--a4"}};

std::string Shown(const TPlotCase& c) {
  std::string s = std::string(c.grid ? "grid" : "auto") + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
  for (const auto& [edit, text] : c.edits) s += std::string(" ") + kOption.at(edit) + " " + text;
  return s;
}

// Draws the case both ways: true when both drew the same picture, false
// when both refused.
bool ExpectSamePicture(const TPlotCase& c, const fs::path& dir) {
  SCOPED_TRACE(Shown(c));
  const int w = c.width != 0 ? c.width : (c.grid ? 498 : 505);
  const int h = c.height != 0 ? c.height : (c.grid ? 711 : 385);
  const fs::path png = dir / "export.png", ppm = dir / "reference.ppm";
  std::vector<std::string> options{"--export", png.string(), "--plot", c.grid ? "grid" : "auto"};
  if (c.width != 0) options.insert(options.end(), {"--size", std::to_string(w) + "x" + std::to_string(h)});
  std::vector<std::string> reference{PLOT_IMAGE_PROGRAM, ppm.string(), c.grid ? "grid" : "auto",
                                     std::to_string(w), std::to_string(h)};
  // The auto-scaled window of that client size in the nominal frame.
  if (!c.grid) reference.push_back(std::to_string(w + kNominalFrameWidth));
  for (const auto& [edit, text] : c.edits) {
    options.insert(options.end(), {kOption.at(edit), text});
    std::string comma = text;
    for (char& ch : comma)
      if (ch == '.') ch = ',';
    reference.push_back("Edit" + std::to_string(edit) + "=" + comma);
  }
  const TRun exported = Export(options, dir);
  auto env = kRussian;
  env["QT_QPA_PLATFORM"] = "offscreen";
  const TRun drawn = Run(reference, env, dir);
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  const bool refused = drawn.err.find("report: ") != std::string::npos;
  if (refused) {
    EXPECT_EQ(exported.status, 1) << exported.err;
    EXPECT_FALSE(fs::exists(png));
    return false;
  }
  EXPECT_EQ(exported.status, 0) << exported.err;
  QImage mine, theirs;
  EXPECT_TRUE(mine.load(QString::fromStdString(png.string()), "PNG"));
  EXPECT_TRUE(theirs.load(QString::fromStdString(ppm.string()), "PPM"));
  mine = mine.convertToFormat(QImage::Format_RGB32);
  theirs = theirs.convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(mine.size(), QSize(w, h));
  EXPECT_EQ(theirs.size(), QSize(w, h));
  if (mine.size() != QSize(w, h) || theirs.size() != QSize(w, h)) return false;
  int differ = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mine.pixel(x, y) != theirs.pixel(x, y) && differ++ == 0) firstX = x, firstY = y;
  EXPECT_EQ(differ, 0) << "first at (" << firstX << ", " << firstY << ")";
  fs::remove(png);
  fs::remove(ppm);
  return differ == 0;
}

TEST(ExportTest, WorkedExamplesEqualTheWindowsPicture) {
  Watchdog watchdog(std::chrono::seconds(300), "the worked examples");
  ScratchDir dir;
  const TPlotCase cases[] = {
      {true, 0, 0, {}},
      {false, 0, 0, {}},
      {true, 0, 0, {{7, "5"}}},
      {true, 0, 0, {{7, "40"}, {5, "-2"}, {6, "3"}, {4, "0.01"}}},
      {false, 0, 0, {{5, "1"}, {6, "5"}, {4, "0.5"}}},
      {false, 0, 0, {{4, "0.25"}}},
      {false, 0, 0, {{2, "0"}, {3, "0"}}},
      {false, 505, 40, {}},
      {false, 505, 30, {}},
      {false, 605, 485, {}},
      {true, 300, 200, {{8, "1"}, {9, "-0.5"}}},
      {false, 0, 0, {{5, "-5"}, {6, "0"}}},
  };
  int drawn = 0;
  for (const TPlotCase& c : cases) drawn += ExpectSamePicture(c, dir.path());
  // Every example draws (the refusals are the table's).
  EXPECT_EQ(drawn, 12);
}

std::string Decimal(std::mt19937& rng, int lo, int hi, int places) {
  std::uniform_int_distribution<int> pick(lo, hi);
  const int v = pick(rng);
  if (places == 0) return std::to_string(v);
  int scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  const int whole = std::abs(v) / scale, part = std::abs(v) % scale;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%d.%0*d", v < 0 ? "-" : "", whole, places, part);
  return buffer;
}

TEST(ExportTest, RandomParametersEqualTheWindowsPicture) {
  for (const std::uint32_t seed : SeedsOr({1, 2, 3, 4})) {
    std::printf("seed %u (POLYPLOT_SEED=%u replays it)\n", seed, seed);
    std::fflush(stdout);
    SCOPED_TRACE("seed " + std::to_string(seed));
    Watchdog watchdog(std::chrono::seconds(300), "seed " + std::to_string(seed));
    ScratchDir dir;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coin(0, 1), sideW(20, 900), sideH(20, 900), points(20, 20000);
    int drawn = 0;
    for (int i = 0; i < 10; ++i) {
      TPlotCase c;
      c.grid = coin(rng) == 1;
      if (coin(rng) == 1) {
        c.width = sideW(rng);
        c.height = sideH(rng);
      }
      c.edits[7] = Decimal(rng, 1, 60, 0);
      // Bounds in hundredths, the step a whole fraction of the interval.
      std::uniform_int_distribution<int> left(-1000, 500), span(1, 2000);
      const int l = left(rng), r = l + span(rng);
      c.edits[5] = Decimal(rng, l, l, 2);
      c.edits[6] = Decimal(rng, r, r, 2);
      c.edits[4] = Decimal(rng, 1, std::max(1, (r - l) * 1000 / points(rng) / 100), 3);
      for (int edit : {1, 2, 3, 8, 9})
        if (coin(rng) == 1) c.edits[edit] = Decimal(rng, -3000, 3000, 3);
      drawn += ExpectSamePicture(c, dir.path());
    }
    std::printf("seed %u: %d of 10 drawn the same, the others refused by both\n", seed, drawn);
    // Most sets draw; a seed where none did would test nothing.
    EXPECT_GE(drawn, 5);
  }
}

}  // namespace
