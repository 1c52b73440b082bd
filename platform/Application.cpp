// The application object: start-up (the window system chosen before Qt is
// made, so that a display that cannot be used gets the program's own
// message), the forms and the message loop.
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QPluginLoader>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTranslator>
#include <algorithm>
#include <cctype>
#include <cerrno>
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
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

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

bool XServerAnswers(const std::string& display) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  const bool ok = xcb_connection_has_error(c) == 0;
  xcb_disconnect(c);
  return ok;
}

// Whether a compositor accepts a connection at $WAYLAND_DISPLAY, found as
// libwayland finds it: an absolute path, else a name in $XDG_RUNTIME_DIR.
bool WaylandAnswers(const std::string& name) {
  if (!Env("WAYLAND_SOCKET").empty()) return true;  // a connection handed down
  const std::string path = !name.empty() && name[0] == '/' ? name : Env("XDG_RUNTIME_DIR") + "/" + name;
  if (path[0] != '/') return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;  // let the platform plugin say what is wrong
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// The folders Qt looks for platform plugins in.
QStringList PlatformPluginDirs(int argc, char** argv) {
  QStringList dirs;
  for (int i = 1; i + 1 < argc; ++i) {
    const char* arg = argv[i][0] == '-' && argv[i][1] == '-' ? argv[i] + 1 : argv[i];
    if (std::strcmp(arg, "-platformpluginpath") == 0) dirs << QString::fromLocal8Bit(argv[i + 1]);
  }
  dirs << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  QStringList roots = qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  roots << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  for (const QString& root : roots) dirs << root + QStringLiteral("/platforms");
  return dirs;
}

// The keys of the installed platform plugins (from their metadata; nothing
// is loaded), in lower case as Qt matches them; of the files matching
// `only` where given.
std::vector<std::string> PlatformPlugins(int argc, char** argv, const QString& only = {}) {
  std::vector<std::string> keys;
  for (const QString& path : PlatformPluginDirs(argc, argv)) {
    const QDir dir(path);
    const QStringList files = only.isEmpty() ? dir.entryList(QDir::Files) : dir.entryList({only}, QDir::Files);
    for (const QString& file : files) {
      const QJsonObject meta = QPluginLoader(dir.filePath(file)).metaData();
      if (!meta.value(QStringLiteral("IID")).toString().contains(QStringLiteral("QPlatformIntegrationFactoryInterface")))
        continue;
      for (const QJsonValue key : meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray())
        keys.push_back(key.toString().toLower().toStdString());
    }
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

bool WaylandPluginPresent(const std::vector<std::string>& plugins) {
  for (const std::string& key : plugins)
    if (key.rfind("wayland", 0) == 0) return true;
  return false;
}

// Qt ends with a fatal message (and an abort) where a platform plugin
// cannot start; up to the main form's first show that is the program's own
// "не удаётся открыть окно", with exit status 1.
std::string gProgram = "polyplot";
std::string gPlatform;
QtMessageHandler gQtHandler = nullptr;

bool gThreadRefused = false;

void StartUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    // A thread refused at the start: the program says so in its own words.
    if (message.startsWith(QLatin1String("QThread::start:"))) {
      gThreadRefused = true;
      return;
    }
    if (gQtHandler != nullptr) gQtHandler(type, context, message);
    return;
  }
  // Qt's own words for a plugin that did not start advise reinstalling; say
  // what happened instead.
  const std::string why = message.startsWith(QLatin1String("This application failed to start"))
                              ? std::string("ни один модуль платформы не запустился")
                              : message.section(QLatin1Char('\n'), 0, 0).trimmed().toStdString();
  std::fprintf(stderr, "%s: не удаётся открыть окно: платформа «%s» не запускается (%s).\n",
               gProgram.c_str(), gPlatform.c_str(), why.c_str());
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
  // way out.
  const std::future<void> fonts = ::ReadAhead(StartFontConfig);
  // Qt's -platform outranks QT_QPA_PLATFORM, and its -display $DISPLAY.
  const TQtStartOptions options = ReadQtStartOptions(argc, argv);
  TStartDisplays displays;
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  displays.platform = !options.platform.empty() ? options.platform : qpa != nullptr ? qpa : "";
  displays.platformSet = !displays.platform.empty();
  displays.display = !options.display.empty() ? options.display : Env("DISPLAY");
  displays.xAnswers = !displays.display.empty() && XServerAnswers(displays.display);
  displays.wayland = Env("WAYLAND_DISPLAY");
  // Where X answers and the user chose no platform, Qt's X11 plugin is all
  // the choice needs to find: Qt itself reads every plugin's metadata
  // again right after.
  if (!displays.platformSet && displays.xAnswers) displays.plugins = PlatformPlugins(argc, argv, QStringLiteral("*xcb*"));
  if (std::find(displays.plugins.begin(), displays.plugins.end(), "xcb") == displays.plugins.end())
    displays.plugins = PlatformPlugins(argc, argv);
  displays.waylandPlugin = WaylandPluginPresent(displays.plugins);
  displays.waylandAnswers = displays.wayland.empty() || WaylandAnswers(displays.wayland);
  const TPlatformChoice choice = ChoosePlatform(displays);
  if (!choice.problem.empty()) {
    std::fprintf(stderr, "%s: не удаётся открыть окно: %s; %s.\n", program.c_str(), choice.problem.c_str(),
                 NoDisplayHint(program, choice.notInstalled).c_str());
    return false;
  }
  qtArgc = argc;
  gProgram = program;
  gPlatform = !choice.platform.empty() ? choice.platform : !displays.platform.empty() ? displays.platform : "default";
  gQtHandler = qInstallMessageHandler(StartUpMessages);
  gStartingUp = true;
  if (!choice.platform.empty()) setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
  qtApp = new QApplication(qtArgc, argv);
  if (!choice.platform.empty()) unsetenv("QT_QPA_PLATFORM");
  argc = qtArgc;
  // The desktop entry's id: the Wayland app id, so the compositor pairs the
  // windows with the launcher and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.polyplot.polyplot"));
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
    std::fprintf(stderr, "%s: программа не может запуститься: система отказала ей в потоке.\n", program.c_str());
    return false;
  }
  return true;
}

