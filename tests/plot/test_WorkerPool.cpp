// The worker pool where threads or memory cannot be had: a pool with the
// threads that started (or none) runs every task, and a pass whose records
// cannot be allocated gives the picture and the failure of the plain pass.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/FunctionModel.h"
#include "plot/DenseWalk.h"
#include "plot/WorkerPool.h"
#include "tests/plot/RefusedStarts.h"
#include "tests/support/Watchdog.h"

// --- Allocations refused on demand, on every thread ------------------------

namespace {

enum class TNewRefusal { Off, Once, FromThenOn };
std::atomic<TNewRefusal> gNewRefusal{TNewRefusal::Off};
std::atomic<long> gNewCountdown{0};
std::atomic<long> gNewRefused{0};

bool RefuseThisNew() {
  const TNewRefusal mode = gNewRefusal.load(std::memory_order_relaxed);
  if (mode == TNewRefusal::Off) return false;
  const long left = gNewCountdown.fetch_sub(1, std::memory_order_relaxed);
  const bool refuse = mode == TNewRefusal::Once ? left == 0 : left <= 0;
  if (refuse) gNewRefused.fetch_add(1, std::memory_order_relaxed);
  return refuse;
}

}  // namespace

// The pair stands for the library's own: malloc and free beneath.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (RefuseThisNew()) throw std::bad_alloc();
  if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Refuses the allocation number `k` of this scope (0 the first), or every
// one from it on; what the scope needs beforehand is allocated before.
class TRefusedNew {
 public:
  TRefusedNew(TNewRefusal mode, long k) {
    gNewRefused = 0;
    gNewCountdown = k;
    gNewRefusal = mode;
  }
  ~TRefusedNew() { Off(); }
  // Whether any allocation was refused.
  bool Off() {
    gNewRefusal = TNewRefusal::Off;
    return gNewRefused.load() != 0;
  }
};

// --- The pool alone ----------------------------------------------------------

