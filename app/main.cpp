// Start-up: the command line first (help, version and an export need no
// window), then the application object (floating-point environment, decimal
// separator, title), the four windows in their order, and the message loop
// until the control panel closes.
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Export.h"
#include "app/Numbers.h"
#include "app/Start.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Reports.h"
#include "ui/LayerTexts.h"
#include "ui/MainUnit.h"
#include "ui/ProgramForms.h"

namespace {

QtMessageHandler qtMessages = nullptr;

// Without a session (cron, su, a root shell) Qt makes its own runtime folder
// (/tmp/runtime-USER, mode 0700, checked as for XDG_RUNTIME_DIR) and says so
// on every run; that is no news. Its other warnings, about that folder too,
// go on as they were.
void QuietRuntimeFolder(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  qtMessages(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  qtMessages = qInstallMessageHandler(QuietRuntimeFolder);
  // The layer starts Qt in the program's name and words, the export too.
  Application->StartTexts = ProgramStartTexts();
  GiveLayerTexts();
  const TCommandLine line = ParseCommandLine(argc, argv);
  const std::string program = line.qtArgs.front();
  switch (line.action) {
    case TCommandLine::Help:
      std::fputs(HelpText(program).c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case TCommandLine::Version:
      std::fputs(VersionText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case TCommandLine::UsageError:
      std::fprintf(stderr, "%s: %s\n%s", program.c_str(), line.error.c_str(), UsageText(program).c_str());
      return 2;
    case TCommandLine::Export:
      // Ended by a signal as any command is, but never with a half-written
      // file left beside its target.
      DiscardFileOnEndingSignals();
      return RunExport(line.request, argv[0]);
    case TCommandLine::Table:
      DiscardFileOnEndingSignals();
      return RunTable(line, argv[0]);
    case TCommandLine::KeyPoints:
      return RunKeyPoints(line, argv[0]);
    case TCommandLine::Run:
      break;
  }
  // What is left are Qt's own options, in the forms Qt reads; Qt keeps argv.
  static std::vector<char*> qtArgv;
  for (const std::string& arg : line.qtArgs) qtArgv.push_back(const_cast<char*>(arg.c_str()));
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(line.qtArgs.size());
  if (!Application->Initialize(qtArgc, qtArgv.data())) return 1;
  // Every window, and the window manager's task list, shows the program's
  // icon. Up to 64 px: every window carries each size to the window manager,
  // which converts them at every map (fluxbox: milliseconds for a 256 px
  // one); desktops that show larger icons take them from the icon theme by
  // the desktop entry.
  Application->ReadAhead({":/polyplot/icon-16.png", ":/polyplot/icon-32.png", ":/polyplot/icon-64.png"});
  int code = 0;
  try {
    CreateProgramForms();
  } catch (const std::exception& error) {
    // A window that cannot be built leaves nothing to run.
    std::fprintf(stderr, "polyplot: %s\n", error.what());
    Application->FinishReadingAhead();
    return 1;
  }
  // A parameter file named on the command line (a file manager's open):
  // past the title stage with its values stored; one that is refused
  // changes nothing and says why, on stderr and in a box.
  if (!line.openFile.empty()) {
    std::string reason;
    if (!OpenParamFileAtStart(line.openFile, reason)) {
      const std::string message = "Параметры не открыты из файла " + QuotedValue(line.openFile) + ": " + reason;
      std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
      ReportWhenRunning(message);
    }
  }
  code = Application->Run();
  DestroyProgramForms();
  return code;
}
