// The application object: start-up (the window system Qt's from a list, a
// failure said in the program's words), the forms and the message loop.
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTranslator>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "model/Errors.h"
#include "model/NumericText.h"
#include "platform/Accessibility.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/FormImpl.h"
#include "platform/QtBridge.h"

namespace {

TApplication theApplication;
// Lives until the process ends: Qt keeps a reference to the argument count,
// and tearing the application down among the static destructors is unsafe.
QApplication* qtApp = nullptr;
int qtArgc = 0;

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

// X11 first (XWayland in a Wayland session), since the windows place
// themselves there; Qt's X11 plug-in declines where no X server answers, and
// Qt takes the next.
constexpr char kPlatforms[] = "xcb;wayland";

// Qt ends with a fatal message (and an abort) where no platform plug-in
// starts; up to the main form's first show the program says it in its own
// words (what Qt reported on the way, gathered here), with exit status 1.
TStartFailure gFailure;
std::function<std::string(const TStartFailure&)> gNoWindow;
QtMessageHandler gQtHandler = nullptr;

bool gThreadRefused = false;

// "... plugin \"NAME\" ...": NAME.
std::string Quoted(const QString& message) {
  return message.section(QLatin1Char('"'), 1, 1).toLower().toStdString();
}

void StartUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool plugins = qstrcmp(context.category, "qt.qpa.plugin") == 0;
  if (type != QtFatalMsg) {
    // A thread refused at the start: the program says so in its own words.
    if (message.startsWith(QLatin1String("QThread::start:"))) {
      gThreadRefused = true;
      return;
    }
    // A platform of the list that did not start: Qt tries the next, and
    // the program's message names it where none starts.
    if (plugins && message.startsWith(QLatin1String("Could not find the Qt platform plugin"))) {
      gFailure.missing.push_back(Quoted(message));
      gFailure.tried.push_back(Quoted(message));
      return;
    }
    if (plugins && message.startsWith(QLatin1String("Could not load the Qt platform plugin"))) {
      gFailure.tried.push_back(Quoted(message));
      return;
    }
    // The X11 and Wayland plug-ins' own words for a display that does not
    // answer, of no news where the next one starts.
    if (qstrcmp(context.category, "qt.qpa.xcb") == 0 && message.startsWith(QLatin1String("could not connect to display")))
      return;
    if (message.startsWith(QLatin1String("Failed to create wl_display"))) return;
    if (gQtHandler != nullptr) gQtHandler(type, context, message);
    return;
  }
  if (!gNoWindow) {
    // No words given: Qt's own, and its abort.
    if (gQtHandler != nullptr) gQtHandler(type, context, message);
    return;
  }
  if (message.startsWith(QLatin1String("This application failed to start"))) {
    // "Available platform plugins are: a, b, c."
    const QString list = message.section(QLatin1String("are: "), 1).section(QLatin1Char('.'), 0, 0);
    for (const QString& key : list.split(QLatin1String(", "), Qt::SkipEmptyParts))
      gFailure.installed.push_back(key.trimmed().toLower().toStdString());
    std::sort(gFailure.installed.begin(), gFailure.installed.end());
  } else {
    // A plug-in that stopped Qt itself: the first of the list not tried
    // before it.
    const QStringList names =
        QString::fromStdString(gFailure.platforms.empty() ? kPlatforms : gFailure.platforms).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& n : names) {
      const std::string key = n.section(QLatin1Char(':'), 0, 0).trimmed().toLower().toStdString();
      if (std::find(gFailure.tried.begin(), gFailure.tried.end(), key) == gFailure.tried.end()) {
        gFailure.stopped = key;
        break;
      }
    }
    gFailure.message = message.section(QLatin1Char('\n'), 0, 0).trimmed().toStdString();
  }
  const std::string text = gNoWindow(gFailure);
  std::fprintf(stderr, "%s: %s\n", gFailure.program.c_str(), text.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

bool gStartingUp = false;

void EndStartUp() {
  if (!gStartingUp) return;
  gStartingUp = false;
  qInstallMessageHandler(gQtHandler);
}

// Fontconfig's own start (its files and caches: several milliseconds), which
// Qt's font database asks for at the first font. It starts once, whichever
// thread asks first; found in the process (Qt's font database is
// fontconfig's where Qt was built with it), it needs no header of its own.
void StartFontConfig() {
  using TInit = int (*)();
  if (const auto init = reinterpret_cast<TInit>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
}

// The window icon's pictures, being read ahead.
std::future<std::vector<QImage>>& IconAhead() {
  static std::future<std::vector<QImage>> icon;
  return icon;
}

std::vector<QImage> ReadImages(const std::vector<std::string>& files) {
  std::vector<QImage> images;
  for (const std::string& file : files) {
    QImage image(QString::fromStdString(file));
    if (!image.isNull()) images.push_back(std::move(image));
  }
  return images;
}

void ApplyIcon(const std::vector<QImage>& images) {
  QIcon icon;
  for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
  QGuiApplication::setWindowIcon(icon);
}

// The signals that ask the program to end (a logout's SIGTERM, Ctrl+C, a
// closed terminal) reach the interface thread through a pipe: the handler
// only writes to it.
int gSignalPipe[2] = {-1, -1};

void SignalArrived(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

// Whether the system gives the program one more thread now.
bool RoomForAThread() {
  pthread_t probe;
  if (pthread_create(&probe, nullptr, [](void*) -> void* { return nullptr; }, nullptr) != 0) return false;
  pthread_join(probe, nullptr);
  return true;
}

// As the control panel's close does.
void EndAsClosed() {
  if (TForm* main = Application->MainForm()) main->Close();
  else QCoreApplication::exit(0);
}

void EndWhenAsked() {
  static bool watching = false;
  if (watching || pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // else the default actions hold
  watching = true;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, qtApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    unsigned char bytes[64];
    while (read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    // A dialog that a running handler waits on is answered as cancelled,
    // so the handler finishes; the program ends once it has.
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    AfterHandlers(EndAsClosed);
  });
  struct sigaction action {};
  action.sa_handler = SignalArrived;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction before {};
    sigaction(signal, &action, &before);
    // One the program was started to ignore (nohup) stays ignored.
    if (before.sa_handler == SIG_IGN) sigaction(signal, &before, nullptr);
  }
}

// Under a limit on the address space, each thread's own malloc arena
// would reserve 64 MB of it up front, what the windows then miss: the
// threads share one arena instead.
void OneArenaUnderAddressLimit() {
  rlimit r{};
  if (getrlimit(RLIMIT_AS, &r) == 0 && r.rlim_cur != RLIM_INFINITY) mallopt(M_ARENA_MAX, 1);
}

}  // namespace

TApplication* Application = &theApplication;

bool TApplication::Initialize(int& argc, char** argv) {
  OneArenaUnderAddressLimit();
  SetupFloatingPoint();
  ReadDecimalSeparator();
  const std::string program = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "polyplot";
  Title = TitleFromPath(argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "");
  SetReportCaption(Title);
  if (qtApp != nullptr) return true;
  // Fontconfig starts while Qt connects to the display; waited for on every
  // way out. Qt sets the locale from the environment as it starts: set here
  // first, so that fontconfig reads the numbers of its files in one locale
  // ("1.2" read half in C and half in ru_RU is "not a valid double").
  std::setlocale(LC_ALL, "");
  // A platform the user set is Qt's to take; else the program's list, not
  // handed down to what the program starts. Set before fontconfig starts and
  // taken back once it has ended (declared before it): the environment does
  // not change under a thread that reads it.
  const std::string qpa = Env("QT_QPA_PLATFORM");
  struct TPlatformList {
    bool set;
    ~TPlatformList() {
      if (set) unsetenv("QT_QPA_PLATFORM");
    }
  } const platformList{qpa.empty()};
  if (platformList.set) setenv("QT_QPA_PLATFORM", kPlatforms, 1);
  const std::future<void> fonts = ::ReadAhead(StartFontConfig);
  // Qt's -platform outranks QT_QPA_PLATFORM, and its -display $DISPLAY: read
  // for the message where no window opens.
  const TQtStartOptions options = ReadQtStartOptions(argc, argv);
  gFailure = {};
  gFailure.program = program;
  gFailure.platforms = !options.platform.empty() ? options.platform : qpa;
  gFailure.display = !options.display.empty() ? options.display : Env("DISPLAY");
  gFailure.wayland = Env("WAYLAND_DISPLAY");
  gNoWindow = StartTexts.noWindow;
  qtArgc = argc;
  gQtHandler = qInstallMessageHandler(StartUpMessages);
  gStartingUp = true;
  qtApp = new QApplication(qtArgc, argv);
  argc = qtArgc;
  // Qt's image writer loads every image plug-in to ask whether it writes
  // PNG better than Qt does.
  if (PicturesOnly) QCoreApplication::setLibraryPaths({});
  // The desktop entry's id: the Wayland app id, so the compositor pairs the
  // windows with the launcher and its icon.
  if (!StartTexts.desktopId.empty()) QGuiApplication::setDesktopFileName(QString::fromStdString(StartTexts.desktopId));
  // Qt's own texts in the program's language, whatever the locale.
  auto* translator = new QTranslator(qtApp);
  if (!PicturesOnly && !StartTexts.qtTranslation.empty() &&
      translator->load(QString::fromStdString(StartTexts.qtTranslation), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  // Qt sets the C locale from the environment; the model does not use it,
  // and the arithmetic settings must still hold.
  SetupFloatingPoint();
  ReadDecimalSeparator();
  QApplication::setQuitOnLastWindowClosed(false);
  qtApp->installEventFilter(new LocaleWatcher(qtApp));
  InstallAccessibleRoles();
  // Qt's raster painting and image conversion hand slices of a large job to
  // its global thread pool and wait for them; a pool thread that the system
  // refuses is not noticed, and the interface thread would wait for good. So
  // the pool gets one thread now, keeps it, and never asks for another.
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setExpiryTimeout(-1);
  pool->setMaxThreadCount(1);
  pool->start([] {});
  // Qt's D-Bus connection (the accessibility bridge on X11) starts a thread
  // of its own at the first window and waits for it without end where the
  // system refuses it: the room for one more thread is made sure of here.
  if (gThreadRefused || !RoomForAThread()) {
    if (!StartTexts.noThread.empty()) std::fprintf(stderr, "%s: %s\n", program.c_str(), StartTexts.noThread.c_str());
    return false;
  }
  return true;
}

void TApplication::ReadAhead(const std::vector<std::string>& iconFiles) {
  if (qtApp == nullptr) return;
  // Qt's image readers may run on any thread; pixmaps and the icon are the
  // interface thread's.
  IconAhead() = ::ReadAhead([iconFiles] { return ReadImages(iconFiles); });
  if (!IconAhead().valid()) ApplyIcon(ReadImages(iconFiles));
}

void TApplication::FinishReadingAhead() {
  if (IconAhead().valid()) ApplyIcon(IconAhead().get());
}

int TApplication::Run() {
  FinishReadingAhead();
  if (MainForm() == nullptr) {
    EndStartUp();
    return 0;
  }
  MainForm()->Show();
  // The first show has made the platform's windows: from here on a fatal
  // message is Qt's own business again.
  EndStartUp();
  EndWhenAsked();
  return QApplication::exec();
}

void TApplication::ProcessMessages() {
  // Until a round handles nothing: what a handler posts (a paint, a queued
  // report) runs in the next one. Nothing here waits.
  QEventLoop loop;
  do QCoreApplication::sendPostedEvents();
  while (loop.processEvents(QEventLoop::AllEvents));
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) {
    TForm* f = forms_.back();
    forms_.pop_back();
    delete f;
  }
}

void TApplication::Register(TForm* form) {
  forms_.push_back(form);
  gMainForm = forms_.front();
}

std::string TitleFromPath(const std::string& programPath) {
  QString name = QString::fromStdString(programPath);
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  name = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
  if (name.isEmpty()) return {};
  const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
  return (name.left(first) + name.mid(first).toLower()).toStdString();
}

TQtStartOptions ReadQtStartOptions(int argc, const char* const* argv) {
  TQtStartOptions options;
  if (argv == nullptr) return options;
  for (int i = 1; i + 1 < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr || argv[i + 1] == nullptr) continue;
    if (arg[0] == '-' && arg[1] == '-') ++arg;
    if (std::strcmp(arg, "-platform") == 0) {
      options.platform = argv[++i];
    } else if (std::strcmp(arg, "-display") == 0) {
      options.display = argv[++i];
    } else if (std::strcmp(arg, "-platformpluginpath") == 0 || std::strcmp(arg, "-platformtheme") == 0 ||
               std::strcmp(arg, "-plugin") == 0 || std::strcmp(arg, "-qwindowgeometry") == 0 ||
               std::strcmp(arg, "-qwindowtitle") == 0 || std::strcmp(arg, "-qwindowicon") == 0 ||
               std::strcmp(arg, "-style") == 0 || std::strcmp(arg, "-stylesheet") == 0 ||
               std::strcmp(arg, "-name") == 0 || std::strcmp(arg, "-title") == 0 ||
               std::strcmp(arg, "-geometry") == 0 || std::strcmp(arg, "-icon") == 0) {
      ++i;  // its value is not an option
    }
  }
  return options;
}
