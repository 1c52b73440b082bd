// An export whose picture the memory at hand cannot hold (under a limit on
// the address space): refused with the memory message and exit status 1,
// nothing written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"
#include "tests/support/Watchdog.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct TRun {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string err;
};

// Runs the program in `dir` under an address-space limit of `limit` bytes,
// with no display named.
TRun RunLimited(const std::vector<std::string>& args, rlim_t limit, const fs::path& dir, const fs::path& errFile) {
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM") envText.push_back(entry);
  }
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  TRun run;
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const rlimit r{limit, limit};
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDWR);
    if (err < 0 || null < 0 || chdir(dir.c_str()) != 0 || setrlimit(RLIMIT_AS, &r) != 0) _exit(98);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(99);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  std::ifstream in(errFile, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

TEST(ExportMemory, APictureTooLargeForTheMemoryIsRefusedWithTheMemoryMessage) {
#if defined(POLYPLOT_EMULATOR) || defined(POLYPLOT_SANITIZED)
  GTEST_SKIP() << "the emulator and the sanitizers need more address space than the limit leaves";
#endif
  const Watchdog watchdog(std::chrono::minutes(5), "an export under a limit on the address space");
  // The canvas alone is 1 GiB.
  const rlim_t kLimit = rlim_t{1} << 30;
  for (const char* plot : {"grid", "auto"}) {
    SCOPED_TRACE(plot);
    ScratchDir dir, logs;
    const TRun run = RunLimited({POLYPLOT_PROGRAM, "--export", "big.png", "--plot", plot, "--size", "16384x16384"},
                                kLimit, dir.path(), logs.path() / "stderr");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Не хватает памяти для рисунка 16384\u00D716384"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(dir.path())) << "something was written";
  }
}

}  // namespace