// Waits for a condition with one generous deadline.
template <class Cond>
bool Eventually(const Cond& cond) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(WorkerPoolStarts, ARefusedStartLeavesThePoolWithTheThreadsThatStarted) {
  Watchdog dog(std::chrono::seconds(300), "refused starts");
  constexpr unsigned kAsked = 5;
  for (TRefusal how : {TRefusal::ProcessLimit, TRefusal::NoMemory}) {
    for (unsigned k = 0; k <= kAsked; ++k) {  // k == kAsked: none refused
      SCOPED_TRACE("start " + std::to_string(k) + " refused, " +
                   (how == TRefusal::NoMemory ? "no memory" : "process limit"));
      TWorkerPool pool(kAsked, RefuseStart(k, how));
      ASSERT_EQ(pool.Threads(), k);

      // The workers that started take tasks while this thread does not:
      // each of the first k tasks blocks until all k have begun.
      constexpr std::size_t kTasks = 64;
      std::vector<std::atomic<int>> runs(kTasks);
      std::atomic<unsigned> begun{0};
      std::atomic<bool> release{false};
      {
        TPoolBatch batch(pool, kTasks, [&](std::size_t i) {
          if (i < k) {
            ++begun;
            while (!release.load()) std::this_thread::yield();
          }
          runs[i].fetch_add(1);
        });
        EXPECT_TRUE(Eventually([&] { return begun.load() == k; }));
        release = true;
        for (std::size_t i = 0; i < kTasks; ++i) batch.Wait(i);
      }
      for (std::size_t i = 0; i < kTasks; ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i;

      // A batch cut short, then the pool goes with a batch never waited for.
      std::atomic<int> after{0};
      {
        TPoolBatch cut(pool, kTasks, [&](std::size_t) { ++after; });
        cut.Wait(3);
        cut.Cut(3);
      }
      EXPECT_GE(after.load(), 4);
      pool.Start(kTasks, [](std::size_t) {});
      pool.Finish(0);
    }
  }
}

TEST(WorkerPoolStarts, APoolWithoutWorkersRunsEveryTaskOnTheWaitingThread) {
  TWorkerPool pool(3, RefuseStart(0));
  ASSERT_EQ(pool.Threads(), 0u);
  const std::thread::id self = std::this_thread::get_id();
  std::vector<int> order;
  {
    TPoolBatch batch(pool, 10, [&](std::size_t i) {
      EXPECT_EQ(std::this_thread::get_id(), self);
      order.push_back(static_cast<int>(i));
    });
    batch.Wait(9);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// --- The pool's size ------------------------------------------------------------

TEST(PoolWorkers, OneLessThanTheFewerCpusOfMaskAndQuota) {
  struct Row {
    unsigned mask;
    const char* quota;
    unsigned workers;
  } const rows[] = {
      {15, "", 14},
      {1, "", 0},
      {0, "", 0},  // no mask could be read: the interface thread alone
      {15, "max 100000", 14},
      {15, "max 100000\n", 14},
      {15, "200000 100000", 1},
      {15, "150000 100000", 1},  // 1.5 CPUs: rounded up to 2
      {15, "100001 100000", 1},
      {15, "100000 100000", 0},
      {15, "50000 100000", 0},  // half a CPU: one
      {15, "1 1000000", 0},
      {4, "800000 100000", 3},  // the mask is the fewer
      {1, "800000 100000", 0},
      {15, "-1 100000", 14},  // v1: no limit
      {15, "-1 ", 14},
      {15, " ", 14},          // v1 files that are not there
      {15, "0 100000", 14},   // not a quota
      {15, "100000 0", 14},
      {15, "100000", 14},
      {15, "1e5 100000", 14},
      {15, "100000 100000 7", 14},
      {15, "9223372036854775807 1", 14},
      {64, "6400000 100000", 63},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.mask) + " CPUs, quota \"" + r.quota + "\"");
    EXPECT_EQ(PoolWorkers(r.mask, r.quota), r.workers);
  }
}

TEST(PoolWorkers, QuotaFoldersFromTheGroupUpToTheMountsRoot) {
  struct Row {
    const char* what;
    const char* mountinfo;
    const char* cgroup;
    std::vector<TQuotaFolder> folders;
  };
  const char* const v2 = "30 24 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
  const char* const hybrid =
      "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
      "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
      "38 36 0:34 / /sys/fs/cgroup/cpuacct rw,relatime - cgroup cgroup rw,cpuacct\n"
      "39 36 0:35 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n"
      "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
  const Row rows[] = {
      {"v2, a session's group", v2, "0::/user.slice/user-1000.slice/session-2.scope\n",
       {{"/sys/fs/cgroup/user.slice/user-1000.slice/session-2.scope", true},
        {"/sys/fs/cgroup/user.slice/user-1000.slice", true},
        {"/sys/fs/cgroup/user.slice", true},
        {"/sys/fs/cgroup", true}}},
      {"v2 in a namespace of its own", v2, "0::/\n", {{"/sys/fs/cgroup", true}}},
      {"v1 cpu beside v2, controllers of v1 without cpu left out", hybrid,
       "4:memory:/m\n3:cpuset:/\n2:cpuacct:/\n1:cpu:/batch/job\n0::/\n",
       {{"/sys/fs/cgroup/cpu/batch/job", false},
        {"/sys/fs/cgroup/cpu/batch", false},
        {"/sys/fs/cgroup/cpu", false},
        {"/sys/fs/cgroup/unified", true}}},
      {"v1 cpu,cpuacct whose mount shows the container's group only",
       "50 40 0:40 /docker/abc /sys/fs/cgroup/cpu,cpuacct ro,nosuid - cgroup cgroup rw,cpu,cpuacct\n",
       "3:cpu,cpuacct:/docker/abc\n",
       {{"/sys/fs/cgroup/cpu,cpuacct", false}}},
      {"a group below the mount's root",
       "50 40 0:40 /docker /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n", "3:cpu:/docker/abc/\n",
       {{"/sys/fs/cgroup/cpu/abc", false}, {"/sys/fs/cgroup/cpu", false}}},
      {"a group outside the mount's root: its root alone",
       "50 40 0:40 /dockerd /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n", "3:cpu:/docker/abc\n",
       {{"/sys/fs/cgroup/cpu", false}}},
      {"a blank in the mount point", "30 24 0:26 / /mnt/cg\\040x rw - cgroup2 cgroup2 rw\n", "0::/a\n",
       {{"/mnt/cg x/a", true}, {"/mnt/cg x", true}}},
      {"the process in no group of a mounted v2", v2, "1:cpu:/a\n", {}},
      {"nothing mounted", "", "0::/a\n1:cpu:/b\n", {}},
      {"lines that are no records", "garbage\n1 2 3\n - cgroup2\n", "garbage\n0:/a\n", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::vector<TQuotaFolder> got = QuotaFolders(r.mountinfo, r.cgroup);
    ASSERT_EQ(got.size(), r.folders.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].path, r.folders[i].path) << i;
      EXPECT_EQ(got[i].v2, r.folders[i].v2) << i;
    }
  }
}

