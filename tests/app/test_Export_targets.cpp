// polyplot --export over every kind of target (the writer's own table), run
// as a script runs it: exit 0, or exit 1 with the system's reason on one
// line of stderr; what the target is after, and nothing beside it. "-" is
// standard output: the same bytes as the file written otherwise.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/FileTargets.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchDir.h"

extern char** environ;

namespace {

// Runs `polyplot --export path --plot grid` with this process's standard
// output: true on exit 0; else false with the reason its message gives (or
// all it said, where it said no such thing or did not exit 1).
bool Export(const std::string& path, std::string& reason) {
  std::vector<std::string> command =
      run_program::Command({POLYPLOT_PROGRAM, "--export", path, "--plot", "grid"});
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  int err[2];
  if (::pipe(err) != 0) {
    reason = "no pipe";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  const std::string said = file_targets::Drain(err[0]);
  ::close(err[0]);
  if (spawned != 0) {
    reason = "not started";
    return false;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 0) return true;
  // The name is quoted (cut in the middle where it is long); the reason
  // follows it.
  const std::string lead = "не удалось записать «";
  const std::size_t at = said.find(lead);
  const std::size_t close = at == std::string::npos ? at : said.find("»: ", at);
  reason = code == 1 && close != std::string::npos
               ? said.substr(close + 4, said.find('\n', close) - close - 4)
               : "exit " + std::to_string(code) + ": " + said;
  return false;
}

TEST(ExportTargetsTest, EveryKindOfTarget) {
  ScratchDir dir;
  const auto reference = dir.path() / "reference.png";
  std::string reason;
  ASSERT_TRUE(Export(reference.string(), reason)) << reason;
  const std::string png = file_targets::ReadAll(reference);
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The user "nobody" runs the program from where it was built only where
  // every folder above it lets others in (a private checkout does not).
  std::string nobodySkip;
  if (::geteuid() == 0) {
    const pid_t child = ::fork();
    if (child == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      const bool can = nobody != nullptr && ::setgroups(0, nullptr) == 0 && ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) == 0 &&
                       ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) == 0 && ::access(POLYPLOT_PROGRAM, X_OK) == 0;
      ::_exit(can ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) nobodySkip = "the user nobody cannot reach " POLYPLOT_PROGRAM;
  }
  file_targets::CheckEveryTarget(Export, png, nobodySkip);
}

}  // namespace
