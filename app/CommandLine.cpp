#include "app/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "model/Utf8.h"

#ifndef POLYPLOT_VERSION
#error "POLYPLOT_VERSION comes from the project's version"
#endif

namespace {

// Qt's standard options (QCoreApplication, QGuiApplication, QApplication and
// the X11 platform), with whether each takes a value. Qt takes them with one
// dash or two; a value after "=" only for the few marked, the others get it
// as the next argument.
struct TQtOption {
  std::string_view name;
  bool takesValue;
  bool qtTakesEquals = false;
};
constexpr TQtOption kQtOptions[] = {
    {"platform", true},      {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},       {"qwindowicon", true},   {"geometry", true},
    {"title", true},         {"icon", true},               {"display", true},       {"name", true},
    {"session", true},       {"style", true, true},        {"stylesheet", true, true}, {"visual", true},
    {"ncols", true},         {"fontengine", true},         {"dialogs", true},       {"qmljsdebugger", true, true},
    {"reverse", false},      {"widgetcount", false},       {"nograb", false},       {"dograb", false},
    {"sync", false},         {"cmap", false},              {"testability", false},
};

const TQtOption* QtOption(std::string_view name) {
  if (name.size() < 2 || name[0] != '-') return nullptr;
  name.remove_prefix(name[1] == '-' ? 2 : 1);
  for (const TQtOption& o : kQtOptions)
    if (o.name == name) return &o;
  return nullptr;
}

// The program's own options.
enum class TOwn { Help, Version, Export, Table, KeyPoints, Params, Plot, Size, Param };
struct TOwnOption {
  std::string_view name;
  TOwn kind;
  int edit = -1;  // a parameter's edit of the panel, 0-based: Edit1 is 0
};
constexpr TOwnOption kOwnOptions[] = {
    {"--help", TOwn::Help},     {"-h", TOwn::Help},        {"--version", TOwn::Version}, {"--export", TOwn::Export},
    {"--table", TOwn::Table},   {"--key-points", TOwn::KeyPoints}, {"--params", TOwn::Params},
    {"--plot", TOwn::Plot},     {"--size", TOwn::Size},    {"--scale", TOwn::Param, 6},  {"--left", TOwn::Param, 4},
    {"--right", TOwn::Param, 5}, {"--step", TOwn::Param, 3}, {"--a", TOwn::Param, 0},      {"--b", TOwn::Param, 1},
    {"--c", TOwn::Param, 2},    {"--a3", TOwn::Param, 7},  {"--a4", TOwn::Param, 8},
};

const TOwnOption* OwnOption(std::string_view name) {
  for (const TOwnOption& o : kOwnOptions)
    if (o.name == name) return &o;
  return nullptr;
}

// The option of each edit, and the order in which the panel's buttons read
// them: "масштаб", the bounds, the step, the coefficients.
constexpr std::string_view kEditOption[] = {"--a", "--b", "--c", "--step", "--left", "--right", "--scale", "--a3", "--a4"};
constexpr int kReadOrder[] = {6, 4, 5, 3, 0, 1, 2, 7, 8};

// An argument that is an option, not a value: a dash and more, but not a
// negative number.
bool IsOptionLike(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-') return false;
  return !((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.');
}

bool ReadSide(std::string_view text, int& v) {
  if (text.empty() || text.size() > 5) return false;
  int n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + (ch - '0');
  }
  if (n < 1 || n > kMaxExportSide) return false;
  v = n;
  return true;
}

bool ReadSize(std::string_view text, int& w, int& h) {
  const auto x = text.find('x');
  return x != std::string_view::npos && ReadSide(text.substr(0, x), w) && ReadSide(text.substr(x + 1), h);
}

TCommandLine Refuse(TCommandLine line, std::string error) {
  line.action = TCommandLine::UsageError;
  line.error = std::move(error);
  return line;
}

std::string Hex(unsigned v, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (int d = digits - 1; d >= 0; --d) out += kDigits[(v >> (4 * d)) & 0xF];
  return out;
}

// The characters of a text as the messages show them: control characters
// and bytes that are no UTF-8 escaped.
std::vector<std::string> ShownChars(std::string_view text) {
  std::vector<std::string> chars;
  const std::string s(text);
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = 0;
    const std::size_t n = DecodeUtf8(s, i, c);
    if (n == 0) {
      chars.push_back("\\x" + Hex(static_cast<unsigned char>(s[i]), 2));
      ++i;
      continue;
    }
    if (c == '\n') chars.emplace_back("\\n");
    else if (c == '\t') chars.emplace_back("\\t");
    else if (c == '\r') chars.emplace_back("\\r");
    else if (c < 0x20 || c == 0x7F) chars.push_back("\\x" + Hex(c, 2));
    // C1 controls and the line and paragraph separators break lines too.
    else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) chars.push_back("\\u" + Hex(c, 4));
    else chars.push_back(s.substr(i, n));
    i += n;
  }
  return chars;
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (const std::string& c : ShownChars(text)) out += c;
  return out;
}

