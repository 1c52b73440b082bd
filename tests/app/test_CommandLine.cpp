// The command line read into what the program does: its own options, Qt's
// options passed on as given, and the one line of every usage error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

TCommandLine Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "polyplot");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(args.size()), argv.data());
}

struct TActionCase {
  std::vector<std::string> args;
  TCommandLine::TAction action;
  std::vector<std::string> qtArgs;  // after argv[0], for a start of the windows
};

TEST(ParseCommandLineTest, ActionsAndQtOptions) {
  const TActionCase cases[] = {
      {{}, TCommandLine::Run, {}},
      {{"--help"}, TCommandLine::Help, {}},
      {{"-h"}, TCommandLine::Help, {}},
      {{"--version"}, TCommandLine::Version, {}},
      {{"--version", "--help"}, TCommandLine::Help, {}},
      {{"-platform", "offscreen"}, TCommandLine::Run, {"-platform", "offscreen"}},
      {{"--platform", "xcb", "-display", ":7"}, TCommandLine::Run, {"--platform", "xcb", "-display", ":7"}},
      {{"-style=Fusion", "-reverse"}, TCommandLine::Run, {"-style=Fusion", "-reverse"}},
      {{"-stylesheet", "a.qss", "-geometry", "100x100+0+0"},
       TCommandLine::Run,
       {"-stylesheet", "a.qss", "-geometry", "100x100+0+0"}},
      {{"-qwindowtitle=--export", "-nograb", "-sync"}, TCommandLine::Run, {"-qwindowtitle", "--export", "-nograb", "-sync"}},
      // A value after "=" goes to Qt as the next argument, where Qt reads it
      // only there; -style, -stylesheet and -qmljsdebugger Qt reads both ways.
      {{"-platform=offscreen"}, TCommandLine::Run, {"-platform", "offscreen"}},
      {{"--platform=offscreen", "--display=:7"}, TCommandLine::Run, {"--platform", "offscreen", "--display", ":7"}},
      {{"--platform", "offscreen"}, TCommandLine::Run, {"--platform", "offscreen"}},
      {{"-qwindowgeometry=-10+20", "-name", "-1"}, TCommandLine::Run, {"-qwindowgeometry", "-10+20", "-name", "-1"}},
      {{"--style=Fusion", "-stylesheet=a=b.qss", "-qmljsdebugger=port:1"},
       TCommandLine::Run,
       {"--style=Fusion", "-stylesheet=a=b.qss", "-qmljsdebugger=port:1"}},
      {{"--"}, TCommandLine::Run, {}},
      {{"-reverse", "--"}, TCommandLine::Run, {"-reverse"}},
      {{"--export=f.png", "--plot=grid", "--size=1x1"}, TCommandLine::Export, {}},
      {{"--export", "-", "--plot", "grid"}, TCommandLine::Export, {}},
      {{"-session", "s1", "-name", "n", "-title", "t", "-widgetcount"},
       TCommandLine::Run,
       {"-session", "s1", "-name", "n", "-title", "t", "-widgetcount"}},
      {{"-plugin", "p", "-qwindowicon", "i.png", "-qwindowgeometry", "1x1", "-dograb"},
       TCommandLine::Run,
       {"-plugin", "p", "-qwindowicon", "i.png", "-qwindowgeometry", "1x1", "-dograb"}},
      {{"-visual", "0x21", "-ncols", "16", "-cmap", "-fontengine", "freetype"},
       TCommandLine::Run,
       {"-visual", "0x21", "-ncols", "16", "-cmap", "-fontengine", "freetype"}},
      // Taken with an export too, which runs offscreen without them.
      {{"--export", "f.png", "--plot", "grid", "-platform", "xcb"}, TCommandLine::Export, {}},
  };
  for (const TActionCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(Parse(c.args).openFile, "");
  }
  for (const TActionCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const TCommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, c.action) << line.error;
    // The program's name for its messages; Qt's options only where the
    // windows start with them.
    ASSERT_FALSE(line.qtArgs.empty());
    EXPECT_EQ(line.qtArgs.front(), "polyplot");
    if (c.action != TCommandLine::Run) continue;
    std::vector<std::string> expected{"polyplot"};
    expected.insert(expected.end(), c.qtArgs.begin(), c.qtArgs.end());
    EXPECT_EQ(line.qtArgs, expected);
  }
}

