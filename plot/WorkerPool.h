#pragma once
// A small pool of threads that only compute. Started once, idle between
// batches; one batch at a time, given and waited for by one thread, which
// takes tasks itself while it waits.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The CPUs a control group's quota grants, rounded up: "QUOTA PERIOD" in
// microseconds, as cgroup v2's cpu.max has it (v1's cfs_quota_us and
// cfs_period_us joined so). 0 where it sets no limit ("max", a negative
// quota) or cannot be read.
unsigned QuotaCpus(std::string_view quota);
// The folders whose CPU quota bounds the process, from the texts of
// /proc/self/mountinfo and /proc/self/cgroup: for each mounted hierarchy
// with the cpu controller (v2: cpu.max; v1: cpu.cfs_quota_us and
// cpu.cfs_period_us), the process's group and every group above it up to
// the mount's root.
struct TQuotaFolder {
  std::string path;
  bool v2 = false;
};
std::vector<TQuotaFolder> QuotaFolders(std::string_view mountinfo, std::string_view cgroup);
// Workers beside the interface thread, which computes too: one less than the
// CPUs of the affinity mask and of the quota, the fewer of them; none on one
// CPU, where a worker would only take turns with the interface thread.
unsigned PoolWorkers(unsigned maskCpus, std::string_view quota);
// The workers for the CPUs this process may run on now: its affinity mask
// and the tightest CPU quota of its control groups (v2 and v1).
unsigned AvailablePoolWorkers();

// Starts one thread running body, or throws as std::thread does
// (std::system_error, std::bad_alloc). Tests give one that refuses.
using TThreadStart = std::function<std::thread(std::function<void()> body)>;
std::thread StartThread(std::function<void()> body);

class TWorkerPool {
 public:
  // Up to `threads` workers; a start that fails ends the starting, and the
  // pool works with those that did start (none at all: the thread that
  // waits runs every task). Never throws. Each thread sets up the
  // floating-point environment before its first task.
  explicit TWorkerPool(unsigned threads, const TThreadStart& start = StartThread) noexcept;
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // The workers that started, not counting the thread that waits.
  unsigned Threads() const { return static_cast<unsigned>(threads_.size()); }

  // Hands out task(0) .. task(count - 1), lowest index first, and returns at
  // once. A task must not throw. Throws std::bad_alloc, before handing out
  // anything, when the batch's record cannot be had.
  void Start(std::size_t count, std::function<void(std::size_t)> task);
  // Until task i has run; meanwhile the caller runs tasks not yet begun.
  void Wait(std::size_t i);
  // Tasks from `from` on that no thread has begun are skipped; returns when
  // no thread runs a task of the batch any more.
  void Finish(std::size_t from);

 private:
  void Work();
  // Runs task i with the lock released; the lock is held on entry and exit.
  void Run(std::unique_lock<std::mutex>& lock, std::size_t i);

  // Declared first, destroyed last: no thread is still joinable, nor waits
  // on them, when the mutex and the condition variables go.
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::function<void(std::size_t)> task_;
  std::vector<char> finished_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  unsigned running_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// A batch that is finished however the scope is left: no thread still works
// on data of a pass that has ended.
class TPoolBatch {
 public:
  TPoolBatch(TWorkerPool& pool, std::size_t count, std::function<void(std::size_t)> task) : pool_(pool) {
    pool_.Start(count, std::move(task));
  }
  ~TPoolBatch() { pool_.Finish(0); }
  TPoolBatch(const TPoolBatch&) = delete;
  TPoolBatch& operator=(const TPoolBatch&) = delete;

  void Wait(std::size_t i) { pool_.Wait(i); }
  // Tasks after i are not needed.
  void Cut(std::size_t i) { pool_.Finish(i + 1); }

 private:
  TWorkerPool& pool_;
};