// The affinity of this thread (the one that makes the pool), restored
// however the test ends.
class TAffinity {
 public:
  TAffinity() { ok_ = sched_getaffinity(0, sizeof(saved_), &saved_) == 0; }
  ~TAffinity() {
    if (ok_) sched_setaffinity(0, sizeof(saved_), &saved_);
    SetDensePassThreshold(kDefaultDenseThreshold);
    SetDensePassThreads(0);
  }
  bool Ok() const { return ok_; }
  int Cpus() const { return CPU_COUNT(&saved_); }
  // The first `n` CPUs of the saved mask.
  bool Limit(int n) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < CPU_SETSIZE && n > 0; ++cpu)
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &set);
        --n;
      }
    return sched_setaffinity(0, sizeof(set), &set) == 0;
  }

 private:
  cpu_set_t saved_;
  bool ok_ = false;
};

TEST(PoolWorkers, AnAffinityOfOneCpuGivesNoWorkers) {
  TAffinity affinity;
  ASSERT_TRUE(affinity.Ok());
  SetDensePassThreads(0);
  const unsigned all = DensePassWorkers();
  EXPECT_EQ(all, AvailablePoolWorkers());
  EXPECT_LT(all, static_cast<unsigned>(std::max(affinity.Cpus(), 1)));

  ASSERT_TRUE(affinity.Limit(1));
  SetDensePassThreads(0);  // the pool anew, under this mask
  EXPECT_EQ(AvailablePoolWorkers(), 0u);
  EXPECT_EQ(DensePassWorkers(), 0u);
  // Every chunk of a pass is done on this thread, and the pass draws what
  // the plain walk draws.
  SetDensePassThreshold(1);
  const double xl = -1, xr = 1, h = 1.0 / 65536;
  const std::optional<TWalkChunks> walk = PlanDenseWalk(xl, xr, h);
  ASSERT_TRUE(walk.has_value());
  EXPECT_GT(walk->Chunks(), 1u);
  const std::thread::id self = std::this_thread::get_id();
  std::atomic<long> elsewhere{0};
  const auto point = [&](double x) {
    if (std::this_thread::get_id() != self) ++elsewhere;
    return std::pair<std::int64_t, std::int64_t>{static_cast<std::int64_t>(x * 200) + 200,
                                                 static_cast<std::int64_t>(x * x * 150)};
  };
  using TPixels = std::vector<std::pair<std::int64_t, std::int64_t>>;
  const auto curve = [&](const std::optional<TWalkChunks>& w) {
    TPixels pixels;
    PlotCurve(w, xl, xr, h, 400, 200, point, [&](std::int64_t x, std::int64_t y) {
      if (x < 0 || x >= 400 || y < 0 || y >= 200) return;  // the canvas clips them
      if (pixels.empty() || pixels.back() != std::pair{x, y}) pixels.emplace_back(x, y);
    });
    return pixels;
  };
  const TPixels pooled = curve(walk);
  EXPECT_EQ(elsewhere.load(), 0);
  EXPECT_EQ(pooled, curve(std::nullopt));
  EXPECT_FALSE(pooled.empty());

  if (affinity.Cpus() >= 2) {
    ASSERT_TRUE(affinity.Limit(2));
    SetDensePassThreads(0);
    EXPECT_EQ(DensePassWorkers(), std::min(all, 1u));
  }
}

// --- Dense passes without the memory they ask for ------------------------------

struct TStop {
  std::size_t at;
};

