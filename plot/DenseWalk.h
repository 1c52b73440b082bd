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
#include <optional>
#include <vector>

#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "plot/WorkerPool.h"

// Passes of at least this many points go to the pool. Measured on 15 cores:
// the auto-scaled pass gains there from 16,000 points on, the grid plot's
// whole pass breaks even at 16,000 and gains from 32,000; at 8,001 (the
// initial texts) the grid pass was slower there, its workers waking up after
// the labels.
inline constexpr std::uint64_t kDefaultDenseThreshold = 20'000;
std::uint64_t DensePassThreshold();
// UINT64_MAX keeps every pass on the interface thread (the reference path).
void SetDensePassThreshold(std::uint64_t points);

// Threads of the pool; 0 (the default) is one per core. Starts the pool anew.
void SetDensePassThreads(unsigned threads);
TWorkerPool& DensePool();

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
// stays on the interface thread. Refuses (ERefusedParams) as CheckWalk does.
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
};
// The outcomes of the running pass, kept from pass to pass for their buffers.
std::vector<TChunkOutcome>& DenseOutcomes(std::size_t chunks);

// Lowers `failed` to chunk i.
inline void NoteFailure(std::atomic<std::size_t>& failed, std::size_t i) {
  std::size_t seen = failed.load(std::memory_order_relaxed);
  while (i < seen && !failed.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
  }
}

// The pixels of chunk i inside width × height, a pixel repeated in a row
// kept once. A function of its own, with everything by value and no handler
// around it: so the loop keeps the argument on the x87 stack, as the plain
// walk's loop does, instead of spilling it at every point.
template <class Point>
[[gnu::noinline]] void CurveChunk(const TWalkChunks& walk, std::size_t i, Point point, std::int64_t width, std::int64_t height,
                std::vector<TDensePixel>& pixels) {
  bool first = true;
  std::int64_t lastX = 0, lastY = 0;
  walk.Walk(i, [&](double x) {
    const auto [px, py] = point(x);
    if (!first && px == lastX && py == lastY) return;
    first = false;
    lastX = px;
    lastY = py;
    if (px >= 0 && px < width && py >= 0 && py < height)
      pixels.push_back({static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)});
  });
}

// point(x) gives the (column, row) of argument x or throws; set(x, y) is
// called on this thread for every pixel inside width × height, in walk order.
// The first failure is raised after the pixels before it, then the overflow
// of the walk's last step.
template <class Point, class Set>
void DenseCurve(const TWalkChunks& walk, std::int64_t width, std::int64_t height, const Point& point,
                const Set& set) {
  std::vector<TChunkOutcome>& out = DenseOutcomes(walk.Chunks());
  std::atomic<std::size_t> failed{walk.Chunks()};  // no chunk after a failed one is needed
  TPoolBatch batch(DensePool(), walk.Chunks(), [&](std::size_t i) {
    if (i > failed.load(std::memory_order_relaxed)) return;
    TChunkOutcome& o = out[i];
    try {
      CurveChunk(walk, i, point, width, height, o.pixels);
    } catch (...) {
      o.error = std::current_exception();
      NoteFailure(failed, i);
    }
  });
  for (std::size_t i = 0; i < walk.Chunks(); ++i) {
    batch.Wait(i);
    for (const TDensePixel& p : out[i].pixels) set(p.X, p.Y);
    if (out[i].error) {
      batch.Cut(i);
      std::rethrow_exception(out[i].error);
    }
  }
  if (walk.EndsInOverflow()) ThrowOverflow();
}

// The curve of a pass: on the pool where `walk` was planned for it, else the
// plain walk on this thread. Dense steps put thousands of arguments on one
// pixel in a row; setting it again changes nothing, so only a new pixel goes
// to set().
template <class Point, class Set>
void PlotCurve(const std::optional<TWalkChunks>& walk, double xl, double xr, double h, std::int64_t width,
               std::int64_t height, const Point& point, const Set& set) {
  if (walk) {
    DenseCurve(*walk, width, height, point, set);
    return;
  }
  bool first = true;
  std::int64_t lastX = 0, lastY = 0;
  ArgumentWalk(xl, xr, h, [&](double x) {
    const auto [px, py] = point(x);
    if (!first && px == lastX && py == lastY) return;
    first = false;
    lastX = px;
    lastY = py;
    set(px, py);
  });
}

// The least and the greatest value of chunk i, strict comparisons in walk
// order.
template <class Value>
[[gnu::noinline]] void ExtremesChunk(const TWalkChunks& walk, std::size_t i, Value value, double& least,
                                     double& greatest) {
  double lo = value(walk.FirstPoint(i));
  double hi = lo;
  walk.Walk(i, [&](double x) {
    const double y = value(x);
    if (y < lo) lo = y;
    if (y > hi) hi = y;
  });
  least = lo;
  greatest = hi;
}

// The least and the greatest value(x) over the walk, strict comparisons in
// walk order, the first of equal values kept: least and greatest come in
// holding the value of the first point.
template <class Value>
void DenseExtremes(const TWalkChunks& walk, const Value& value, double& least, double& greatest) {
  std::vector<TChunkOutcome>& out = DenseOutcomes(walk.Chunks());
  std::atomic<std::size_t> failed{walk.Chunks()};
  TPoolBatch batch(DensePool(), walk.Chunks(), [&](std::size_t i) {
    if (i > failed.load(std::memory_order_relaxed)) return;
    TChunkOutcome& o = out[i];
    try {
      ExtremesChunk(walk, i, value, o.least, o.greatest);
    } catch (...) {
      o.error = std::current_exception();
      NoteFailure(failed, i);
    }
  });
  // Chunks in walk order with the same strict tests: a later chunk wins only
  // with a strictly smaller (greater) value, as a later point would.
  for (std::size_t i = 0; i < walk.Chunks(); ++i) {
    batch.Wait(i);
    if (out[i].error) {
      batch.Cut(i);
      std::rethrow_exception(out[i].error);
    }
    if (out[i].least < least) least = out[i].least;
    if (out[i].greatest > greatest) greatest = out[i].greatest;
  }
  if (walk.EndsInOverflow()) ThrowOverflow();
}