struct TErrorCase {
  std::vector<std::string> args;
  std::string error;
};

// One argument besides the options is a parameter file to open at the
// start; --params gives one to the export, the table and the key points.
TEST(ParseCommandLineTest, ParameterFiles) {
  struct Row {
    std::vector<std::string> args;
    TCommandLine::TAction action;
    std::string open, params;
  };
  const Row rows[] = {
      {{"lesson.polyplot"}, TCommandLine::Run, "lesson.polyplot", ""},
      {{"-platform", "xcb", "урок 1.polyplot"}, TCommandLine::Run, "урок 1.polyplot", ""},
      {{"--", "-odd.polyplot"}, TCommandLine::Run, "-odd.polyplot", ""},
      {{"--export", "f.png", "--plot", "auto", "--params", "p.polyplot"}, TCommandLine::Export, "", "p.polyplot"},
      {{"--table=-", "--params=p.polyplot"}, TCommandLine::Table, "", "p.polyplot"},
      {{"--key-points", "--params", "p.polyplot"}, TCommandLine::KeyPoints, "", "p.polyplot"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args.front());
    const TCommandLine line = Parse(row.args);
    EXPECT_EQ(line.action, row.action) << line.error;
    EXPECT_EQ(line.openFile, row.open);
    EXPECT_EQ(line.request.paramsFile, row.params);
  }
}