struct TMemoryCase {
  const char* name;
  std::size_t failsAt;  // index of the first failing point; SIZE_MAX none
  unsigned workers;
};

// Every allocation of a pass refused in turn, once or from there on: the
// pass still gives the plain pass's pixels, extremes and failure.
TEST(DenseWalkMemory, EveryRefusedAllocationGivesThePlainPass) {
  Watchdog dog(std::chrono::seconds(300), "refused allocations");
  const double xl = 0, xr = 3, h = 1.0 / 32768;
  std::vector<double> xs;
  ArgumentWalk(xl, xr, h, [&](double x) { xs.push_back(x); });
  const std::int64_t width = 300, height = 200;
  const auto indexOf = [&](double x) {
    return static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
  };
  const TMemoryCase cases[] = {
      {"no failure, 4 workers", SIZE_MAX, 4},
      {"fails in the middle, 3 workers", 50'000, 3},
      {"fails at the first point, 2 workers", 0, 2},
      {"no failure, 1 worker", SIZE_MAX, 1},
  };
  for (const TMemoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetDensePassThreshold(1);
    SetDensePassThreads(c.workers);
    const std::optional<TWalkChunks> walk = PlanDenseWalk(xl, xr, h);
    ASSERT_TRUE(walk.has_value());
    const auto point = [&](double x) {
      const std::size_t k = indexOf(x);
      if (k >= c.failsAt) throw TStop{k};
      const std::int64_t step = static_cast<std::int64_t>(k / 7);
      return std::pair<std::int64_t, std::int64_t>{step % 350 - 20, (step * 13) % 260 - 30};
    };
    const auto value = [&](double x) {
      const std::size_t k = indexOf(x);
      if (k >= c.failsAt) throw TStop{k};
      return static_cast<double>((k * 7919) % 10007) - 5000.5;
    };
    struct TOutcome {
      std::vector<std::pair<std::int64_t, std::int64_t>> pixels;
      std::optional<std::size_t> curveStop, extremesStop;
      double least = 0, greatest = 0;
    };
    const auto pass = [&](const std::optional<TWalkChunks>& w, TOutcome& o) {
      o.pixels.clear();  // keeps its capacity: setting a pixel allocates nothing
      o.curveStop = o.extremesStop = std::nullopt;
      try {
        PlotCurve(w, xl, xr, h, width, height, point, [&](std::int64_t x, std::int64_t y) {
          // A chunk may set the last pixel of the one before again.
          if (x < 0 || x >= width || y < 0 || y >= height) return;
          if (o.pixels.empty() || o.pixels.back() != std::pair{x, y}) o.pixels.emplace_back(x, y);
        });
      } catch (const TStop& s) {
        o.curveStop = s.at;
      }
      o.least = o.greatest = c.failsAt == 0 ? 0 : value(xl);
      try {
        PlotExtremes(w, xl, xr, h, value, o.least, o.greatest);
      } catch (const TStop& s) {
        o.extremesStop = s.at;
      }
    };
    TOutcome plain;
    pass(std::nullopt, plain);
    TOutcome got;
    got.pixels.reserve(xs.size());
    for (TNewRefusal mode : {TNewRefusal::Once, TNewRefusal::FromThenOn}) {
      for (long k = 0;; ++k) {
        ASSERT_LT(k, 100'000) << "a pass that allocates without end";
        bool refused = false;
        {
          TRefusedNew refuse(mode, k);
          pass(walk, got);
          refused = refuse.Off();
        }
        SCOPED_TRACE(std::string(mode == TNewRefusal::Once ? "allocation " : "allocations from ") +
                     std::to_string(k) + " refused");
        EXPECT_EQ(got.pixels, plain.pixels);
        EXPECT_EQ(got.curveStop, plain.curveStop);
        EXPECT_EQ(got.extremesStop, plain.extremesStop);
        EXPECT_EQ(got.least, plain.least);
        EXPECT_EQ(got.greatest, plain.greatest);
        if (::testing::Test::HasFailure()) break;
        if (!refused) {
          std::printf("  %s: %ld allocations of the pass refused in turn\n", c.name, k);
          break;
        }
      }
    }
  }
  SetDensePassThreshold(kDefaultDenseThreshold);
  SetDensePassThreads(0);
}

}  // namespace