void TApplication::ReadAhead(const std::vector<std::string>& iconFiles) {
  if (qtApp == nullptr) return;
  // Fontconfig has started by now (Initialize waits for it): the font list
  // never runs beside its start.
  ReadFontFamiliesAhead();
  // Qt's image readers may run on any thread; pixmaps and the icon are the
  // interface thread's.
  IconAhead() = ::ReadAhead([iconFiles] { return ReadImages(iconFiles); });
  if (!IconAhead().valid()) ApplyIcon(ReadImages(iconFiles));
}

void TApplication::FinishReadingAhead() {
  FinishReadingFontFamilies();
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

namespace {

std::string Lower(const QString& s) { return s.toLower().toStdString(); }

bool Installed(const std::string& key, const TStartDisplays& d) {
  if (d.plugins.empty()) return true;
  for (const std::string& p : d.plugins)
    if (p == key) return true;
  return false;
}

bool Answers(const std::string& key, const TStartDisplays& d) {
  if (!Installed(key, d)) return false;
  if (key == "xcb") return d.xAnswers;
  if (key.rfind("wayland", 0) == 0) return d.waylandPlugin && !d.wayland.empty() && d.waylandAnswers;
  return true;  // offscreen, vnc, eglfs...: Qt tells what is wrong, if anything
}

std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

std::string XProblem(const TStartDisplays& d) {
  if (d.display.empty()) return "не задан DISPLAY";
  return d.xAnswers ? std::string() : "X-дисплей «" + d.display + "» не открывается";
}

std::string WaylandProblem(const TStartDisplays& d) {
  if (d.wayland.empty()) return "не задан WAYLAND_DISPLAY";
  if (!d.waylandPlugin)
    return "дисплей Wayland «" + d.wayland + "» недоступен (платформа Wayland для Qt не установлена)";
  return d.waylandAnswers ? std::string() : "дисплей Wayland «" + d.wayland + "» не отвечает";
}

void Add(std::vector<std::string>& list, const std::string& problem) {
  if (!problem.empty() && std::find(list.begin(), list.end(), problem) == list.end()) list.push_back(problem);
}

std::string Joined(const std::vector<std::string>& problems) {
  std::string s;
  for (const std::string& p : problems) s += (s.empty() ? "" : ", и ") + p;
  return s;
}

bool SafeForShell(const std::string& s) {
  if (s.empty()) return false;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (!(std::isalnum(c) || std::strchr("/._+-:,=@%", ch) != nullptr || c >= 0x80)) return false;
  }
  return true;
}

}  // namespace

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

TPlatformChoice ChoosePlatform(const TStartDisplays& d) {
  TPlatformChoice choice;
  if (d.platformSet) {
    // The user's choice holds; refused only when none of its entries opens.
    const QStringList names = QString::fromStdString(d.platform).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<std::string> missing, problems;
    for (const QString& n : names) {
      const std::string key = Lower(n.section(QLatin1Char(':'), 0, 0).trimmed());
      if (Answers(key, d)) return choice;
      if (!Installed(key, d))
        missing.push_back("«" + key + "»");
      else if (key == "xcb")
        Add(problems, XProblem(d));
      else
        Add(problems, WaylandProblem(d));
    }
    if (problems.empty()) {
      choice.notInstalled = true;
      choice.problem = (missing.size() == 1 ? "платформа " + missing.front() + " не установлена"
                                            : "ни одна из платформ " + Join(missing) + " не установлена") +
                       " (установлены: " + Join(d.plugins) + ")";
    } else {
      choice.problem = Joined(problems);
    }
    return choice;
  }
  if (d.xAnswers && Installed("xcb", d)) {
    // The windows place themselves, which X11 (XWayland too) lets them do.
    choice.platform = "xcb";
    return choice;
  }
  if (d.waylandPlugin && !d.wayland.empty() && d.waylandAnswers) {
    choice.platform = "wayland";
    return choice;
  }
  if (d.display.empty() && d.wayland.empty()) {
    choice.problem = "нет дисплея (не заданы ни DISPLAY, ни WAYLAND_DISPLAY)";
  } else {
    std::vector<std::string> problems;
    if (!d.display.empty()) Add(problems, XProblem(d));
    if (!d.wayland.empty()) Add(problems, WaylandProblem(d));
    choice.problem = problems.empty() ? "платформа X11 для Qt не установлена" : Joined(problems);
  }
  return choice;
}

std::string NoDisplayHint(const std::string& programPath, bool notInstalled) {
  if (notInstalled)
    return "назовите в QT_QPA_PLATFORM или -platform одну из установленных платформ или не задавайте ни того, ни "
           "другого";
  std::string quoted = programPath;
  if (!SafeForShell(programPath)) {
    quoted = "'";
    for (const char c : programPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
  }
  return "запустите программу в сеансе рабочего стола или под виртуальным X-сервером: "
         "xvfb-run -s '-screen 0 1280x1024x24' " + quoted;
}
