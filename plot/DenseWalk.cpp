#include "plot/DenseWalk.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace {

std::uint64_t gThreshold = kDefaultDenseThreshold;
unsigned gThreads = 0;
TThreadStart gStart = StartThread;
std::unique_ptr<TWorkerPool> gPool;
std::vector<TChunkOutcome> gOutcomes;

// Chunks per thread: enough that a thread slowed by other work on the
// machine holds the pass back by a small part only.
constexpr std::size_t kChunksPerThread = 8;
// Fewer points than this are not worth a chunk of their own.
constexpr std::uint64_t kMinChunkPoints = 2048;

// A pixel list this long is not kept for the next pass.
constexpr std::size_t kKeptPixels = std::size_t{1} << 20;

}  // namespace

TWalkCounts& WalkCounts() {
  static TWalkCounts counts;
  return counts;
}

std::uint64_t DensePassThreshold() { return gThreshold; }
void SetDensePassThreshold(std::uint64_t points) { gThreshold = points; }

void SetDensePassThreads(unsigned threads) {
  gThreads = threads;
  gPool.reset();
}

void SetDensePassThreadStart(TThreadStart start) {
  gStart = std::move(start);
  gPool.reset();
}

TWorkerPool* DensePool() noexcept {
  if (!gPool) {
    try {
      gPool = std::make_unique<TWorkerPool>(gThreads != 0 ? gThreads : AvailablePoolWorkers(), gStart);
    } catch (const std::bad_alloc&) {
      return nullptr;  // asked again at the next pass
    }
  }
  return gPool.get();
}

unsigned DensePassWorkers() noexcept {
  const TWorkerPool* pool = DensePool();
  return pool != nullptr ? pool->Threads() : 0;
}

std::vector<TChunkOutcome>& DenseOutcomes(std::size_t chunks) {
  if (gOutcomes.size() < chunks) gOutcomes.resize(chunks);
  for (TChunkOutcome& o : gOutcomes) {
    if (o.pixels.capacity() > kKeptPixels) std::vector<TDensePixel>().swap(o.pixels);
    o.pixels.clear();
    o.error = nullptr;
    o.unfinished = false;
  }
  return gOutcomes;
}

double TWalkChunks::FirstPoint(std::size_t i) const { return WalkPointAt(plan_, ChunkBegin(i)); }

std::optional<TWalkChunks> PlanDenseWalk(double xl, double xr, double h) {
  const std::uint64_t threshold = gThreshold;
  if (threshold == std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  // A pass far below the threshold is left to the plain walk at once, which
  // makes its own checks. A step rounds to at most 1.5 times its size, so
  // such a walk has at most 0.75 times the threshold's points.
  if (threshold > 1 && xl < xr && h > 0 && (xr - xl) / h < static_cast<double>(threshold / 2)) return std::nullopt;
  TWalkChunks w;
  w.plan_ = PlanWalk(xl, xr, h);  // refuses as the plain walk would
  const std::uint64_t n = w.plan_.Count;
  if (n < threshold) return std::nullopt;
  // Without a worker this thread does every chunk as it waits for it: the
  // chunks' loop, which needs no check at each step, is faster than the
  // plain walk's.
  const unsigned threads = std::max(DensePassWorkers(), 1u);
  w.h_ = h;
  w.points_ = n;
  w.endsInOverflow_ = w.plan_.EndsInOverflow;
  const std::uint64_t wanted = std::max<std::uint64_t>(
      1, std::min<std::uint64_t>(n / kMinChunkPoints, std::uint64_t{threads} * kChunksPerThread));
  w.chunkPoints_ = (n + wanted - 1) / wanted;
  w.chunks_ = static_cast<std::size_t>((n + w.chunkPoints_ - 1) / w.chunkPoints_);
  return w;
}
