// The application object, the dispatcher of handlers and the default error
// report.
#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>

#include "model/Errors.h"
#include "model/NumericText.h"
#include "platform/Application.h"
#include "platform/PlatformPrivate.h"

namespace {

TApplication theApplication;
// Lives until the process ends: Qt keeps a reference to the argument count,
// and tearing the application down among the static destructors is unsafe.
QApplication* qtApp = nullptr;
int qtArgc = 0;
TReportSink reportSink;

void ReadDecimalSeparator() {
  SetDecimalSeparatorFromSetting(QLocale::system().decimalPoint().toStdString());
}

// Notices of changed regional settings.
class LocaleWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == qApp && e->type() == QEvent::LocaleChange) {
      // Qt keeps the system locale it read at start; read the settings anew
      // the way it does (LC_ALL, then LC_NUMERIC, then LANG).
      QString name;
      for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (name = QString::fromLocal8Bit(qgetenv(var)); !name.isEmpty()) break;
      const QLocale user = name.isEmpty() || name == QLatin1String("POSIX")
                               ? QLocale::c()
                               : QLocale(name.section(QLatin1Char('.'), 0, 0));
      QLocale::setDefault(user);
      SetDecimalSeparatorFromSetting(user.decimalPoint().toStdString());
    }
    return QObject::eventFilter(watched, e);
  }
};

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

// Whether an X server answers at $DISPLAY (asked without linking libxcb).
bool XServerAnswers() {
  void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return true;  // let the platform plugin say what is wrong
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(dlsym(lib, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "xcb_disconnect"));
  bool ok = true;
  if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
    void* c = connect(nullptr, nullptr);
    ok = c != nullptr && hasError(c) == 0;
    if (c != nullptr) disconnect(c);
  }
  dlclose(lib);
  return ok;
}

bool WaylandPluginPresent() {
  const QDir dir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
  return !dir.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

// Why no window can be opened here, or empty when one can.
std::string DisplayProblem() {
  const std::string platform = Env("QT_QPA_PLATFORM");
  const std::string display = Env("DISPLAY");
  const std::string wayland = Env("WAYLAND_DISPLAY");
  const bool wantsXcb = platform.rfind("xcb", 0) == 0;
  if (!platform.empty() && !wantsXcb) return {};
  if (display.empty()) {
    if (!wantsXcb && !wayland.empty() && WaylandPluginPresent()) return {};
    return "no display is available (DISPLAY is not set)";
  }
  if (!XServerAnswers()) return "the X display '" + display + "' cannot be opened";
  return {};
}

std::string MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Неизвестная ошибка";
  }
}

void ReportMessage(const std::string& message) {
  const std::string caption = Application != nullptr ? Application->Title : std::string();
  const std::string text = ReportText(message);
  if (reportSink) {
    reportSink(caption, text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void ClearFailures() {
  if (Application == nullptr) return;
  for (TForm* f : Application->Forms()) {
    f->impl()->hasFailure = false;
    f->impl()->lastFailure.clear();
  }
}

bool IsForm(TForm* form) {
  if (form == nullptr || Application == nullptr) return false;
  for (TForm* f : Application->Forms())
    if (f == form) return true;
  return false;
}

}  // namespace

TApplication* Application = &theApplication;

bool TApplication::Initialize(int& argc, char** argv) {
  SetupFloatingPoint();
  ReadDecimalSeparator();
  Title = AppTitleFromPath(argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "");
  if (qtApp != nullptr) return true;
  const std::string problem = DisplayProblem();
  if (!problem.empty()) {
    std::fprintf(stderr,
                 "%s: cannot open a window: %s.\n"
                 "Run it on a desktop session, or under a virtual X server:\n"
                 "  xvfb-run -s '-screen 0 1280x1024x24' build/polyplot\n",
                 argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "polyplot",
                 problem.c_str());
    return false;
  }
  qtArgc = argc;
  qtApp = new QApplication(qtArgc, argv);
  argc = qtArgc;
  // Qt sets the C locale from the environment; the model does not use it,
  // and the arithmetic settings must still hold.
  SetupFloatingPoint();
  ReadDecimalSeparator();
  QApplication::setQuitOnLastWindowClosed(false);
  qtApp->installEventFilter(new LocaleWatcher(qtApp));
  return true;
}

int TApplication::Run() {
  if (MainForm() == nullptr) return 0;
  MainForm()->Show();
  return QApplication::exec();
}

void TApplication::ProcessMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) {
    TForm* f = forms_.back();
    forms_.pop_back();
    delete f;
  }
}

void TApplication::Register(TForm* form) { forms_.push_back(form); }

void ReportError(const std::exception& error) {
  if (const auto* e = dynamic_cast<const Exception*>(&error)) ReportMessage(e->Message);
  else ReportMessage(error.what());
}

void SetReportSink(TReportSink sink) { reportSink = std::move(sink); }

void Dispatch(THandlerKind kind, TForm* form, const TNotifyEvent& handler, TObject* sender) {
  if (!handler) return;
  const bool command = kind == THandlerKind::Click || kind == THandlerKind::Menu;
  // The parameters change only through commands: a failure may differ now.
  if (command) ClearFailures();
  TForm* outerDrawn = gLastDrawnForm;
  if (command) gLastDrawnForm = nullptr;
  std::exception_ptr failure;
  try {
    handler(sender);
  } catch (...) {
    failure = std::current_exception();
  }
  TForm* drawn = gLastDrawnForm;
  if (command) gLastDrawnForm = drawn != nullptr ? drawn : outerDrawn;

  if (!failure) {
    if (kind == THandlerKind::Paint && IsForm(form)) {
      form->impl()->hasFailure = false;
      form->impl()->lastFailure.clear();
    }
    return;
  }
  const std::string message = MessageOf(failure);
  if (kind == THandlerKind::Paint || kind == THandlerKind::Resize) {
    if (IsForm(form)) {
      TForm::Impl* d = form->impl();
      if (d->hasFailure && d->lastFailure == message) return;  // already reported
      d->hasFailure = true;
      d->lastFailure = message;
    }
    // After the paint or resize has returned, not in the middle of it.
    QTimer::singleShot(0, qApp, [message] { ReportMessage(message); });
    return;
  }
  if (command && IsForm(drawn)) {
    // The paint that follows on that window would fail the same way.
    drawn->impl()->hasFailure = true;
    drawn->impl()->lastFailure = message;
  }
  ReportMessage(message);
}