// A text cut in the middle as the error box cuts it, and escaped.
std::string ShownText(std::string_view text) {
  const std::vector<std::string> chars = ShownChars(text);
  if (chars.size() <= kQuoteHead + kQuoteTail + 1) return Escaped(text);
  std::string out;
  for (std::size_t k = 0; k < kQuoteHead; ++k) out += chars[k];
  out += "\u2026";
  for (std::size_t k = chars.size() - kQuoteTail; k < chars.size(); ++k) out += chars[k];
  return out;
}

std::string ValueNeeded(std::string_view option, TOwn kind) {
  switch (kind) {
    case TOwn::Export: return "после --export нужно имя файла";
    case TOwn::Table: return "после --table нужно имя файла";
    case TOwn::Params: return "после --params нужно имя файла параметров";
    case TOwn::Plot: return "после --plot нужно grid или auto";
    case TOwn::Size: return "после --size нужен размер ШИРИНАxВЫСОТА";
    default: return "после " + std::string(option) + " нужно число";
  }
}

}  // namespace

std::string QuotedValue(std::string_view value) { return "«" + ShownText(value) + "»"; }

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  TCommandLine line;
  line.qtArgs.emplace_back(argc > 0 && argv[0] != nullptr ? argv[0] : "polyplot");
  bool help = false, version = false, exportAsked = false, plotGiven = false, sizeGiven = false;
  bool optionsEnded = false;
  bool tableAsked = false, keyPointsAsked = false;
  bool exportOnly = false;  // an option that means something only with --export
  std::string exportOnlyName;
  const auto onlyWithExport = [&](std::string_view name) {
    if (!exportOnly) exportOnlyName = std::string(name);
    exportOnly = true;
  };
  // A parameter means something with --export, --table or --key-points.
  bool paramGiven = false;
  std::string paramName;
  const auto param = [&](std::string_view name) {
    if (!paramGiven) paramName = std::string(name);
    paramGiven = true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    // One argument besides the options: a parameter file to open.
    if (optionsEnded || !IsOptionLike(arg)) {
      if (!line.openFile.empty() || arg.empty() || arg == "-")
        return Refuse(std::move(line), "лишний аргумент " + QuotedValue(arg));
      line.openFile = std::string(arg);
      continue;
    }
    // "--name=value" and "-name=value" as QCommandLineParser reads them.
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const bool inlineValue = eq != std::string_view::npos;
    // The option's value: after "=", or the next argument unless that is an
    // option itself.
    const auto value = [&](std::string& out) {
      if (inlineValue) {
        out = std::string(arg.substr(eq + 1));
        return true;
      }
      if (i + 1 >= argc || IsOptionLike(argv[i + 1])) return false;
      out = argv[++i];
      return true;
    };
    if (const TOwnOption* own = OwnOption(name)) {
      const bool takesValue = own->kind != TOwn::Help && own->kind != TOwn::Version && own->kind != TOwn::KeyPoints;
      if (!takesValue && inlineValue)
        return Refuse(std::move(line), "параметр " + std::string(name) + " не принимает значения");
      std::string text;
      switch (own->kind) {
        case TOwn::Help:
          help = true;
          break;
        case TOwn::Version:
          version = true;
          break;
        case TOwn::Export:
          if (exportAsked) return Refuse(std::move(line), "параметр --export задан дважды");
          if (!value(line.request.file) || line.request.file.empty())
            return Refuse(std::move(line), ValueNeeded(name, own->kind));
          exportAsked = true;
          break;
        case TOwn::Table:
          if (tableAsked) return Refuse(std::move(line), "параметр --table задан дважды");
          if (!value(line.tableFile) || line.tableFile.empty())
            return Refuse(std::move(line), ValueNeeded(name, own->kind));
          tableAsked = true;
          break;
        case TOwn::KeyPoints:
          keyPointsAsked = true;
          break;
        case TOwn::Params:
          if (!line.request.paramsFile.empty()) return Refuse(std::move(line), "параметр --params задан дважды");
          if (!value(line.request.paramsFile) || line.request.paramsFile.empty())
            return Refuse(std::move(line), ValueNeeded(name, own->kind));
          break;
        case TOwn::Plot:
          if (plotGiven) return Refuse(std::move(line), "параметр --plot задан дважды");
          if (!value(text)) return Refuse(std::move(line), ValueNeeded(name, own->kind));
          if (text != "grid" && text != "auto")
            return Refuse(std::move(line), "--plot: нужно grid или auto, а не " + QuotedValue(text));
          line.request.grid = text == "grid";
          plotGiven = true;
          onlyWithExport(name);
          break;
        case TOwn::Size:
          if (sizeGiven) return Refuse(std::move(line), "параметр --size задан дважды");
          if (!value(text)) return Refuse(std::move(line), ValueNeeded(name, own->kind));
          if (!ReadSize(text, line.request.clientWidth, line.request.clientHeight))
            return Refuse(std::move(line), "--size: нужен размер ШИРИНАxВЫСОТА от 1x1 до " +
                                               std::to_string(kMaxExportSide) + "x" + std::to_string(kMaxExportSide) +
                                               ", а не " + QuotedValue(text));
          sizeGiven = true;
          onlyWithExport(name);
          break;
        case TOwn::Param:
          if (line.request.texts[own->edit])
            return Refuse(std::move(line), "параметр " + std::string(name) + " задан дважды");
          if (!value(text)) return Refuse(std::move(line), ValueNeeded(name, own->kind));
          line.request.texts[own->edit] = text;
          param(name);
          break;
      }
    } else if (const TQtOption* q = QtOption(name)) {
      if (!q->takesValue) {
        if (inlineValue) return Refuse(std::move(line), "параметр " + std::string(name) + " не принимает значения");
        line.qtArgs.emplace_back(arg);
        continue;
      }
      std::string text;
      if (!value(text) || (inlineValue && text.empty()))
        return Refuse(std::move(line), "после " + std::string(name) + " нужно значение");
      if (inlineValue && q->qtTakesEquals) {
        line.qtArgs.emplace_back(arg);
      } else {
        // Qt reads the value of the others only as the next argument.
        line.qtArgs.emplace_back(name);
        line.qtArgs.push_back(std::move(text));
      }
    } else {
      return Refuse(std::move(line), "неизвестный параметр " + QuotedValue(arg));
    }
  }
  if (help) {
    line.action = TCommandLine::Help;
  } else if (version) {
    line.action = TCommandLine::Version;
  } else if ((exportAsked || tableAsked || keyPointsAsked) && !line.openFile.empty()) {
    // The message first: the line is moved into the refusal.
    std::string error = "лишний аргумент " + QuotedValue(line.openFile) + " (файл параметров задаётся параметром --params)";
    return Refuse(std::move(line), std::move(error));
  } else if (!line.request.paramsFile.empty() && paramGiven) {
    return Refuse(std::move(line), "параметр --params не сочетается с " + paramName + ": файл задаёт все значения");
  } else if ((exportAsked ? 1 : 0) + (tableAsked ? 1 : 0) + (keyPointsAsked ? 1 : 0) > 1) {
    return Refuse(std::move(line), "параметры --export, --table и --key-points не сочетаются: задайте один из них");
  } else if (exportAsked) {
    if (!plotGiven) return Refuse(std::move(line), "с --export нужен --plot grid или --plot auto");
    line.action = TCommandLine::Export;
    if (!sizeGiven) {
      line.request.clientWidth = line.request.grid ? kGridClientWidth : kAutoClientWidth;
      line.request.clientHeight = line.request.grid ? kGridClientHeight : kAutoClientHeight;
    }
  } else if (exportOnly) {
    return Refuse(std::move(line), "параметр " + exportOnlyName + " действует только с --export");
  } else if (tableAsked || keyPointsAsked) {
    line.action = tableAsked ? TCommandLine::Table : TCommandLine::KeyPoints;
  } else if (paramGiven || !line.request.paramsFile.empty()) {
    return Refuse(std::move(line), "параметр " + (paramGiven ? paramName : std::string("--params")) +
                                       " действует только с --export, --table или --key-points");
  }
  return line;
}

