#pragma once
// The application object: start-up, the choice of the window system, the
// forms it owns and the message loop.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/Reports.h"

class TApplication : public TObject {
 public:
  // Sets the floating-point environment, reads the decimal separator and the
  // title, and starts the window system. Fails with a clear message (and
  // returns false) where no display can be opened, or where the system
  // leaves no room for the threads Qt starts (its D-Bus connection among
  // them), which Qt would wait for without end; a platform that Qt cannot
  // start up to the main form's first show ends the program with its own
  // message and exit status 1, never Qt's abort.
  bool Initialize(int& argc, char** argv);

  // Creates a form, stores it in `ref`, then runs its creation handler. The
  // first form created is the main form.
  template <class T>
  void CreateForm(T*& ref) {
    ref = new T();
    Register(ref);
    ref->DoCreate();
  }

  // Reads what the forms and their first show need on threads of their own
  // while the forms are made: the machine's font list, and the icon of every
  // window from these image files (sizes of one picture), which the windows
  // have from the main form's first show on. A program that starts this
  // ends through Run or FinishReadingAhead: no reading outlives it.
  void ReadAhead(const std::vector<std::string>& iconFiles);
  // Waits for what is read ahead, and takes it; Run does it before the main
  // form's first show.
  void FinishReadingAhead();

  // Shows the main form and runs the message loop until the main form
  // closes; SIGTERM, SIGINT and SIGHUP close it too, once the handler that
  // runs has returned (a dialog it waits on answered as cancelled).
  int Run();
  // Handles events until none is pending, without waiting for more.
  void ProcessMessages();

  std::string Title;
  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front(); }
  const std::vector<TForm*>& Forms() const { return forms_; }
  // Destroys the forms in reverse order of creation.
  void DestroyForms();

 private:
  void Register(TForm* form);
  std::vector<TForm*> forms_;
};

extern TApplication* Application;

// The application title from the program file's path: the name without its
// directory, cut at its first ".", every letter after the first in lower
// case by the Unicode case mapping.
std::string TitleFromPath(const std::string& programPath);

// Qt's own options of the command line that decide where the windows open,
// read before Qt is made (Qt reads them again itself): `-platform NAME` and
// `-display NAME`, with one dash or two; the last of each counts.
struct TQtStartOptions {
  std::string platform;  // empty: not given
  std::string display;
};
TQtStartOptions ReadQtStartOptions(int argc, const char* const* argv);

// What the program finds at start for choosing the window system.
struct TStartDisplays {
  bool platformSet = false;  // QT_QPA_PLATFORM set by the user, or -platform
  std::string platform;
  std::string display;       // $DISPLAY, or -display
  bool xAnswers = false;     // an X server answers there
  std::string wayland;       // $WAYLAND_DISPLAY
  bool waylandPlugin = false;
  bool waylandAnswers = true;  // false: nothing accepts a connection there
  // The keys of the installed platform plugins, in lower case; empty where
  // they could not be listed (then every name is taken as installed).
  std::vector<std::string> plugins;
};
struct TPlatformChoice {
  std::string platform;  // the Qt platform to use; empty: Qt's own choice
  std::string problem;   // why no window can be opened; empty when one can
  bool notInstalled = false;  // the problem is a platform name, not a display
};
// X11 whenever an X server answers (the windows place themselves there),
// else native Wayland where a compositor answers; a platform the user set
// is always kept and refused only when none of its entries can open.
TPlatformChoice ChoosePlatform(const TStartDisplays& displays);

// The hint printed where no window can be opened: how to start the program
// as it was started (argv[0], quoted for a shell where it needs it).
std::string NoDisplayHint(const std::string& programPath, bool notInstalled);
