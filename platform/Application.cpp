// The application object, the dispatcher of handlers and the default error
// report.
#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <map>
#include <memory>

#include "model/Errors.h"
#include "model/FunctionModel.h"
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

// The parameters as bits: a failure may differ once any of them changed.
using TParamsKey = std::array<std::uint64_t, 9>;
TParamsKey ParamsKey() {
  const TPlotParams& p = PlotParams;
  return {static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.Scale)),
          std::bit_cast<std::uint64_t>(p.XLeft), std::bit_cast<std::uint64_t>(p.XRight),
          std::bit_cast<std::uint64_t>(p.XStep), std::bit_cast<std::uint64_t>(p.CoefA),
          std::bit_cast<std::uint64_t>(p.CoefB), std::bit_cast<std::uint64_t>(p.CoefC),
          std::bit_cast<std::uint64_t>(p.CoefA3), std::bit_cast<std::uint64_t>(p.CoefA4)};
}

// The failure last reported of each window, while no pass of that window
// has succeeded since.
struct TReported {
  std::string message;
  TParamsKey params;
};
std::map<const TForm*, TReported> reported;

// The box on the screen, and the reports that wait for it to close.
struct TReport {
  const TForm* form;
  std::string message;
};
bool boxOpen = false;
TReport shown;
std::deque<TReport> waiting;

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

// Puts a text into the widget it watches when that is first shown.
class DetailsFiller : public QObject {
 public:
  explicit DetailsFiller(QString text) : text_(std::move(text)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show && !text_.isEmpty()) {
      if (auto* edit = qobject_cast<QTextEdit*>(watched)) {
        // One line, scrolled sideways: wrapping millions of characters
        // without a blank costs minutes.
        edit->setLineWrapMode(QTextEdit::NoWrap);
        edit->setPlainText(text_);
      }
      text_.clear();
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  QString text_;
};

void ShowBox(const std::string& message) {
  const std::string caption = Application != nullptr ? Application->Title : std::string();
  const std::string text = ReportText(message);
  if (reportSink) {
    reportSink(caption, text);
    return;
  }
  const std::string quoted = BoxText(text);
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                  QString::fromStdString(quoted), QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  // The caption stays as the program's other texts give it, whatever Qt's
  // translation says.
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(QStringLiteral("OK"));
  // The whole text goes into the details once they are opened: laying out
  // millions of characters would hold the box back.
  DetailsFiller filler(QString::fromStdString(text));
  if (quoted != text) {
    box.setDetailedText(QStringLiteral(" "));
    if (auto* details = box.findChild<QTextEdit*>()) details->installEventFilter(&filler);
  }
  box.exec();
}

// One box at a time: a report raised while a box is open (from inside its
// modal loop) waits for it, and is dropped if it is what the box showed.
void ReportMessage(const TForm* form, const std::string& message) {
  if (boxOpen) {
    waiting.push_back({form, message});
    return;
  }
  TReport next{form, message};
  for (;;) {
    boxOpen = true;
    shown = next;
    ShowBox(next.message);
    boxOpen = false;
    bool found = false;
    while (!waiting.empty() && !found) {
      next = waiting.front();
      waiting.pop_front();
      found = !(next.form == shown.form && next.message == shown.message);
    }
    if (!found) return;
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
  Title = TitleFromPath(argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "");
  if (qtApp != nullptr) return true;
  TStartDisplays displays;
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  displays.platformSet = qpa != nullptr && *qpa != 0;
  displays.platform = displays.platformSet ? qpa : "";
  displays.display = Env("DISPLAY");
  displays.xAnswers = !displays.display.empty() && XServerAnswers();
  displays.wayland = Env("WAYLAND_DISPLAY");
  displays.waylandPlugin = WaylandPluginPresent();
  const TPlatformChoice choice = ChoosePlatform(displays);
  const std::string& problem = choice.problem;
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
  if (!choice.platform.empty()) setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
  qtApp = new QApplication(qtArgc, argv);
  if (!choice.platform.empty()) unsetenv("QT_QPA_PLATFORM");
  argc = qtArgc;
  // Every text of the program is Russian, so Qt's own are too, whatever
  // the locale.
  auto* translator = new QTranslator(qtApp);
  if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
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
  if (const auto* e = dynamic_cast<const Exception*>(&error)) ReportMessage(nullptr, e->Message);
  else ReportMessage(nullptr, error.what());
}

void SetReportSink(TReportSink sink) { reportSink = std::move(sink); }

void ForgetFailures(const TForm* form) { reported.erase(form); }

void Dispatch(THandlerKind kind, TForm* form, const TNotifyEvent& handler, TObject* sender) {
  if (!handler) return;
  const bool command = kind == THandlerKind::Click || kind == THandlerKind::Menu;
  const bool pass = kind == THandlerKind::Paint || kind == THandlerKind::Resize;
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
    if (pass) reported.erase(form);
    return;
  }
  const std::string message = MessageOf(failure);
  if (pass) {
    const auto it = reported.find(form);
    if (it != reported.end() && it->second.message == message && it->second.params == ParamsKey())
      return;  // reported already, and nothing has changed since
    reported[form] = {message, ParamsKey()};
    // After the paint or resize has returned, not in the middle of it.
    QTimer::singleShot(0, qApp, [form, message] { ReportMessage(form, message); });
    return;
  }
  // A command is the user asking: its failure is always reported. The paint
  // that follows on the window it drew on would fail the same way.
  if (command && IsForm(drawn)) reported[drawn] = {message, ParamsKey()};
  ReportMessage(command && IsForm(drawn) ? drawn : nullptr, message);
}

namespace {

// UTF-8 characters: a lead byte starts each.
bool IsLead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The byte where character `n` (0 based) starts, counting from `from`.
std::size_t Advance(const std::string& s, std::size_t from, std::size_t n) {
  std::size_t i = from;
  while (i < s.size() && n > 0) {
    ++i;
    while (i < s.size() && !IsLead(s[i])) ++i;
    --n;
  }
  return i;
}

std::size_t CountChars(const std::string& s, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i) n += IsLead(s[i]) ? 1 : 0;
  return n;
}

bool Answers(const std::string& name, const TStartDisplays& d) {
  if (name == "xcb") return d.xAnswers;
  if (name.rfind("wayland", 0) == 0) return d.waylandPlugin && !d.wayland.empty();
  return true;  // offscreen, vnc, eglfs...: Qt tells what is wrong, if anything
}

}  // namespace