TEST(ParseCommandLineTest, UsageErrors) {
  const TErrorCase cases[] = {
      {{"--frobnicate"}, "неизвестный параметр «--frobnicate»"},
      {{"-x"}, "неизвестный параметр «-x»"},
      {{"--help", "--frobnicate"}, "неизвестный параметр «--frobnicate»"},
      {{"a.polyplot", "b.polyplot"}, "лишний аргумент «b.polyplot»"},
      {{"-reverse", "a.polyplot", "b.polyplot"}, "лишний аргумент «b.polyplot»"},
      {{"--export", "f.png", "--plot", "grid", "a.polyplot"},
       "лишний аргумент «a.polyplot» (файл параметров задаётся параметром --params)"},
      {{"--params", "a.polyplot"}, "параметр --params действует только с --export, --table или --key-points"},
      {{"--key-points", "--params", "a.polyplot", "--a", "2"},
       "параметр --params не сочетается с --a: файл задаёт все значения"},
      {{"--table", "-", "--params"}, "после --params нужно имя файла параметров"},
      {{"-"}, "лишний аргумент «-»"},
      {{"-platform"}, "после -platform нужно значение"},
      {{"--export"}, "после --export нужно имя файла"},
      {{"--export", ""}, "после --export нужно имя файла"},
      {{"--export", "f.png"}, "с --export нужен --plot grid или --plot auto"},
      {{"--export", "f.png", "--export", "g.png", "--plot", "grid"}, "параметр --export задан дважды"},
      {{"--plot", "grid"}, "параметр --plot действует только с --export"},
      {{"--a", "1", "--plot", "grid"}, "параметр --plot действует только с --export"},
      {{"--a", "1"}, "параметр --a действует только с --export, --table или --key-points"},
      {{"--key-points", "--size", "9x9"}, "параметр --size действует только с --export"},
      {{"--key-points=1"}, "параметр --key-points не принимает значения"},
      {{"--table", "a.csv", "--table", "b.csv"}, "параметр --table задан дважды"},
      {{"--export", "a.png", "--plot", "grid", "--table", "b.csv"}, "параметры --export, --table и --key-points не сочетаются: задайте один из них"},
      {{"--export", "f.png", "--plot", "pie"}, "--plot: нужно grid или auto, а не «pie»"},
      {{"--export", "f.png", "--plot"}, "после --plot нужно grid или auto"},
      {{"--export", "f.png", "--plot", "grid", "--plot", "auto"}, "параметр --plot задан дважды"},
      {{"--export", "f.png", "--plot", "grid", "--a", "1", "--a", "2"}, "параметр --a задан дважды"},
      {{"--export", "f.png", "--plot", "grid", "--step"}, "после --step нужно число"},
      {{"--export", "f.png", "--plot", "grid", "--size"}, "после --size нужен размер ШИРИНАxВЫСОТА"},
      // A value is never the next option.
      {{"--export", "f.png", "--scale", "--plot", "grid"}, "после --scale нужно число"},
      {{"--export", "--plot", "grid"}, "после --export нужно имя файла"},
      {{"--export", "-f.png", "--plot", "grid"}, "после --export нужно имя файла"},
      {{"--export", "f.png", "--plot", "--size", "1x1"}, "после --plot нужно grid или auto"},
      {{"--export", "f.png", "--plot", "grid", "--size", "--a", "1"}, "после --size нужен размер ШИРИНАxВЫСОТА"},
      {{"--export", "f.png", "--plot", "grid", "--a", "-x"}, "после --a нужно число"},
      {{"--export", "f.png", "--plot", "grid", "--a", "--"}, "после --a нужно число"},
      {{"-qwindowtitle", "--export", "f.png"}, "после -qwindowtitle нужно значение"},
      {{"-platform", "-display", ":7"}, "после -platform нужно значение"},
      {{"-platform="}, "после -platform нужно значение"},
      // QCommandLineParser's rules: a flag takes no value, "--" ends the options.
      {{"-bogus=1"}, "неизвестный параметр «-bogus=1»"},
      {{"-reverse=1"}, "параметр -reverse не принимает значения"},
      {{"--help=yes"}, "параметр --help не принимает значения"},
      {{"--", "a", "--help"}, "лишний аргумент «--help»"},
      {{"--", "a", "--"}, "лишний аргумент «--»"},
      {{"-export", "f.png"}, "неизвестный параметр «-export»"},
      // The value quoted as the error box quotes it, on one line.
      {{"--export", "f.png", "--plot", "a\nb\tc\x1b[0m"}, "--plot: нужно grid или auto, а не «a\\nb\\tc\\x1b[0m»"},
      {{"--export", "f.png", "--plot", std::string(100000, 'g') + "rid"},
       "--plot: нужно grid или auto, а не «" + std::string(60, 'g') + "…" + std::string(17, 'g') + "rid»"},
      {{"--" + std::string(100000, 'x')}, "неизвестный параметр «--" + std::string(58, 'x') + "…" + std::string(20, 'x') + "»"},
  };
  for (const TErrorCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const TCommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, TCommandLine::UsageError);
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(ParseCommandLineTest, SizeAcceptedAndRefused) {
  struct TSizeCase {
    std::string size;
    bool accepted;
    int w, h;
  };
  const TSizeCase cases[] = {
      {"1x1", true, 1, 1},       {"498x711", true, 498, 711}, {"16384x16384", true, 16384, 16384},
      {"0x10", false, 0, 0},     {"10x0", false, 0, 0},       {"16385x10", false, 0, 0},
      {"10", false, 0, 0},       {"x10", false, 0, 0},        {"10x", false, 0, 0},
      {"-5x10", false, 0, 0},    {"10X10", false, 0, 0},      {" 10x10", false, 0, 0},
      {"10x10x10", false, 0, 0}, {"1e3x10", false, 0, 0},     {"000010x10", false, 0, 0},
  };
  for (const TSizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    const TCommandLine line = Parse({"--export", "f.png", "--plot", "auto", "--size", c.size});
    if (c.accepted) {
      ASSERT_EQ(line.action, TCommandLine::Export) << line.error;
      EXPECT_EQ(line.request.clientWidth, c.w);
      EXPECT_EQ(line.request.clientHeight, c.h);
    } else {
      EXPECT_EQ(line.action, TCommandLine::UsageError);
      EXPECT_EQ(line.error, "--size: нужен размер ШИРИНАxВЫСОТА от 1x1 до 16384x16384, а не «" + c.size + "»");
    }
  }
}

TEST(ParseCommandLineTest, ExportTakesItsParametersByEdit) {
  const TCommandLine line =
      Parse({"--export", "out dir/f.png", "--plot", "auto", "--a", "2", "--b", "-3", "--c", "x", "--step", "0.5",
             "--left", "-1", "--right", "1e3", "--scale", "7", "--a3", "0.25", "--a4", ""});
  ASSERT_EQ(line.action, TCommandLine::Export) << line.error;
  EXPECT_EQ(line.request.file, "out dir/f.png");
  EXPECT_FALSE(line.request.grid);
  const char* expected[] = {"2", "-3", "x", "0.5", "-1", "1e3", "7", "0.25", ""};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE("Edit" + std::to_string(i + 1));
    ASSERT_TRUE(line.request.texts[i].has_value());
    EXPECT_EQ(*line.request.texts[i], expected[i]);
  }
}

