// Dense passes of both plot windows on the interface thread alone and on the
// worker pool, side by side: the grid plot's curve, its whole pass and the
// auto-scaled pass (extreme scan and curve), from 8,001 to 10^7 points.
//
// The argument "threads": 0 every pass on the interface thread (the
// reference), -1 the default settings (the pool sized by the CPUs the
// process may use, from DensePassThreshold() points on), k > 0 every pass on
// a pool of k workers. The counter "threads"
// is the number of threads that compute: the workers and the interface
// thread, which takes chunks too while it waits. POLYPLOT_BENCH_THREADS="1,2,4"
// adds pool sizes at 10^6 and 10^7 points, to see how a pass scales.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "model/FunctionModel.h"
#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/DenseWalk.h"
#include "plot/GrUnit.h"

namespace {

// The control panel's initial texts; `points` arguments from -4 to 4.
void SetParams(std::int64_t points) {
  PlotParams.Scale = 16;
  PlotParams.XLeft = -4;
  PlotParams.XRight = 4;
  PlotParams.XStep = points == 8001 ? 0.001 : 8.0 / static_cast<double>(points);
  PlotParams.CoefA = 1;
  PlotParams.CoefB = 1;
  PlotParams.CoefC = 1;
  PlotParams.CoefA3 = 0;
  PlotParams.CoefA4 = 0;
}

void SetThreads(std::int64_t threads) {
  if (threads == 0) {
    SetDensePassThreshold(std::numeric_limits<std::uint64_t>::max());
  } else if (threads < 0) {
    SetDensePassThreshold(kDefaultDenseThreshold);
    SetDensePassThreads(0);
  } else {
    SetDensePassThreshold(1);
    SetDensePassThreads(static_cast<unsigned>(threads));
  }
}

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // Computing threads: the pool's workers and the interface thread, which
  // takes chunks too while it waits.
  state.counters["threads"] = state.range(1) == 0 ? 1 : DensePassWorkers() + 1;
  SetDensePassThreshold(kDefaultDenseThreshold);
  SetDensePassThreads(0);
}

// The grid plot's curve alone.
void BM_GridCurve(benchmark::State& state) {
  SetParams(state.range(0));
  SetThreads(state.range(1));
  for (auto _ : state) PlotGridCurve();
  Finish(state);
}

// The grid plot's pass as its resize handler draws it: fill, dotted grid, curve.
void BM_GridPass(benchmark::State& state) {
  SetParams(state.range(0));
  SetThreads(state.range(1));
  for (auto _ : state) Form2->FormResize(nullptr);
  Finish(state);
}

void BM_AutoPass(benchmark::State& state) {
  SetParams(state.range(0));
  SetThreads(state.range(1));
  for (auto _ : state) DrawAutoPlot();
  Finish(state);
}

void Register(const char* name, void (*fn)(benchmark::State&), std::int64_t cores,
              const std::vector<std::int64_t>& extra) {
  auto* b = benchmark::RegisterBenchmark(name, fn);
  // Without workers (one CPU) the pool's column would repeat the reference.
  std::vector<std::int64_t> threads{0, -1};
  if (cores > 0) threads.push_back(cores);
  for (std::int64_t n : {8001, 16000, 32000, 64000})
    for (std::int64_t t : threads) b->Args({n, t});
  for (std::int64_t n : {1'000'000, 10'000'000}) {
    for (std::int64_t t : threads) b->Args({n, t});
    for (std::int64_t t : extra) b->Args({n, t});
  }
  b->ArgNames({"points", "threads"})->UseRealTime()->Unit(benchmark::kMicrosecond);
}

std::vector<std::int64_t> ExtraThreads() {
  std::vector<std::int64_t> v;
  if (const char* s = std::getenv("POLYPLOT_BENCH_THREADS")) {
    for (const char* p = s; *p != 0;) {
      char* end = nullptr;
      const long t = std::strtol(p, &end, 10);
      if (end == p) break;
      if (t > 0) v.push_back(t);
      p = *end == ',' ? end + 1 : end;
    }
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  TBenchMain bench{"bench_dense", true};
  bench.prepare = [] {
    SetParams(8001);
    Form2->Show();
    Form3->Show();
    Application->ProcessMessages();
    const std::int64_t cores = DensePassWorkers();
    std::printf("worker threads: %lld (one per CPU the process may use but one), and the interface thread\n",
                static_cast<long long>(cores));
    Register("BM_GridCurve", BM_GridCurve, cores, ExtraThreads());
    Register("BM_GridPass", BM_GridPass, cores, ExtraThreads());
    Register("BM_AutoPass", BM_AutoPass, cores, ExtraThreads());
  };
  return RunBenchMain(argc, argv, bench);
}
