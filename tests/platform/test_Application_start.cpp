// The program itself started where no window can be opened: its own message
// and exit status 1, never Qt's abort or its advice to reinstall.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Under qemu-user a test cannot start a process: Qt's fork fails there.
#ifdef POLYPLOT_TEST_UNDER_EMULATOR
#define SKIP_UNDER_EMULATOR() GTEST_SKIP() << "no process can be started under the emulator; the host build checks this"
#else
#define SKIP_UNDER_EMULATOR() (void)0
#endif

struct Row {
  const char* name;
  std::vector<std::pair<const char*, const char*>> env;  // beside an empty XDG_RUNTIME_DIR
  QStringList args;
  const char* reason;  // a part of the message
};

TEST(ProgramStart, EndsWithItsOwnMessageAndStatusOneWhereNoWindowCanOpen) {
  SKIP_UNDER_EMULATOR();
  // The tests are in build/tests/, the program is build/polyplot.
  const QString program = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../polyplot"));
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString() << " is not built";
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  // Started through a link whose name needs quoting: the hint names that.
  const QString link = runtime.filePath(QStringLiteral("my polyplot"));
  ASSERT_TRUE(QFile::link(QFileInfo(program).canonicalFilePath(), link));
  const char* dead = ":59999";  // no socket of that X display
  const std::vector<Row> rows = {
      {"nothing", {}, {}, "нет дисплея"},
      {"a silent X display", {{"DISPLAY", dead}}, {}, "X-дисплей «:59999» не открывается"},
      {"a silent Wayland display", {{"WAYLAND_DISPLAY", "wayland-9"}}, {},
       "дисплей Wayland «wayland-9» "},
      {"both silent", {{"DISPLAY", dead}, {"WAYLAND_DISPLAY", "wayland-0"}}, {},
       "X-дисплей «:59999» не открывается, и дисплей Wayland «wayland-0» "},
      {"an unknown QT_QPA_PLATFORM", {{"QT_QPA_PLATFORM", "frobnicate"}}, {},
       "платформа «frobnicate» не установлена"},
      {"an unknown -platform", {}, {QStringLiteral("-platform"), QStringLiteral("frobnicate")},
       "платформа «frobnicate» не установлена"},
      {"-platform over QT_QPA_PLATFORM", {{"QT_QPA_PLATFORM", "offscreen"}},
       {QStringLiteral("--platform"), QStringLiteral("frobnicate")}, "платформа «frobnicate» не установлена"},
      {"-display over DISPLAY", {}, {QStringLiteral("-display"), QString::fromLatin1(dead)},
       "X-дисплей «:59999» не открывается"},
      {"xcb without DISPLAY", {{"QT_QPA_PLATFORM", "xcb"}}, {}, "не задан DISPLAY"},
      {"wayland, silent", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-9"}}, {},
       "дисплей Wayland «wayland-9» "},
      // A plugin that is there but cannot start: Qt's fatal message, caught.
      {"eglfs without a DRM device", {{"QT_QPA_PLATFORM", "eglfs"}, {"QT_QPA_EGLFS_INTEGRATION", "none"}}, {},
       "платформа «eglfs» не запускается"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
      env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const auto& [name, value] : row.env) env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(link);
    p.setArguments(row.args);
    p.start();
    ASSERT_TRUE(p.waitForStarted(60000));
    // A generous deadline: a hang is a failure, not a wait.
    ASSERT_TRUE(p.waitForFinished(60000)) << "still running";
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(p.exitCode(), 1) << err;
    EXPECT_NE(err.find(link.toStdString() + ": не удаётся открыть окно: " + row.reason), std::string::npos) << err;
    EXPECT_EQ(err.find("Reinstalling"), std::string::npos) << err;
    EXPECT_EQ(err.find("could not be initialized"), std::string::npos) << err;
  }
}

TEST(ProgramStart, TheHintNamesTheProgramAsItWasStarted) {
  SKIP_UNDER_EMULATOR();
  const QString program = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../polyplot"));
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString() << " is not built";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString link = dir.filePath(QStringLiteral("my polyplot"));
  ASSERT_TRUE(QFile::link(QFileInfo(program).canonicalFilePath(), link));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
    env.remove(QString::fromLatin1(v));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(link, {});
  ASSERT_TRUE(p.waitForFinished(60000));
  const std::string err = p.readAllStandardError().toStdString();
  EXPECT_NE(err.find("xvfb-run -s '-screen 0 1280x1024x24' '" + link.toStdString() + "'.\n"), std::string::npos)
      << err;
  EXPECT_EQ(err.find("build/polyplot"), std::string::npos) << err;
}

}  // namespace
