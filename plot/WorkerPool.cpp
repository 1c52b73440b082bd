#include "plot/WorkerPool.h"

#include <pthread.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#ifdef __linux__
#include <sched.h>

#include <cerrno>
#endif

#include "model/NumericText.h"

namespace {

std::string_view Trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// A whole decimal integer; from_chars reads no locale.
bool ReadInteger(std::string_view s, std::int64_t& v) {
  const char* end = s.data() + s.size();
  const auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end && !s.empty();
}

std::vector<std::string> Fields(std::string_view line, char sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = line.find(sep, from);
    out.emplace_back(line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

bool HasWord(std::string_view list, const char* word) {
  for (const std::string& w : Fields(list, ','))
    if (w == word) return true;
  return false;
}

// mountinfo writes a blank in a path as \040, a backslash as \134.
std::string Unescaped(const std::string& s) {
  std::string out;
  const auto octal = [&](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '7'; };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

#ifdef __linux__

unsigned MaskCpus() {
  // A mask of more CPUs than cpu_set_t holds is refused with EINVAL: asked
  // again with a larger one.
  for (int n = CPU_SETSIZE; n <= (1 << 22); n *= 2) {
    cpu_set_t* set = CPU_ALLOC(n);
    if (set == nullptr) return 0;
    const std::size_t size = CPU_ALLOC_SIZE(n);
    const int got = sched_getaffinity(0, size, set);
    const int error = errno;
    const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (got == 0) return static_cast<unsigned>(count);
    if (error != EINVAL) return 0;
  }
  return 0;
}

std::string ReadAll(const char* path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  return line;
}

// The tightest quota of the process's control groups ("" where none sets a
// limit).
std::string TightestQuota() {
  std::string best;
  unsigned bestCpus = 0;
  for (const TQuotaFolder& f : QuotaFolders(ReadAll("/proc/self/mountinfo"), ReadAll("/proc/self/cgroup"))) {
    const std::string quota = f.v2 ? FirstLine(f.path + "/cpu.max")
                                   : FirstLine(f.path + "/cpu.cfs_quota_us") + " " +
                                         FirstLine(f.path + "/cpu.cfs_period_us");
    const unsigned cpus = QuotaCpus(quota);
    if (cpus != 0 && (bestCpus == 0 || cpus < bestCpus)) {
      bestCpus = cpus;
      best = quota;
    }
  }
  return best;
}

#endif

}  // namespace

unsigned QuotaCpus(std::string_view quota) {
  const std::string_view text = Trimmed(quota);
  const std::size_t blank = text.find_first_of(" \t");
  if (blank == std::string_view::npos) return 0;
  std::int64_t q = 0, period = 0;
  if (!ReadInteger(text.substr(0, blank), q) || !ReadInteger(Trimmed(text.substr(blank)), period)) return 0;
  if (q <= 0 || period <= 0) return 0;
  const std::int64_t cpus = q / period + (q % period != 0 ? 1 : 0);
  return static_cast<unsigned>(std::min<std::int64_t>(cpus, UINT_MAX));
}

std::vector<TQuotaFolder> QuotaFolders(std::string_view mountinfo, std::string_view cgroup) {
  struct TMount {
    std::string point, root;
    bool v2;
  };
  std::vector<TMount> mounts;
  for (const std::string& line : Fields(mountinfo, '\n')) {
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    const std::vector<std::string> left = Fields(std::string_view(line).substr(0, dash), ' ');
    const std::vector<std::string> right = Fields(std::string_view(line).substr(dash + 3), ' ');
    if (left.size() < 5 || right.size() < 3) continue;
    if (right[0] == "cgroup2") mounts.push_back({Unescaped(left[4]), Unescaped(left[3]), true});
    else if (right[0] == "cgroup" && HasWord(right[2], "cpu"))
      mounts.push_back({Unescaped(left[4]), Unescaped(left[3]), false});
  }
  // "0::PATH" is the group of v2; "N:LIST:PATH" one of v1, whose list names
  // its controllers.
  std::optional<std::string> v2Path, v1Path;
  for (const std::string& line : Fields(cgroup, '\n')) {
    const std::size_t a = line.find(':');
    const std::size_t b = a == std::string::npos ? a : line.find(':', a + 1);
    if (b == std::string::npos) continue;
    const std::string_view controllers = std::string_view(line).substr(a + 1, b - a - 1);
    if (line.compare(0, a, "0") == 0 && controllers.empty()) v2Path = line.substr(b + 1);
    else if (HasWord(controllers, "cpu")) v1Path = line.substr(b + 1);
  }
  std::vector<TQuotaFolder> folders;
  for (const TMount& m : mounts) {
    const std::optional<std::string>& own = m.v2 ? v2Path : v1Path;
    if (!own) continue;
    // The group's folder below the mount, which shows the tree from its
    // root on; a group outside it is seen from the mount's root alone.
    std::string rel;
    if (m.root == "/") rel = *own;
    else if (own->compare(0, m.root.size(), m.root) == 0 &&
             (own->size() == m.root.size() || (*own)[m.root.size()] == '/'))
      rel = own->substr(m.root.size());
    while (!rel.empty() && rel.back() == '/') rel.pop_back();
    std::string point = m.point;
    while (point.size() > 1 && point.back() == '/') point.pop_back();
    for (;;) {
      folders.push_back({point + rel, m.v2});
      if (rel.empty()) break;
      const std::size_t up = rel.rfind('/');
      rel.erase(up == std::string::npos ? 0 : up);
    }
  }
  return folders;
}

unsigned PoolWorkers(unsigned maskCpus, std::string_view quota) {
  unsigned cpus = std::max(maskCpus, 1u);
  if (const unsigned q = QuotaCpus(quota); q != 0) cpus = std::min(cpus, q);
  return cpus - 1;
}

unsigned AvailablePoolWorkers() {
  unsigned mask = 0;
  std::string quota;
#ifdef __linux__
  mask = MaskCpus();
  quota = TightestQuota();
#endif
  if (mask == 0) mask = std::thread::hardware_concurrency();
  return PoolWorkers(mask, quota);
}

namespace {

// A worker only computes, in shallow frames: a small stack instead of the
// default 8 MB each, which a dozen workers would take of a limited address
// space that the window system needs. std::thread takes the process's
// default attributes, so they are set around its start; where a thread
// cannot start so (a tool that needs more), it starts as any other.
std::optional<std::thread> StartSmall(std::function<void()>& body) {
#if defined(__GLIBC__)
  constexpr std::size_t kWorkerStack = 512 * 1024;
  pthread_attr_t before, small;
  if (pthread_getattr_default_np(&before) != 0) return std::nullopt;
  std::optional<std::thread> thread;
  std::size_t size = 0;
  pthread_attr_getstacksize(&before, &size);
  if (size > kWorkerStack && pthread_getattr_default_np(&small) == 0) {
    const bool smaller = pthread_attr_setstacksize(&small, kWorkerStack) == 0 && pthread_setattr_default_np(&small) == 0;
    pthread_attr_destroy(&small);
    if (smaller) {
      try {
        thread.emplace(body);
      } catch (const std::system_error&) {
      }
      pthread_setattr_default_np(&before);
    }
  }
  pthread_attr_destroy(&before);
  return thread;
#else
  (void)body;
  return std::nullopt;
#endif
}

}  // namespace

std::thread StartThread(std::function<void()> body) {
  if (std::optional<std::thread> small = StartSmall(body)) return std::move(*small);
  return std::thread(std::move(body));
}

TWorkerPool::TWorkerPool(unsigned threads, const TThreadStart& start) noexcept {
  // Under a limit on processes or on address space a start fails part way;
  // what started works, the rest of a pass runs on the waiting thread.
  try {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.push_back(start([this] { Work(); }));
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

TWorkerPool::~TWorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void TWorkerPool::Start(std::size_t count, std::function<void(std::size_t)> task) {
  std::lock_guard lock(mutex_);
  finished_.assign(count, 0);  // may throw; nothing is handed out yet
  task_ = std::move(task);
  count_ = count;
  next_ = 0;
  work_.notify_all();
}

void TWorkerPool::Wait(std::size_t i) {
  std::unique_lock lock(mutex_);
  while (finished_[i] == 0) {
    if (next_ < count_) {
      // Rather than sit idle, the waiting thread takes the next task itself:
      // a pass goes on at once even while the workers are still waking up.
      Run(lock, next_++);
      continue;
    }
    done_.wait(lock);
  }
}

void TWorkerPool::Run(std::unique_lock<std::mutex>& lock, std::size_t i) {
  ++running_;
  lock.unlock();
  task_(i);
  lock.lock();
  --running_;
  finished_[i] = 1;
  done_.notify_all();
}

void TWorkerPool::Finish(std::size_t from) {
  std::unique_lock lock(mutex_);
  count_ = std::max(next_, std::min(count_, from));
  done_.wait(lock, [&] { return running_ == 0; });
  count_ = next_ = 0;
  task_ = nullptr;
}

void TWorkerPool::Work() {
  // The same arithmetic as the interface thread: x87 precision and rounding.
  SetupFloatingPoint();
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return stop_ || next_ < count_; });
    if (stop_) return;
    Run(lock, next_++);
  }
}
