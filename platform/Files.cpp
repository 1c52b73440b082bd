// One way to write a file. The cases are told apart by lstat, written by
// plain system calls, and every failure turns into the errno of its step.
#include "platform/Files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::function<void()> beforeSync;

// The temporary file of the write in progress, for a signal handler.
char pendingName[PATH_MAX + 16];
std::atomic<bool> pending{false};

// What Linux allows: 40 links on the way to a file.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash == 0 ? 1 : slash);
}

// Follows symbolic links from `path` to the name that is to be written.
// 0 with `exists` and `st` of that name, or the errno of the step that failed.
int Resolve(std::string& path, struct stat& st, bool& exists) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      exists = false;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      return 0;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= target.size()) return ENAMETOOLONG;
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) return ENOENT;
    const std::string folder = FolderOf(path);
    path = target[0] == '/' ? target : folder + (folder == "/" ? "" : "/") + target;
  }
  return ELOOP;
}

// 0, or the errno of the write that failed, through short writes and
// interrupts.
int WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// A reader that went away is a failure to report, not the end of the
// program: SIGPIPE is held in this thread while writing, and one that the
// write raised is taken back.
int WriteStream(int fd, std::string_view bytes) {
  sigset_t pipeOnly, old, waiting;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
  sigpending(&waiting);
  const bool alreadyWaiting = sigismember(&waiting, SIGPIPE) == 1;
  const int error = WriteAll(fd, bytes);
  if (error == EPIPE && !alreadyWaiting) {
    const timespec now{};
    while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return error;
}

void NotePending(const std::string& name) {
  if (name.size() >= sizeof pendingName) return;
  std::memcpy(pendingName, name.c_str(), name.size() + 1);
  pending.store(true);
}

std::string RandomTail() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // Without the kernel's randomness: the clock and the process, and
    // O_EXCL tries again on a clash.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) * 2654435761u ^
                             static_cast<unsigned long long>(::getpid()) << 20;
    for (unsigned char& r : random) r = static_cast<unsigned char>(mix >>= 5);
  }
  std::string tail;
  for (unsigned char r : random) tail += kLetters[r % (sizeof kLetters - 1)];
  return tail;
}

bool Fail(int error, int& failure) {
  failure = error;
  return false;
}

// The atomic replacement of an ordinary file (`old` its state, or null
// where there is none yet).
bool Replace(const std::string& target, const struct stat* old, std::string_view bytes, int& failure) {
  const std::string folder = FolderOf(target);
  // A short name of its own, not the target's with a suffix: a target of
  // 255 bytes leaves no room for one.
  const std::string prefix = folder + (folder == "/" ? "" : "/") + ".pp-";
  std::string temp;
  int fd = -1;
  // A new file is made by the kernel with 0666 under the umask (and the
  // folder's default ACL); over an old one, private until it has the old
  // permissions.
  const mode_t mode = old != nullptr ? 0600 : 0666;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = prefix + RandomTail();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0 && errno != EEXIST) return Fail(errno, failure);
  }
  if (fd < 0) return Fail(EEXIST, failure);
  NotePending(temp);
  int error = 0;
  if (old != nullptr) {
    // The owner where the system lets us (root, or the group of a member);
    // else the file is ours, as any new file would be.
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
    }
    if (::fchmod(fd, old->st_mode & 07777) != 0) error = errno;
  }
  if (error == 0) error = WriteAll(fd, bytes);
  if (error == 0) {
    if (beforeSync) beforeSync();
    // The bytes on the disk before the name points at them, as Qt's
    // QSaveFile has it: after a crash the target is the old file or the new
    // one, never a part of it.
    if (::fdatasync(fd) != 0 && errno != EINVAL) error = errno;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  pending.store(false);
  if (error != 0) return Fail(error, failure);
  // The folder is not synced: the rename reaches the disk with the file
  // system's next commit, and until then the old file stands whole.
  return true;
}

// A FIFO or a device, which a rename would replace: opened as it is,
// nothing created or truncated.
bool WriteThrough(const std::string& target, std::string_view bytes, int& failure) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return Fail(errno, failure);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // An ordinary file took its place meanwhile: nothing was written into
    // it, and it is replaced as such.
    ::close(fd);
    return Replace(target, &st, bytes, failure);
  }
  int error = WriteStream(fd, bytes);
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error == 0 || Fail(error, failure);
}

}  // namespace

bool WriteFileSafely(const std::string& path, std::string_view bytes, int& failure) {
  if (path == "-") {
    const int error = WriteStream(STDOUT_FILENO, bytes);
    return error == 0 || Fail(error, failure);
  }
  std::string target = path;
  struct stat st {};
  bool exists = false;
  if (const int error = Resolve(target, st, exists); error != 0) return Fail(error, failure);
  if (!exists) return Replace(target, nullptr, bytes, failure);
  if (S_ISDIR(st.st_mode)) return Fail(EISDIR, failure);
  // What open(2) says of a socket.
  if (S_ISSOCK(st.st_mode)) return Fail(ENXIO, failure);
  // The permissions as open(2) would judge them for the effective identity
  // (root may write a read-only file, a user not; a read-only file system
  // refuses everyone), asked before anything is made or opened.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno, failure);
  if (S_ISREG(st.st_mode)) return Replace(target, &st, bytes, failure);
  return WriteThrough(target, bytes, failure);
}

void DiscardFileInProgress() {
  if (pending.load()) ::unlink(pendingName);
}

namespace {

void DiscardAndEnd(int signal) {
  DiscardFileInProgress();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void DiscardFileOnEndingSignals() {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction action {}, before {};
    action.sa_handler = DiscardAndEnd;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &before);
    if (before.sa_handler == SIG_IGN) sigaction(signal, &before, nullptr);
  }
}

void SetBeforeSyncHookForTests(std::function<void()> hook) { beforeSync = std::move(hook); }
