// Start-up: the command line first (help, version and an export need no
// window), then the application object (floating-point environment, decimal
// separator, title), the four windows in their order, and the message loop
// until the control panel closes.
#include <cstdio>
#include <exception>
#include <string>

#include "app/CommandLine.h"
#include "app/Export.h"
#include "assets/TitlePicture.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "ui/ProgramForms.h"

int main(int argc, char** argv) {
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
      return RunExport(line.request, argv[0]);
    case TCommandLine::Run:
      break;
  }
  // The control panel's picture is read while Qt starts.
  TImage::Prepare(kTitlePicture, kTitlePictureSize);
  // What is left are Qt's own options: Qt gets them as given.
  if (!Application->Initialize(argc, argv)) return 1;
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
  code = Application->Run();
  DestroyProgramForms();
  return code;
}