// Negative numbers are values; after "=" anything is, and "-" is a file.
TEST(ParseCommandLineTest, ValuesThatStartWithADash) {
  const TCommandLine line =
      Parse({"--export", "-", "--plot", "grid", "--a", "-1e-300", "--b=-x", "--c=--c", "--step", "-.5", "--left=-4",
             "--right", "-0", "--scale=", "--a3", "-", "--a4", "-9"});
  ASSERT_EQ(line.action, TCommandLine::Export) << line.error;
  EXPECT_EQ(line.request.file, "-");
  const char* expected[] = {"-1e-300", "-x", "--c", "-.5", "-4", "-0", "", "-", "-9"};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE("Edit" + std::to_string(i + 1));
    ASSERT_TRUE(line.request.texts[i].has_value());
    EXPECT_EQ(*line.request.texts[i], expected[i]);
  }
}

TEST(ParseCommandLineTest, ExportDefaultsToTheWindowsAtStart) {
  const TCommandLine grid = Parse({"--export", "f.png", "--plot", "grid"});
  ASSERT_EQ(grid.action, TCommandLine::Export);
  EXPECT_TRUE(grid.request.grid);
  EXPECT_EQ(grid.request.clientWidth, 498);
  EXPECT_EQ(grid.request.clientHeight, 711);
  const TCommandLine autoPlot = Parse({"--plot", "auto", "--export", "f.png"});
  ASSERT_EQ(autoPlot.action, TCommandLine::Export);
  EXPECT_EQ(autoPlot.request.clientWidth, 505);
  EXPECT_EQ(autoPlot.request.clientHeight, 385);
  for (const auto& text : autoPlot.request.texts) EXPECT_FALSE(text.has_value());
}