namespace {

// What the panel says in the words of its window, and what the command line
// says instead.
struct TRewording {
  std::string_view panel, commandLine;
};
constexpr TRewording kRewordings[] = {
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
     "Слишком много точек графика (больше 10000000). Увеличьте шаг (--step) или сузьте границы (--left, --right)."},
};

constexpr std::string_view kNotInteger = "' is not a valid integer value.";
constexpr std::string_view kNotReal = "' is not a valid floating point value.";

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

std::string CommandLineWords(const std::string& report, const TExportRequest& request) {
  for (const TRewording& r : kRewordings)
    if (report == r.panel) return std::string(r.commandLine);
  std::string words = report;
  // A refused entry: the option whose text the panel refused, by the order
  // in which its buttons read the entries (the first refusal ends them).
  const bool integer = EndsWith(report, kNotInteger), real = EndsWith(report, kNotReal);
  if (!report.empty() && report[0] == '\'' && (integer || real)) {
    const std::string refused = report.substr(1, report.size() - 1 - (integer ? kNotInteger : kNotReal).size());
    for (const int edit : kReadOrder) {
      if ((edit == 6) != integer || !request.texts[edit] || *request.texts[edit] != refused) continue;
      words = std::string(kEditOption[edit]) + ": " + report;
      break;
    }
  }
  // The quoted text, from the first quote to the last of its kind, as the
  // box cuts it; control characters anywhere escaped.
  constexpr std::string_view kOpen[] = {"'", "«"}, kClose[] = {"'", "»"};
  const std::size_t plain = words.find(kOpen[0]), guillemet = words.find(kOpen[1]);
  const int kind = guillemet < plain ? 1 : 0;
  const std::size_t open = std::min(plain, guillemet);
  const std::size_t close = words.rfind(kClose[kind]);
  if (open == std::string::npos || close == std::string::npos || close < open + kOpen[kind].size())
    return Escaped(words);
  const std::size_t from = open + kOpen[kind].size();
  const std::string_view all = words;
  return Escaped(all.substr(0, from)) + ShownText(all.substr(from, close - from)) + Escaped(all.substr(close));
}

