// The writer of files over every kind of target: what it answers, what the
// target is after, and that nothing else is left in the folder. Plain code:
// no window, no Qt.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "model/SystemReason.h"
#include "platform/Files.h"
#include "tests/support/FileTargets.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace file_targets;

// More than a pipe holds, with every byte value in it.
const std::string kNew = [] {
  std::string bytes(300000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}();

TEST(WriteFileSafelyTest, EveryKindOfTarget) {
  CheckEveryTarget(
      [](const std::string& path, std::string& reason) {
        int error = 0;
        if (WriteFileSafely(path, kNew, error)) return true;
        reason = SystemReason(error);
        return false;
      },
      kNew);
}

// Held just before its sync, a replacement has the old file in place and
// one temporary file beside it; discarded there (as a signal's handler
// would), it fails and leaves the old file alone.
TEST(WriteFileSafelyTest, HeldAtItsSyncAndDiscarded) {
  ScratchDir dir;
  const fs::path file = dir.path() / "plot.png";
  WriteText(file, "OLD", fs::perms::owner_read | fs::perms::owner_write);
  std::vector<std::string> held;
  SetBeforeSyncHookForTests([&] {
    held = Listing(dir.path(), kNew);
    DiscardFileInProgress();
  });
  int error = 0;
  const bool ok = WriteFileSafely(file.string(), kNew, error);
  SetBeforeSyncHookForTests({});
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].substr(0, 4), ".pp-");
  EXPECT_EQ(held[0].size(), std::string(".pp-XXXXXX 0600 NEW").size()) << held[0];
  EXPECT_EQ(held[1], "plot.png 0600 OLD");
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(Listing(dir.path(), kNew), std::vector<std::string>{"plot.png 0600 OLD"});
  // Without the hook, the next write goes through.
  ASSERT_TRUE(WriteFileSafely(file.string(), kNew, error)) << error;
  EXPECT_EQ(Listing(dir.path(), kNew), std::vector<std::string>{"plot.png 0600 NEW"});
}

// Where a signal ends the program by its default (the export), it still
// ends it, by that signal, with the old file alone in the folder.
TEST(WriteFileSafelyTest, AnEndingSignalDuringAWriteLeavesTheOldFileAlone) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    ScratchDir dir;
    const fs::path file = dir.path() / "plot.png";
    WriteText(file, "OLD", fs::perms::owner_read | fs::perms::owner_write);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DiscardFileOnEndingSignals();
      SetBeforeSyncHookForTests([signal] { ::raise(signal); });
      int error = 0;
      WriteFileSafely(file.string(), kNew, error);
      ::_exit(3);  // not reached: the signal ends the child
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_EQ(Listing(dir.path(), kNew), std::vector<std::string>{"plot.png 0600 OLD"});
  }
}

// A reader that went away is the write's failure, not the program's end.
TEST(WriteFileSafelyTest, AReaderThatLeftIsAFailure) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  ::close(out[0]);
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(out[1], STDOUT_FILENO);
  ::close(out[1]);
  int error = 0;
  const bool ok = WriteFileSafely("-", kNew, error);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, EPIPE);
  sigset_t waiting;
  sigpending(&waiting);
  EXPECT_EQ(sigismember(&waiting, SIGPIPE), 0);
}

}  // namespace
