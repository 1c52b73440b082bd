#include "plot/DenseWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace {

std::uint64_t gThreshold = kDefaultDenseThreshold;
unsigned gThreads = 0;
std::unique_ptr<TWorkerPool> gPool;
std::vector<TChunkOutcome> gOutcomes;

// Chunks per thread: enough that a thread slowed by other work on the
// machine holds the pass back by a small part only.
constexpr std::size_t kChunksPerThread = 8;
// Fewer points than this are not worth a chunk of their own.
constexpr std::uint64_t kMinChunkPoints = 2048;

// Until the walk can be entered at any index, the first points of the chunks
// come from one plain walk, noted every kGranule points.
constexpr std::uint64_t kGranule = 1024;

// A pixel list this long is not kept for the next pass.
constexpr std::size_t kKeptPixels = std::size_t{1} << 20;

}  // namespace

std::uint64_t DensePassThreshold() { return gThreshold; }
void SetDensePassThreshold(std::uint64_t points) { gThreshold = points; }

void SetDensePassThreads(unsigned threads) {
  gThreads = threads;
  gPool.reset();
}

TWorkerPool& DensePool() {
  if (!gPool) {
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    gPool = std::make_unique<TWorkerPool>(gThreads != 0 ? gThreads : cores);
  }
  return *gPool;
}

std::vector<TChunkOutcome>& DenseOutcomes(std::size_t chunks) {
  if (gOutcomes.size() < chunks) gOutcomes.resize(chunks);
  for (TChunkOutcome& o : gOutcomes) {
    if (o.pixels.capacity() > kKeptPixels) std::vector<TDensePixel>().swap(o.pixels);
    o.pixels.clear();
    o.error = nullptr;
  }
  return gOutcomes;
}

double TWalkChunks::FirstPoint(std::size_t i) const { return firsts_[i]; }

std::optional<TWalkChunks> PlanDenseWalk(double xl, double xr, double h) {
  const std::uint64_t threshold = gThreshold;
  if (threshold == std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  // A rough count first, so that a small pass costs nothing more here; the
  // walk that the pass then runs makes its own checks.
  if (xl < xr) {
    if (!(h > 0)) return std::nullopt;
    const double estimate = (xr - xl) / h;
    if (estimate < static_cast<double>(threshold / 2)) return std::nullopt;
  } else if (threshold > 1) {
    return std::nullopt;
  }
  CheckWalk(xl, xr, h);

  TWalkChunks w;
  w.h_ = h;
  std::vector<double> noted;
  double x = xl;
  std::uint64_t n = 0;
  for (;;) {
    if (n % kGranule == 0) noted.push_back(x);
    ++n;
    const double next = static_cast<double>(static_cast<Extended>(x) + h);
    if (!std::isfinite(next)) {
      w.endsInOverflow_ = true;
      break;
    }
    if (!(next < xr)) break;
    x = next;
  }
  if (n < threshold) return std::nullopt;
  w.points_ = n;

  const std::uint64_t wanted = std::max<std::uint64_t>(
      1, std::min<std::uint64_t>(n / kMinChunkPoints, std::uint64_t{DensePool().Threads()} * kChunksPerThread));
  const std::uint64_t granules = (n + kGranule - 1) / kGranule;
  w.chunkPoints_ = (granules + wanted - 1) / wanted * kGranule;
  w.chunks_ = static_cast<std::size_t>((n + w.chunkPoints_ - 1) / w.chunkPoints_);
  w.firsts_.resize(w.chunks_);
  for (std::size_t i = 0; i < w.chunks_; ++i) w.firsts_[i] = noted[i * w.chunkPoints_ / kGranule];
  return w;
}
