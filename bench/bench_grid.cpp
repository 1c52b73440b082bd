// The grid plot window's drawing pass against the bare walk and evaluation
// that it is built around, and the cost of a resize against one pass.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
#include <string>

#include "bench/BenchMain.h"
#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/ExactReference.h"
#include "tests/support/ReferenceParams.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

namespace {

// The control panel's initial texts (8001 arguments), or `points` arguments
// over the same interval.
void SetParams(std::int64_t points, std::int32_t scale) {
  PlotParams = ToPlotParams(ref::kInitialParams);
  PlotParams.Scale = scale;
  if (points != 8001) PlotParams.XStep = (PlotParams.XRight - PlotParams.XLeft) / static_cast<double>(points);
}

// A benchmark of a wrong picture measures nothing: the curve of the initial
// entries must be the reference's, pixel for pixel.
bool CurveIsTheReference() {
  SetParams(8001, 16);
  ClearGridPlot();
  PlotGridCurve();
  const int w = Form2->ClientWidth(), h = Form2->ClientHeight();
  const std::set<ref::TPixel> want = ref::GridCurve(ref::kInitialParams, w, h).PixelSet();
  std::set<ref::TPixel> got;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (Form2->Canvas()->Pixel(x, y) == clRed) got.insert({x, y});
  return got == want;
}

void Pass(bool dotted) {
  ClearGridPlot();
  if (dotted)
    DrawDottedGrid();
  else
    DrawSparseAxes();
  PlotGridCurve();
}

// The button's pass on the visible window: clear, axes, curve.
void BM_GridPass(benchmark::State& state) {
  const bool dotted = state.range(1) != 0;
  SetParams(state.range(0), dotted ? 16 : 10);
  for (auto _ : state) Pass(dotted);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GridPass)->Args({8001, 1})->Args({8001, 0})->Args({1000000, 1})->Args({1000000, 0})->Unit(benchmark::kMicrosecond);

// Only the curve.
void BM_GridCurve(benchmark::State& state) {
  SetParams(state.range(0), 16);
  for (auto _ : state) PlotGridCurve();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GridCurve)->Arg(8001)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The bare loop: the same walk and evaluation and the two roundings, the
// pixel only folded into a checksum.
void BM_BareWalk(benchmark::State& state) {
  SetParams(state.range(0), 16);
  for (auto _ : state) {
    const double xl = PlotParams.XLeft, xr = PlotParams.XRight, h = PlotParams.XStep;
    const Extended s = PlotParams.Scale;
    TakeEvalSnapshot();
    const double a = EvalCoefs.CoefA, b = EvalCoefs.CoefB, c = EvalCoefs.CoefC;
    std::int64_t sum = 0;
    CheckWalk(xl, xr, h);
    double x = xl;
    do {
      const double y = PolyValue(x, a, b, c);
      sum += 356 - RoundNearestEven(static_cast<Extended>(y) * s);
      sum += 249 + RoundNearestEven(static_cast<Extended>(x) * s);
      x = StoreDouble(static_cast<Extended>(x) + h);
    } while (x < xr);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareWalk)->Arg(8001)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A size change: the resize handler and the paint of the whole client area
// that follows it (the dotted grid and the curve twice).
void BM_GridResize(benchmark::State& state) {
  SetParams(8001, 16);
  int width = 506;
  for (auto _ : state) {
    width = width == 506 ? 507 : 506;
    Form2->SetWidth(width);
    Application->ProcessMessages();
  }
  Form2->SetWidth(506);
  Application->ProcessMessages();
}
BENCHMARK(BM_GridResize)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  TBenchMain bench{"bench_grid", true};
  bench.prepare = [] {
    Form1->Show();
    Form1->N2->Click();  // "запустить": the control panel moves beside the plots
    SetParams(8001, 16);
    Form2->Show();
    Application->ProcessMessages();
  };
  bench.check = [] { return CurveIsTheReference() ? "" : "the curve differs from the reference"; };
  return RunBenchMain(argc, argv, bench);
}
