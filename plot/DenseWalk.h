#pragma once
// Dense passes spread over the worker pool. The walk is cut into chunks whose
// first points are found without visiting the ones before them, so each
// chunk visits exactly the arguments of the plain walk. Workers only compute
// (pixels, extreme values, the first failure of their chunk); the interface
// thread sets the pixels in walk order and raises the first failure, so the
// picture and the error are those of the plain pass.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <vector>

#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "plot/WorkerPool.h"

// Passes of at least this many points go to the pool (bench_dense shows
// where a pass starts to gain from it).
inline constexpr std::uint64_t kDefaultDenseThreshold = 20'000;
std::uint64_t DensePassThreshold();
// UINT64_MAX keeps every pass on the interface thread (the reference path).
void SetDensePassThreshold(std::uint64_t points);

// Workers of the pool; 0 (the default) sizes it by the CPUs the process may
// run on (AvailablePoolWorkers: none on one CPU, where every pass stays on
// the interface thread). Starts the pool anew.
void SetDensePassThreads(unsigned threads);
// How the pool starts its threads (tests refuse some). Starts the pool anew.
void SetDensePassThreadStart(TThreadStart start);
// The pool, started at the first call; nothing where not even its record
// could be had. A pool may have fewer workers than asked, or none.
TWorkerPool* DensePool() noexcept;
// The workers of the pool (0 without one): the passes' threads but this one.
unsigned DensePassWorkers() noexcept;

// The walks over the arguments that the plots made: curves drawn and scans
// for the extreme values, so that a test can tell how often a picture was
// computed. Counted on the interface thread.
struct TWalkCounts {
  std::uint64_t curves = 0, scans = 0;
};
TWalkCounts& WalkCounts();

// One walk cut into chunks.
class TWalkChunks {
 public:
  std::uint64_t Points() const { return points_; }
  // The step after the last point leaves the double range: the plain walk
  // raises EOverflow there, after visiting every point.
  bool EndsInOverflow() const { return endsInOverflow_; }
  std::size_t Chunks() const { return chunks_; }
  std::uint64_t ChunkBegin(std::size_t i) const { return i * chunkPoints_; }
  std::uint64_t ChunkPoints(std::size_t i) const {
    return i + 1 < chunks_ ? chunkPoints_ : points_ - ChunkBegin(i);
  }
  // Safe to call from any thread.
  double FirstPoint(std::size_t i) const;

  // Visits the arguments of chunk i, as ArgumentWalk would. Every step
  // within a chunk lands on a point of the walk, so none can overflow; the
  // one after the chunk's last point is taken and dropped (it may be the
  // walk's overflowing last step), which keeps the loop as tight as the
  // plain walk's.
  template <class Visit>
  void Walk(std::size_t i, Visit&& visit) const {
    double x = FirstPoint(i);
    std::uint64_t n = ChunkPoints(i);
    do {
      visit(x);
      x = static_cast<double>(static_cast<Extended>(x) + h_);
    } while (--n != 0);
  }

 private:
  friend std::optional<TWalkChunks> PlanDenseWalk(double xl, double xr, double h);
  WalkPlan plan_;
  double h_ = 0;
  std::uint64_t points_ = 0;
  bool endsInOverflow_ = false;
  std::size_t chunks_ = 0;
  std::uint64_t chunkPoints_ = 0;
};

// The chunks of the walk from xl towards xr by h, or nothing when the pass
// takes the plain walk (below the threshold). A pool without workers does
// the chunks on the interface thread alone. Refuses (ERefusedParams) as
// CheckWalk does.
std::optional<TWalkChunks> PlanDenseWalk(double xl, double xr, double h);

// A pixel inside the client area.
struct TDensePixel {
  std::int32_t X, Y;
};

// What a worker leaves for one chunk.
struct TChunkOutcome {
  std::vector<TDensePixel> pixels;  // walk order, a pixel repeated in a row kept once
  double least = 0, greatest = 0;
  std::exception_ptr error;  // of the first failing point; nothing after it counts
  bool unfinished = false;   // no memory for it: the interface thread does the chunk
};
// The outcomes of the running pass, kept from pass to pass for their buffers.
std::vector<TChunkOutcome>& DenseOutcomes(std::size_t chunks);

// Lowers `failed` to chunk i.
inline void NoteFailure(std::atomic<std::size_t>& failed, std::size_t i) {
  std::size_t seen = failed.load(std::memory_order_relaxed);
  while (i < seen && !failed.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
  }
}

// The frame of every dense pass. chunk(i, outcome) computes chunk i on some
// thread of the pool and throws where a point fails; take(i, outcome) uses it
// here, in walk order; alone(i) does chunk i here, straight through, where its
// outcome could not be had for lack of memory (without any, no batch at all:
// every chunk so). The first failure is raised after everything before it,
// then the overflow of the walk's last step: so the plain pass does it.
template <class Chunk, class Take, class Alone>
void DensePass(const TWalkChunks& walk, const Chunk& chunk, const Take& take, const Alone& alone) {
  const std::size_t chunks = walk.Chunks();
  std::atomic<std::size_t> failed{chunks};  // no chunk after a failed one is needed
  std::vector<TChunkOutcome>* out = nullptr;
  std::optional<TPoolBatch> batch;
  TWorkerPool* const pool = DensePool();
  try {
    if (pool != nullptr) {
      out = &DenseOutcomes(chunks);
      batch.emplace(*pool, chunks, [&](std::size_t i) {
        if (i > failed.load(std::memory_order_relaxed)) return;
        TChunkOutcome& o = (*out)[i];
        try {
          chunk(i, o);
        } catch (const std::bad_alloc&) {
          o.unfinished = true;
        } catch (...) {
          o.error = std::current_exception();
          NoteFailure(failed, i);
        }
      });
    }
  } catch (const std::bad_alloc&) {
  }
  for (std::size_t i = 0; i < chunks; ++i) {
    if (!batch) {
      alone(i);
      continue;
    }
    batch->Wait(i);
    const TChunkOutcome& o = (*out)[i];
    if (o.unfinished) {
      alone(i);
      continue;
    }
    take(i, o);
    if (o.error) {
      batch->Cut(i);
      std::rethrow_exception(o.error);
    }
  }
  if (walk.EndsInOverflow()) ThrowOverflow();
}

