#pragma once
// The program's command line: its own options (--help, --version, --export
// and the parameters of an export), and Qt's standard options, which are
// passed on to Qt untouched. Plain code: nothing here opens a window.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What an export draws. The texts are the control panel's entries, with "."
// as the decimal separator; an entry not given keeps its initial text.
struct TExportRequest {
  std::string file;
  bool grid = true;  // вариант1; false: вариант2
  int clientWidth = 0, clientHeight = 0;  // 0: the window's size at start
  // By the panel's edits: Edit1 а, Edit2 b, Edit3 c, Edit4 the step, Edit5
  // the left bound, Edit6 the right one, Edit7 the scale, Edit8 а3, Edit9 а4.
  std::array<std::optional<std::string>, 9> texts;
  // --params: a parameter file gives every stored value instead.
  std::string paramsFile;
};

struct TCommandLine {
  enum TAction { Run, Help, Version, Export, Table, KeyPoints, UsageError };
  TAction action = Run;
  std::string error;  // the one line of a usage error
  // The export's request; the texts in it are those of --table and
  // --key-points too.
  TExportRequest request;
  std::string tableFile;  // --table
  std::string openFile;   // a parameter file to open at the start
  std::vector<std::string> qtArgs;  // argv[0] first, then Qt's options as Qt reads them
};

// Read as strictly as Qt's QCommandLineParser reads (long options, a value
// after the option or after "=", "--" ends the options), and stricter in one
// thing: a value never is the next option. A value that starts with "-" is
// taken only when it is "-" or a number ("-4", "-.5"); any other is given
// after "=" (--export=-x.png). Qt's options are taken in every form Qt takes
// (one dash or two, the value after it or after "=") and handed on in a form
// Qt itself reads: "-platform=offscreen" becomes "-platform" "offscreen".
TCommandLine ParseCommandLine(int argc, const char* const* argv);

// A value as the command line's messages quote it: in «», control characters
// escaped (\n, \t, \x1b; a byte that is no UTF-8 as \xNN), and of a value of
// more than about 80 characters its first kQuoteHead and last kQuoteTail
// characters around "…", as the error box quotes a refused text.
inline constexpr std::size_t kQuoteHead = 60;
inline constexpr std::size_t kQuoteTail = 20;
std::string QuotedValue(std::string_view value);

// A report of the control panel, relayed by the export, as one line of the
// command line: the options named where the panel names its entries and
// buttons, the text it quotes cut and escaped as QuotedValue does.
std::string CommandLineWords(const std::string& report, const TExportRequest& request);

// The short usage (for a usage error) and the whole help, naming the program
// as it was started.
std::string UsageText(const std::string& program);
std::string HelpText(const std::string& program);
std::string VersionText();

// The client sizes of the plot windows at start.
inline constexpr int kGridClientWidth = 498, kGridClientHeight = 711;
inline constexpr int kAutoClientWidth = 505, kAutoClientHeight = 385;
// The largest client side an export draws.
inline constexpr int kMaxExportSide = 16384;
