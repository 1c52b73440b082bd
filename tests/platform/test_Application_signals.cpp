// SIGTERM, SIGINT and SIGHUP end the message loop as the main form's close
// does, after the handler that runs when they come has returned.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/platform/PlatformTest.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Watchdog.h"

namespace {

// The main form, whichever test of the binary made it: a signal closes it.
TForm* MainForm() { return Application->MainForm() != nullptr ? Application->MainForm() : MakeForm(0, 0, 208, 177); }

TEST(ApplicationSignals, ASignalEndsTheProgramAsTheCloseDoesOnceTheRunningHandlerHasReturned) {
  enum TWhen { kIdle, kInAHandler, kInADialog };
  struct TCase {
    const char* name;
    int signal;
    TWhen when;
  };
  const TCase cases[] = {
      {"SIGTERM to the idle program", SIGTERM, kIdle},
      {"SIGTERM in a handler", SIGTERM, kInAHandler},
      {"SIGINT in a handler", SIGINT, kInAHandler},
      {"SIGHUP in a handler", SIGHUP, kInAHandler},
      {"SIGTERM while a handler waits on a dialog", SIGTERM, kInADialog},
      {"SIGHUP to the idle program", SIGHUP, kIdle},
  };
  TForm* main = MainForm();
  auto* button = new TButton(main);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Watchdog watchdog(std::chrono::seconds(60), std::string("the program's end after ") + c.name);
    bool finished = false, openDuring = false;
    button->OnClick = [&](TObject*) {
      if (c.when == kInADialog) {
        // The dialog is answered as cancelled, and the handler goes on.
        QTimer::singleShot(0, [&] { std::raise(c.signal); });
        QMessageBox box(QMessageBox::Question, "?", "?", QMessageBox::Yes | QMessageBox::No);
        openDuring = box.exec() != QMessageBox::Yes;
      } else {
        std::raise(c.signal);
        // The interface thread reads the signal while the handler runs.
        Application->ProcessMessages();
        Application->ProcessMessages();
        openDuring = main->Visible();
      }
      finished = true;
    };
    if (c.when == kIdle) QTimer::singleShot(0, [&] { std::raise(c.signal); });
    else QTimer::singleShot(0, [&] { button->Click(); });
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_FALSE(main->Visible());
    if (c.when != kIdle) {
      EXPECT_TRUE(finished);
      EXPECT_TRUE(openDuring);
    }
  }
  EXPECT_TRUE(Reports().Texts.empty());
}

// A save the signal comes in (held at its sync) finishes first: the new file
// alone, nothing beside it, and the program ends as the close does.
TEST(ApplicationSignals, ASaveTheSignalComesInFinishesFirst) {
  const Watchdog watchdog(std::chrono::seconds(60), "the program's end after a signal in a save");
  ScratchDir dir;
  const std::filesystem::path file = dir.path() / "plot.png";
  int error = 0;
  ASSERT_TRUE(WriteFileSafely(file.string(), "OLD", error)) << error;
  TForm* main = MainForm();
  auto* button = new TButton(main);
  bool written = false;
  button->OnClick = [&](TObject*) {
    SetBeforeSyncHookForTests([] { std::raise(SIGTERM); });
    written = WriteFileSafely(file.string(), "NEW", error);
    SetBeforeSyncHookForTests({});
  };
  QTimer::singleShot(0, [&] { button->Click(); });
  EXPECT_EQ(Application->Run(), 0);
  EXPECT_TRUE(written) << error;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"plot.png"});
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "NEW");
}

}  // namespace
