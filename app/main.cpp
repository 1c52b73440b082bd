// Start-up: the application object first (floating-point environment,
// decimal separator, title), then the four windows in their order, then the
// message loop until the control panel closes.
#include <QGuiApplication>
#include <QIcon>
#include <cstdio>
#include <exception>

#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

int main(int argc, char** argv) {
  if (!Application->Initialize(argc, argv)) return 1;
  // Every window, and the window manager's task list, shows the program's icon.
  QIcon icon;
  icon.addFile(QStringLiteral(":/polyplot/icon-64.png"));
  icon.addFile(QStringLiteral(":/polyplot/icon-256.png"));
  QGuiApplication::setWindowIcon(icon);
  int code = 0;
  try {
    // The control panel comes first: it is the main window.
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
  } catch (const std::exception& error) {
    // A window that cannot be built leaves nothing to run.
    std::fprintf(stderr, "polyplot: %s\n", error.what());
    return 1;
  }
  code = Application->Run();
  Application->DestroyForms();
  return code;
}
