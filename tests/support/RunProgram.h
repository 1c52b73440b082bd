#pragma once
// A program run as a script runs it, for the tests of the command line: its
// exit status and what it wrote on stdout and stderr.
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace run_program {

namespace fs = std::filesystem;

struct TRun {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out, err;
};

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program with the environment changed as given (an empty value
// unsets), its output in files of `dir`.
// The command line that runs a program: a cross-built one through the
// emulator that runs this test ("|" between the emulator's words).
inline std::vector<std::string> Command(const std::vector<std::string>& args) {
  std::vector<std::string> command;
#ifdef POLYPLOT_EMULATOR
  for (std::string words = POLYPLOT_EMULATOR; !words.empty();) {
    const std::size_t bar = words.find('|');
    command.push_back(words.substr(0, bar));
    words = bar == std::string::npos ? std::string() : words.substr(bar + 1);
  }
#endif
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// What the program said, without the list of suppressions that the leak
// checker of a sanitizer build adds at the end of every run.
inline std::string WithoutLeakReport(std::string text) {
  const std::string rule = "-----------------------------------------------------\n";
  const std::size_t at = text.find(rule + "Suppressions used:\n");
  if (at == std::string::npos) return text;
  const std::size_t end = text.find(rule, at + rule.size());
  if (end == std::string::npos) return text;
  std::size_t after = end + rule.size();
  if (after < text.size() && text[after] == '\n') ++after;
  return text.erase(at, after - at);
}

inline TRun Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env, const fs::path& dir) {
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (env.count(name) == 0) envText.push_back(entry);
  }
  for (const auto& [name, value] : env)
    if (!value.empty()) envText.push_back(name + "=" + value);
  const std::vector<std::string> command = Command(args);
  std::vector<char*> argv, envp;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const fs::path out = dir / ".run-out", err = dir / ".run-err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  TRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = ReadAll(out);
  run.err = WithoutLeakReport(ReadAll(err));
  fs::remove(out);
  fs::remove(err);
  return run;
}

}  // namespace run_program