std::string BoxText(const std::string& text) {
  // A refused text stands between the first and the last quote.
  const std::size_t open = text.find('\'');
  const std::size_t close = text.rfind('\'');
  if (open == std::string::npos || close <= open + 1) return text;
  const std::size_t chars = CountChars(text, open + 1, close);
  if (chars <= kBoxQuoteHead + kBoxQuoteTail + 1) return text;
  const std::size_t headEnd = Advance(text, open + 1, kBoxQuoteHead);
  const std::size_t tailStart = Advance(text, open + 1, chars - kBoxQuoteTail);
  return text.substr(0, headEnd) + "\u2026" + text.substr(tailStart);
}

std::string TitleFromPath(const std::string& programPath) {
  QString name = QString::fromStdString(programPath);
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  name = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
  if (name.isEmpty()) return {};
  const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
  return (name.left(first) + name.mid(first).toLower()).toStdString();
}

TPlatformChoice ChoosePlatform(const TStartDisplays& d) {
  TPlatformChoice choice;
  if (d.platformSet) {
    // The user's choice holds; refused only when none of its entries opens.
    const QStringList names = QString::fromStdString(d.platform).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& n : names)
      if (Answers(n.section(QLatin1Char(':'), 0, 0).trimmed().toStdString(), d)) return choice;
  } else if (d.xAnswers) {
    // The windows place themselves, which X11 (XWayland too) lets them do.
    choice.platform = "xcb";
    return choice;
  } else if (d.waylandPlugin && !d.wayland.empty()) {
    choice.platform = "wayland";
    return choice;
  }
  if (d.display.empty() && d.wayland.empty())
    choice.problem = "no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  else if (d.display.empty())
    choice.problem = "the Wayland display '" + d.wayland + "' cannot be used (Qt's Wayland platform is not installed)";
  else
    choice.problem = "the X display '" + d.display + "' cannot be opened";
  return choice;
}
