#pragma once
// The application object and the default error report.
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
  // returns false) where no display can be opened.
  bool Initialize(int& argc, char** argv);

  // Creates a form, stores it in `ref`, then runs its creation handler. The
  // first form created is the main form.
  template <class T>
  void CreateForm(T*& ref) {
    ref = new T();
    Register(ref);
    ref->DoCreate();
  }

  // Shows the main form and runs the message loop until the main form closes.
  int Run();
  // Handles pending events (tests).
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

// What the program finds at start for choosing the window system.
struct TStartDisplays {
  bool platformSet = false;  // QT_QPA_PLATFORM set by the user
  std::string platform;
  std::string display;       // $DISPLAY
  bool xAnswers = false;     // an X server answers there
  std::string wayland;       // $WAYLAND_DISPLAY
  bool waylandPlugin = false;
};
struct TPlatformChoice {
  std::string platform;  // the Qt platform to use; empty: Qt's own choice
  std::string problem;   // why no window can be opened; empty when one can
};
// X11 whenever an X server answers (the windows place themselves there),
// else native Wayland; a platform the user set is always kept and refused
// only when none of its entries can open.
TPlatformChoice ChoosePlatform(const TStartDisplays& displays);
