/*
 * Runs a caller's write function against a table of file-system targets and compares its answer,
 * its error text and the folder it leaves with what the row expects. The target is made first,
 * then the working folder and umask are switched and, for a FIFO or standard output, a reader
 * thread is started; only then does WriteAs call the function, directly or in a forked child.
 * Working folder, umask and descriptor 1 belong to the whole process, so other threads must not
 * depend on them during a row; they are put back before the expectations run.
 */
#pragma once
// The targets a file of the program may be written to, as a table that the
// writer's own test and those of its users run: each row makes its target in
// a scratch folder, and says what the write answers and what the folder
// holds after (the target, and nothing beside it).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace file_targets {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers cannot tell it from an empty
// file.
inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const fs::path& path, const std::string& text, fs::perms perms) {
  // The temporary stream is closed at the end of this statement, so the bytes are on file before
  // the mode changes. Setting the mode afterwards allows a read-only result such as 0444 and keeps
  // the umask out of it.
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, perms);
}

// Reads until end of file, which a pipe reports only once each copy of its write end is closed. A
// caller must therefore close its own copy, or this blocks forever. An error other than EINTR ends
// the read with what has arrived so far.
inline std::string Drain(int fd) {
  std::string got;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return got;
    got.append(buf, static_cast<std::size_t>(n));
  }
}

// Everything in the folder, a line each: a file with its permissions and
// its bytes (NEW for `written`, OLD, or a size), a link with its text, the
// others by kind.
inline std::vector<std::string> Listing(const fs::path& dir, const std::string& written) {
  std::vector<std::string> lines;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().lexically_relative(dir).string();
    // lstat describes a link itself; stat would report the target's type, and a dangling or
    // looping link would have no result at all.
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    if (S_ISLNK(st.st_mode)) {
      lines.push_back(name + " -> " + fs::read_symlink(entry.path()).string());
    } else if (S_ISREG(st.st_mode)) {
      const std::string bytes = ReadAll(entry.path());
      // The comparison with `written` comes first, so a caller whose bytes were themselves "OLD"
      // would see NEW here.
      lines.push_back(name + " " + mode + " " +
                      (bytes == written ? "NEW" : bytes == "OLD" ? "OLD" : std::to_string(bytes.size()) + " bytes"));
    } else if (S_ISDIR(st.st_mode)) {
      lines.push_back(name + "/ " + mode);
    } else {
      lines.push_back(name + (S_ISFIFO(st.st_mode) ? " fifo" : S_ISCHR(st.st_mode) ? " chr" : " socket"));
    }
  }
  // Directory order is unspecified, so the lines are sorted by bytes, and a row must list them in
  // that order: "sub/ 0755" precedes "sub/b.png -> ..." because a space sorts before a letter.
  std::sort(lines.begin(), lines.end());
  return lines;
}

struct TResult {
  bool ok = false;
  std::string reason;
};

// Who writes: this process, or a child of it as the user "nobody", or a
// child whose files may not grow beyond 1000 bytes.
enum class TWriter { Self, Nobody, SmallFiles };

