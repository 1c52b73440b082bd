#pragma once
// The application object and the default error report.
#include <functional>
#include <string>
#include <vector>

#include "platform/Forms.h"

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

// Shows an error's message (full stop rule) in a modal critical box captioned
// with the application title, and returns when the user closes it.
void ReportError(const std::exception& error);

// Where reports go instead of the box (tests): caption and text.
using TReportSink = std::function<void(const std::string& caption, const std::string& text)>;
void SetReportSink(TReportSink sink);

// Runs a handler of `form`'s window. What it throws goes to ReportError; a
// paint or resize failure is reported after the handler has returned, and the
// same failure of the same window only once until a pass of that window
// succeeds or a click or menu handler has run.
enum class THandlerKind { Click, Menu, Create, Paint, Resize };
void Dispatch(THandlerKind kind, TForm* form, const TNotifyEvent& handler, TObject* sender);