TEST(QuotedValueTest, CutInTheMiddleAndEscaped) {
  const struct {
    std::string value, shown;
  } cases[] = {
      {"", "«»"},
      {"grid", "«grid»"},
      {std::string(81, 'a'), "«" + std::string(81, 'a') + "»"},
      {std::string(82, 'a') + "z", "«" + std::string(60, 'a') + "…" + std::string(19, 'a') + "z»"},
      // Characters, not bytes.
      {"шаг" + std::string(100, 'x') + "ёж", "«шаг" + std::string(57, 'x') + "…" + std::string(18, 'x') + "ёж»"},
      {"a\nb\tc\rd\x1b[0m\x7f", "«a\\nb\\tc\\rd\\x1b[0m\\x7f»"},
      {"\xff\xc3(", "«\\xff\\xc3(»"},
      {"a\u0085b\u2028c", "«a\\u0085b\\u2028c»"},
      // A cut counts the characters as given; their escapes show whole.
      {std::string(100, '\n'), "«" + [] {
         std::string s;
         for (int i = 0; i < 60; ++i) s += "\\n";
         s += "…";
         for (int i = 0; i < 20; ++i) s += "\\n";
         return s;
       }() + "»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(QuotedValue(c.value), c.shown);
  }
}

// The panel's words for its entries and buttons become the options'; its
// other words stay, on one line.
TEST(CommandLineWordsTest, NamesTheOptions) {
  TExportRequest request;
  request.texts[4] = "x";                         // --left
  request.texts[0] = "x";                         // --a
  request.texts[8] = "1\n2";                      // --a4
  request.texts[6] = "1.5";                       // --scale
  request.texts[2] = std::string(100000, '7');    // --c
  const struct {
    std::string report, words;
  } cases[] = {
      {"Масштаб должен быть целым числом не меньше 1. Введите другой масштаб и нажмите кнопку «масштаб».",
       "Масштаб должен быть целым числом не меньше 1. Задайте другой масштаб параметром --scale."},
      {"Шаг аргумента должен быть больше нуля. Введите положительный шаг аргумента.",
       "Шаг аргумента должен быть больше нуля. Задайте положительный шаг параметром --step."},
      {"Отрицательный шаг аргумента уводит аргумент всё дальше от правой границы. Введите положительный шаг "
       "аргумента и левую границу меньше правой.",
       "Отрицательный шаг аргумента уводит аргумент всё дальше от правой границы. Задайте положительный шаг "
       "(--step) и левую границу (--left) меньше правой (--right)."},
      {"Шаг аргумента слишком мал для таких границ: аргумент перестаёт меняться. Увеличьте шаг аргумента.",
       "Шаг аргумента слишком мал для таких границ (--left, --right): аргумент перестаёт меняться. Увеличьте шаг "
       "(--step)."},
      {"Слишком много точек графика (больше 10000000). Увеличьте шаг аргумента или сузьте границы.",
       "Слишком много точек графика (больше 10000000). Увеличьте шаг (--step) или сузьте границы (--left, "
       "--right)."},
      {"'1.5' is not a valid integer value.", "--scale: '1.5' is not a valid integer value."},
      // The first entry the buttons read with that text.
      {"'x' is not a valid floating point value.", "--left: 'x' is not a valid floating point value."},
      {"'1\n2' is not a valid floating point value.", "--a4: '1\\n2' is not a valid floating point value."},
      {"'" + std::string(100000, '7') + "' is not a valid floating point value.",
       "--c: '" + std::string(60, '7') + "…" + std::string(20, '7') + "' is not a valid floating point value."},
      // A text no option gave, and the panel's other reports.
      {"'y' is not a valid floating point value.", "'y' is not a valid floating point value."},
      {"Floating point division by zero.", "Floating point division by zero."},
      {"не удалось записать «" + std::string(90, 'f') + "\x1b»: Это каталог",
       "не удалось записать «" + std::string(60, 'f') + "…" + std::string(19, 'f') + "\\x1b»: Это каталог"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(CommandLineWords(c.report, request), c.words);
  }
}

TEST(HelpTextTest, NamesEveryOptionAndTheProgram) {
  const std::string help = HelpText("./polyplot");
  for (const char* option : {"--help", "--version", "--export", "--plot", "--size", "--scale", "--left", "--right",
                             "--step", "--a A", "--b B", "--c C", "--a3", "--a4", "-platform", "-display"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_EQ(help.rfind("Использование: ./polyplot ", 0), 0u);
  EXPECT_EQ(VersionText(), std::string("polyplot ") + POLYPLOT_VERSION + "\n");
}

}  // namespace