// Writes `path` with `write` as `writer` would.
using TWrite = std::function<bool(const std::string& path, std::string& reason)>;
// User ids and resource limits apply to a whole process, so the other writers run in a forked
// child and leave the tests' own process unchanged. The child answers through a pipe with "1" or
// "0" followed by the reason, which is split again at the end.
inline TResult WriteAs(TWriter writer, const TWrite& write, const std::string& path) {
  TResult result;
  if (writer == TWriter::Self) {
    result.ok = write(path, result.reason);
    return result;
  }
  int answer[2];
  if (::pipe(answer) != 0) return {false, "no pipe"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    bool ready = true;
    if (writer == TWriter::Nobody) {
      const passwd* nobody = ::getpwnam("nobody");
      // The order matters: groups and group id go first, because once the user id is given up the
      // process may no longer change them. Setting real, effective and saved ids together leaves
      // no way back to root.
      ready = nobody != nullptr && ::setgroups(0, nullptr) == 0 &&
              ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) == 0 &&
              ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) == 0;
    } else {
      const rlimit small{1000, 1000};
      // Without this the signal would kill the child at the limit; ignored, it lets the write fail
      // with EFBIG, which the function under test can report.
      std::signal(SIGXFSZ, SIG_IGN);
      ready = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    std::string reason = "could not become the writer";
    const bool ok = ready && write(path, reason);
    const std::string text = (ok ? "1" : "0") + reason;
    // The child leaves by _exit so that output buffers copied from the parent are not flushed a
    // second time and no test teardown runs in it.
    if (::write(answer[1], text.data(), text.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(answer[1]);
  // Draining comes before waitpid: a child blocked on a full pipe would never exit. The parent's
  // write end is already closed, so the child's exit ends the read.
  const std::string text = Drain(answer[0]);
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.ok = text.substr(0, 1) == "1";
  // An empty answer means the child ended before writing its digit; ok is then false, since the
  // first character is not "1".
  result.reason = text.empty() ? "the child said nothing" : text.substr(1);
  return result;
}

struct TTarget {
  const char* what;
  // Makes the target in the folder and gives the name to write; an empty
  // name skips the row, `skip` saying why.
  std::function<std::string(const fs::path& dir, std::string& skip)> make;
  bool ok;
  // Compared as a whole string, on success too, where it must be empty. The texts are the system's
  // error messages in Russian, so the rows hold only for a writer that reports them in that
  // language.
  std::string reason;
  std::vector<std::string> after;  // the folder, as Listing gives it
  TWriter writer = TWriter::Self;
  // In force only during the write, not while `make` runs. A new file asked for with 0666 becomes
  // 0644 under 022 and 0640 under 027.
  mode_t umask = 022;
};

// 251 + 4 = 255 bytes, the longest file name common Linux file systems take; the last row puts one
// more "n" in front to get 256. At 255 there is no room left to lengthen the name, for instance
// for a temporary file beside it.
inline const std::string kLongName = std::string(251, 'n') + ".png";

inline const TTarget kTargets[] = {
    {"a new file", [](const fs::path& d, std::string&) { return (d / "new.png").string(); }, true, "",
     {"new.png 0644 NEW"}},
    {"a new file under another umask", [](const fs::path& d, std::string&) { return (d / "new.png").string(); },
     true, "", {"new.png 0640 NEW"}, TWriter::Self, 027},
    {"an ordinary file keeps its permissions",
     [](const fs::path& d, std::string&) {
       // 0640 differs from the 0644 a new file would get under this row's umask, so a replacement
       // that lost the old mode shows up.
       WriteText(d / "plot.png", "OLD", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       return (d / "plot.png").string();
     },
     true, "", {"plot.png 0640 NEW"}},
    {"relative links, through another folder",
     [](const fs::path& d, std::string&) {
       WriteText(d / "real.png", "OLD", fs::perms::owner_read | fs::perms::owner_write);
       // Made under the umask the test process started with, so the expected 0755 relies on that
       // being 022.
       fs::create_directory(d / "sub");
       fs::create_symlink("sub/b.png", d / "a.png");
       // A relative link is resolved from the folder that holds it: a.png leads to sub/b.png, and
       // "../real.png" from sub leads back to real.png. Resolved from the working folder instead,
       // it would point outside the scratch folder.
       fs::create_symlink("../real.png", d / "sub" / "b.png");
       return (d / "a.png").string();
     },
     true, "", {"a.png -> sub/b.png", "real.png 0600 NEW", "sub/ 0755", "sub/b.png -> ../real.png"}},
    {"an absolute link",
     [](const fs::path& d, std::string&) {
       WriteText(d / "real.png", "OLD", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
       // The link's text holds the scratch path, which the table cannot know, so the row says
       // "link.png -> " and CheckEveryTarget appends the path.
       fs::create_symlink(d / "real.png", d / "link.png");
       return (d / "link.png").string();
     },
     true, "", {"link.png -> ", "real.png 0604 NEW"}},
    {"a dangling link makes its target",
     [](const fs::path& d, std::string&) {
       fs::create_symlink("made.png", d / "link.png");
       return (d / "link.png").string();
     },
     true, "", {"link.png -> made.png", "made.png 0644 NEW"}},
    {"links in a loop",
     [](const fs::path& d, std::string&) {
       fs::create_symlink("b", d / "a");
       fs::create_symlink("a", d / "b");
       return (d / "a").string();
     },
     false, "Слишком много уровней символических ссылок", {"a -> b", "b -> a"}},
    {"a FIFO with a reader",
     [](const fs::path& d, std::string&) {
       ::mkfifo((d / "pipe.png").c_str(), 0644);
       return (d / "pipe.png").string();
     },
     true, "", {"pipe.png fifo"}},
    {"standard output", [](const fs::path&, std::string&) { return std::string("-"); }, true, "", {}},
    {"a device that takes the bytes",
     [](const fs::path& d, std::string& skip) {
       // Making a device node needs privileges, so a refusal skips the row instead of failing it.
       if (::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
         skip = "no device node can be made here (" + std::string(std::strerror(errno)) + ")";
         return std::string();
       }
       return (d / "null").string();
     },
     true, "", {"null chr"}},
    {"a full device",
     [](const fs::path& d, std::string& skip) {
       // On Linux this node accepts being opened but fails each write with ENOSPC, so the error
       // comes from writing, not from opening.
       if (::mknod((d / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
         skip = "no device node can be made here (" + std::string(std::strerror(errno)) + ")";
         return std::string();
       }
       return (d / "full").string();
     },
     false, "На устройстве не осталось свободного места", {"full chr"}},
    {"a directory",
     [](const fs::path& d, std::string&) {
       fs::create_directory(d / "taken.png");
       return (d / "taken.png").string();
     },
     false, "Это каталог", {"taken.png/ 0755"}},
    {"a socket",
     [](const fs::path& d, std::string&) {
       const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       // sun_path is a short fixed array and a longer path would be cut, so the scratch folder's
       // path has to stay short. The node made by bind remains after the descriptor is closed.
       std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (d / "sock").c_str());
       ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
       ::close(fd);
       return (d / "sock").string();
     },
     false, "Нет такого устройства или адреса", {"sock socket"}},
    {"a read-only file in a writable folder, by a user",
     [](const fs::path& d, std::string&) {
       // With the folder open to all, only the file's own mode stands in the way. Replacing the
       // file by a rename would succeed here, yet the row expects a refusal.
       fs::permissions(d, fs::perms::all);
       WriteText(d / "ro.png", "OLD", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       return (d / "ro.png").string();
     },
     false, "Отказано в доступе", {"ro.png 0444 OLD"}, TWriter::Nobody},
    {"a read-only file, by root",
     [](const fs::path& d, std::string& skip) {
       // The row counts on root passing over permission bits; an ordinary user would be refused.
       if (::geteuid() != 0) {
         skip = "not running as root";
         return std::string();
       }
       WriteText(d / "ro.png", "OLD", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       return (d / "ro.png").string();
     },
     true, "", {"ro.png 0444 NEW"}},
    {"a file that cannot grow keeps what it had",
     [](const fs::path& d, std::string&) {
       // The bytes written must exceed the 1000-byte limit, or the write would succeed and the row
       // fail. "OLD" survives only if the target is not truncated before the new bytes are
       // complete.
       WriteText(d / "plot.png", "OLD", fs::perms::owner_read | fs::perms::owner_write);
       return (d / "plot.png").string();
     },
     false, "Файл слишком велик", {"plot.png 0600 OLD"}, TWriter::SmallFiles},
    {"a missing folder", [](const fs::path& d, std::string&) { return (d / "gone" / "plot.png").string(); }, false,
     "Нет такого файла или каталога", {}},
    {"a file in a folder's place",
     [](const fs::path& d, std::string&) {
       WriteText(d / "file", "OLD", fs::perms::owner_read | fs::perms::owner_write);
       return (d / "file" / "plot.png").string();
     },
     false, "Это не каталог", {"file 0600 OLD"}},
    {"a name of 255 bytes", [](const fs::path& d, std::string&) { return (d / kLongName).string(); }, true, "",
     {kLongName + " 0644 NEW"}},
    {"a name of 256 bytes", [](const fs::path& d, std::string&) { return (d / ("n" + kLongName)).string(); },
     false, "Слишком длинное имя файла", {}},
};

// Writes every target of the table with `write`, whose bytes are `written`.
// `nobodySkip`: why the rows written by the user "nobody" cannot run here
// (empty: they can).
inline void CheckEveryTarget(const TWrite& write, const std::string& written, const std::string& nobodySkip = {}) {
  for (const TTarget& row : kTargets) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    std::string skip;
    std::string path = row.make(dir.path(), skip);
    // Matters only to root, since an unprivileged run writes these rows itself without changing
    // user.
    if (row.writer == TWriter::Nobody && ::geteuid() == 0 && !nobodySkip.empty()) {
      path.clear();
      skip = nobodySkip;
    }
    if (path.empty()) {
      // Printed by hand because GTEST_SKIP would return from the function and drop the remaining
      // rows.
      std::printf("[ SKIPPED  ] %s: %s\n", row.what, skip.c_str());
      continue;
    }
    // An unprivileged run is a user already.
    const TWriter writer = row.writer == TWriter::Nobody && ::geteuid() != 0 ? TWriter::Self : row.writer;
    // "-" and a relative name would land in the working folder: the row's own.
    const fs::path wasIn = fs::current_path();
    fs::current_path(dir.path());
    // Set after `make`, so it shapes only what the writer creates; a forked child inherits it
    // along with the working folder.
    const mode_t mask = ::umask(row.umask);

    std::string received;
    std::thread reader;
    int fifoEnd = -1, savedOut = -1, outPipe[2] = {-1, -1};
    struct stat st {};
    const bool fifo = path != "-" && ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    if (fifo) {
      // The reader is there before the writer comes, and reads until the
      // writer has gone.
      fifoEnd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
      if (fifoEnd < 0) std::abort();
      reader = std::thread([&] {
        char buf[65536];
        // The descriptor is non-blocking, and reading a FIFO no writer has opened yet gives 0,
        // just like its end. Polling first waits for data or for a writer to have come and gone,
        // so 0 then means the end.
        pollfd wait{fifoEnd, POLLIN, 0};
        while (::poll(&wait, 1, -1) >= 0) {
          const ssize_t n = ::read(fifoEnd, buf, sizeof buf);
          if (n == 0) break;
          if (n > 0) received.append(buf, static_cast<std::size_t>(n));
        }
      });
    } else if (path == "-") {
      // Text already buffered must reach the real standard output before descriptor 1 is turned
      // into the pipe, or it would be counted among the received bytes.
      std::fflush(stdout);
      savedOut = ::dup(STDOUT_FILENO);
      if (::pipe(outPipe) != 0) std::abort();
      ::dup2(outPipe[1], STDOUT_FILENO);
      ::close(outPipe[1]);
      // The pipe is emptied while the writer works, because a pipe holds a limited amount and a
      // larger image would block the write.
      reader = std::thread([&] { received = Drain(outPipe[0]); });
    }

    const TResult result = WriteAs(writer, write, path);

    if (fifo) {
      // A writer that never opened the FIFO (or renamed over it) must not
      // leave its reader waiting: a writer of our own comes and goes.
      ::close(::open(("/proc/self/fd/" + std::to_string(fifoEnd)).c_str(), O_WRONLY | O_NONBLOCK));
      reader.join();
      ::close(fifoEnd);
    } else if (path == "-") {
      ::dup2(savedOut, STDOUT_FILENO);
      ::close(savedOut);
      // Restoring descriptor 1 just above closed the pipe's last write end in this process, which
      // lets Drain finish. Joining before that would wait forever.
      reader.join();
      ::close(outPipe[0]);
    }
    ::umask(mask);
    fs::current_path(wasIn);

    // Checked only after standard output is back, so that failure messages do not go into the
    // pipe.
    EXPECT_EQ(result.ok, row.ok);
    EXPECT_EQ(result.reason, row.reason);
    std::vector<std::string> after = row.after;
    for (std::string& line : after)
      if (line == "link.png -> ") line += (dir.path() / "real.png").string();
    EXPECT_EQ(Listing(dir.path(), written), after);
    if (fifo || path == "-") {
      // Compared as a plain condition so that a failure prints the two sizes and not the binary
      // contents.
      EXPECT_TRUE(received == written) << received.size() << " bytes received, " << written.size() << " written";
    }
  }
}

}  // namespace file_targets
