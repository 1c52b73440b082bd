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

// What Qt reported where no platform plug-in started, for the program's
// own words.
struct TStartFailure {
  std::string program;    // as started (argv[0])
  std::string platforms;  // the user's QT_QPA_PLATFORM or -platform; empty: the program's list
  std::string display;    // $DISPLAY, or -display
  std::string wayland;    // $WAYLAND_DISPLAY
  std::vector<std::string> tried;      // the entries Qt tried and passed over, in lower case
  std::vector<std::string> missing;    // those of them not installed
  std::vector<std::string> installed;  // Qt's platform plug-ins, sorted; empty where it stopped sooner
  std::string stopped;  // a plug-in that stopped Qt itself, and its first line
  std::string message;
};

// The program's identity and words at its start, given to the layer.
struct TStartTexts {
  std::string desktopId;      // the desktop entry's id, also the Wayland app id
  std::string qtTranslation;  // Qt's own texts, as "qtbase_ru"
  // The line said on stderr (after "program: ") where no window can open;
  // without it Qt's own message and abort.
  std::function<std::string(const TStartFailure&)> noWindow;
  std::string noThread;  // where the system refuses a thread
};

class TApplication : public TObject {
 public:
  // Sets the floating-point environment, reads the decimal separator and the
  // title, and starts the window system: the platform the user set, else X11
  // where an X server answers, else native Wayland (Qt's choice from a
  // list). Fails with StartTexts.noThread (and returns false) where the
  // system leaves no room for the threads Qt starts (its D-Bus connection
  // among them), which Qt would wait for without end; a platform that Qt
  // cannot start up to the main form's first show ends the program with
  // StartTexts.noWindow's message and exit status 1, never Qt's abort.
  bool Initialize(int& argc, char** argv);

  // Creates a form, stores it in `ref`, then runs its creation handler. The
  // first form created is the main form.
  template <class T>
  void CreateForm(T*& ref) {
    ref = new T();
    Register(ref);
    ref->DoCreate();
  }

  // Reads the icon of every window from these image files (sizes of one
  // picture) on a thread of its own while the forms are made; the windows
  // have it from the main form's first show on. A program that starts this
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
  TStartTexts StartTexts;  // set before Initialize
  // Set before Initialize where the program only draws pictures to write
  // (an export): Qt then loads no plug-in but its platform's (the PNG
  // writer is its own) and no translation of its texts, which nothing
  // shows.
  bool PicturesOnly = false;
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
