// Dense passes of both plot windows on the interface thread alone and on the
// worker pool, side by side: the grid plot's curve and the whole auto-scaled
// pass (extreme scan and curve), from 8,001 to 10^7 points.
//
// Modes: 0 every pass on the interface thread (the reference), 1 every pass
// on the pool, 2 the default (the pool from DensePassThreshold() points on).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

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

void SetMode(std::int64_t mode) {
  if (mode == 0) SetDensePassThreshold(std::numeric_limits<std::uint64_t>::max());
  else if (mode == 1) SetDensePassThreshold(1);
  else SetDensePassThreshold(kDefaultDenseThreshold);
}

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["threads"] = state.range(1) == 0 ? 1 : DensePool().Threads();
  SetDensePassThreshold(kDefaultDenseThreshold);
}

void BM_GridCurve(benchmark::State& state) {
  SetParams(state.range(0));
  SetMode(state.range(1));
  for (auto _ : state) PlotGridCurve();
  Finish(state);
}

void BM_AutoPass(benchmark::State& state) {
  SetParams(state.range(0));
  SetMode(state.range(1));
  for (auto _ : state) DrawAutoPlot();
  Finish(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : {8001, 16000, 32000, 64000})
    for (std::int64_t mode : {0, 1, 2}) b->Args({n, mode});
  for (std::int64_t n : {1'000'000, 10'000'000})
    for (std::int64_t mode : {0, 1}) b->Args({n, mode});
}

BENCHMARK(BM_GridCurve)->Apply(Sizes)->ArgNames({"points", "mode"})->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutoPass)->Apply(Sizes)->ArgNames({"points", "mode"})->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!Application->Initialize(argc, argv)) return 2;
  // A pass that fails here is a broken benchmark, not a box to wait on.
  SetReportSink([](const std::string&, const std::string& text) {
    std::fprintf(stderr, "bench_dense: %s\n", text.c_str());
    std::exit(1);
  });
  SetParams(8001);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Form2->Show();
  Form3->Show();
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  std::printf("worker threads: %u\n", DensePool().Threads());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Application->DestroyForms();
  return 0;
}