std::string UsageText(const std::string& program) {
  const std::string pad(program.size(), ' ');
  return "Использование: " + program + " [ПАРАМЕТР_Qt...] [ФАЙЛ.polyplot]\n" +
         "          или: " + program + " --export ФАЙЛ.png --plot grid|auto [--size ШxВ] [--scale N]\n" +
         "               " + pad + " [--left X] [--right X] [--step H] [--a A] [--b B] [--c C]\n" +
         "               " + pad + " [--a3 A3] [--a4 A4]\n" +
         "          или: " + program + " --table ФАЙЛ.csv|- [ПАРАМЕТРЫ...]\n" +
         "          или: " + program + " --key-points [ПАРАМЕТРЫ...]\n" +
         "          или: " + program + " --help | --version\n";
}

std::string HelpText(const std::string& program) {
  return UsageText(program) +
         "\n"
         "Рисует график многочлена y = a4·x⁴ + a3·x³ + a·x² + b·x + c в двух окнах:\n"
         "вариант1 на сетке и вариант2, растянутый по окну. ФАЙЛ.polyplot (файл\n"
         "параметров, «файл → сохранить параметры…») открывается при запуске.\n"
         "\n"
         "  --help               показать эту справку и выйти\n"
         "  --version            показать версию и выйти\n"
         "  --export ФАЙЛ.png    нарисовать график без окна и записать его в ФАЙЛ (PNG)\n"
         "  --plot grid|auto     какой график: grid — вариант1, auto — вариант2\n"
         "  --size ШxВ           размер рабочей области окна в пикселях\n"
         "                       (по умолчанию grid 498x711, auto 505x385)\n"
         "  --scale N            масштаб, пикселей на единицу (16)\n"
         "  --left X             левая граница аргумента (-4)\n"
         "  --right X            правая граница аргумента (4)\n"
         "  --step H             шаг аргумента (0.001)\n"
         "  --a A, --b B, --c C  коэффициенты при x², при x и свободный член (1)\n"
         "  --a3 A3, --a4 A4     коэффициенты при x³ и при x⁴ (0)\n"
         "  --table ФАЙЛ.csv     записать таблицу значений (n,x,y: номер точки, аргумент\n"
         "                       и значение, как их вычисляют графики) в ФАЙЛ; «-» — на\n"
         "                       стандартный вывод\n"
         "  --params ФАЙЛ        взять все значения из файла параметров (с --export,\n"
         "                       --table, --key-points; вместо --scale ... --a4)\n"
         "  --key-points         вывести ключевые точки многочлена на отрезке границ:\n"
         "                       root X КРАТНОСТЬ, minimum X Y, maximum X Y, inflection X Y,\n"
         "                       least X Y, greatest X Y, overflow ОТ ДО (по строке на точку)\n"
         "\n"
         "Числа таблицы и ключевых точек пишутся с точкой, 17 значащими цифрами: каждое\n"
         "читается обратно в то же число double (ключевые точки — ближайшее к точному\n"
         "значению). Таблица, в точке которой значение не вычисляется, обрывается на ней\n"
         "с сообщением графика (код выхода 1).\n"
         "\n"
         "Значение пишется следующим аргументом или после «=» (--scale=16); значение,\n"
         "которое начинается с «-» и не число, — только после «=» (--export=-a.png).\n"
         "Числа в командной строке пишутся с точкой (0.001) при любом языке системы;\n"
         "не заданные значения берутся из панели управления при запуске. Рисунок тот же,\n"
         "что показало бы окно той же рабочей области, пиксель в пиксель.\n"
         "\n"
         "В окнах графиков правая кнопка мыши или клавиша меню открывает меню:\n"
         "«Копировать рисунок» (Ctrl+C), «Сохранить рисунок…» (Ctrl+S, PNG),\n"
         "«Печать…» (Ctrl+P, также в файл PDF).\n"
         "\n"
         "Стандартные параметры Qt (-platform, -display, -style, -stylesheet, -geometry,\n"
         "-qwindowgeometry, -reverse, -session, -name, -title, ...) передаются Qt;\n"
         "их значение тоже можно написать после «=» (-platform=offscreen).\n"
         "\n"
         "Код выхода: 0 — успешно; 1 — параметры отвергнуты, график не нарисован или\n"
         "файл не записан (ФАЙЛ не тронут); 2 — ошибка в командной строке.\n";
}

std::string VersionText() { return std::string("polyplot ") + POLYPLOT_VERSION + "\n"; }