// Passes on the pixels that differ from the one before. Dense steps put
// thousands of arguments on one pixel in a row; setting it again changes
// nothing.
class TNewPixel {
 public:
  bool operator()(std::int64_t x, std::int64_t y) {
    if (!first_ && x == lastX_ && y == lastY_) return false;
    first_ = false;
    lastX_ = x;
    lastY_ = y;
    return true;
  }

 private:
  bool first_ = true;
  std::int64_t lastX_ = 0, lastY_ = 0;
};

// put(x, y) for the pixels of chunk i inside width × height, a pixel repeated
// in a row given once.
template <class Point, class Put>
inline void ChunkPixels(const TWalkChunks& walk, std::size_t i, const Point& point, std::int64_t width,
                        std::int64_t height, const Put& put) {
  TNewPixel fresh;
  walk.Walk(i, [&](double x) {
    const auto [px, py] = point(x);
    if (fresh(px, py) && px >= 0 && px < width && py >= 0 && py < height) put(px, py);
  });
}

// The pixels of chunk i into a worker's list. A function of its own, with
// everything by value and no handler around it: so the loop keeps the
// argument on the x87 stack, as the plain walk's loop does, instead of
// spilling it at every point.
template <class Point>
[[gnu::noinline]] void CurveChunk(const TWalkChunks& walk, std::size_t i, Point point, std::int64_t width,
                                  std::int64_t height, std::vector<TDensePixel>& pixels) {
  ChunkPixels(walk, i, point, width, height, [&](std::int64_t px, std::int64_t py) {
    pixels.push_back({static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)});
  });
}

// point(x) gives the (column, row) of argument x or throws; set(x, y) is
// called on this thread for every pixel inside width × height, in walk order.
template <class Point, class Set>
void DenseCurve(const TWalkChunks& walk, std::int64_t width, std::int64_t height, const Point& point,
                const Set& set) {
  DensePass(
      walk, [&](std::size_t i, TChunkOutcome& o) { CurveChunk(walk, i, point, width, height, o.pixels); },
      [&](std::size_t, const TChunkOutcome& o) {
        for (const TDensePixel& p : o.pixels) set(p.X, p.Y);
      },
      [&](std::size_t i) { ChunkPixels(walk, i, point, width, height, set); });
}

// The curve of a pass: on the pool where `walk` was planned for it, else the
// plain walk on this thread; only a new pixel goes to set().
template <class Point, class Set>
void PlotCurve(const std::optional<TWalkChunks>& walk, double xl, double xr, double h, std::int64_t width,
               std::int64_t height, const Point& point, const Set& set) {
  ++WalkCounts().curves;
  if (walk) {
    DenseCurve(*walk, width, height, point, set);
    return;
  }
  TNewPixel fresh;
  ArgumentWalk(xl, xr, h, [&](double x) {
    const auto [px, py] = point(x);
    if (fresh(px, py)) set(px, py);
  });
}

// Strict comparisons: of equal values the first is kept.
inline void Widen(double y, double& least, double& greatest) {
  if (y < least) least = y;
  if (y > greatest) greatest = y;
}

// The least and the greatest value of chunk i, in walk order.
template <class Value>
[[gnu::noinline]] void ExtremesChunk(const TWalkChunks& walk, std::size_t i, Value value, double& least,
                                     double& greatest) {
  double lo = value(walk.FirstPoint(i));
  double hi = lo;
  walk.Walk(i, [&](double x) { Widen(value(x), lo, hi); });
  least = lo;
  greatest = hi;
}

// The least and the greatest value(x) over the walk, the first of equal
// values kept: least and greatest come in holding the value of the first
// point.
template <class Value>
void DenseExtremes(const TWalkChunks& walk, const Value& value, double& least, double& greatest) {
  // Chunks in walk order with the same strict tests: a later chunk wins only
  // with a strictly smaller (greater) value, as a later point would.
  const auto take = [&](std::size_t, const TChunkOutcome& o) {
    if (o.error) return;
    if (o.least < least) least = o.least;
    if (o.greatest > greatest) greatest = o.greatest;
  };
  DensePass(
      walk, [&](std::size_t i, TChunkOutcome& o) { ExtremesChunk(walk, i, value, o.least, o.greatest); }, take,
      [&](std::size_t i) {
        TChunkOutcome o;
        ExtremesChunk(walk, i, value, o.least, o.greatest);
        take(i, o);
      });
}

// The extremes of a pass: on the pool where `walk` was planned for it, else
// the plain walk on this thread.
template <class Value>
void PlotExtremes(const std::optional<TWalkChunks>& walk, double xl, double xr, double h, const Value& value,
                  double& least, double& greatest) {
  ++WalkCounts().scans;
  if (walk) {
    DenseExtremes(*walk, value, least, greatest);
    return;
  }
  ArgumentWalk(xl, xr, h, [&](double x) { Widen(value(x), least, greatest); });
}
