// The function model's inner loops beside bare loops of the same arithmetic
// written out by hand: what the walk check, the snapshot reads and the
// abstractions cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/FunctionModel.h"

namespace {

void SetCoefficients() {
  SetupFloatingPoint();
  PlotParams.CoefA = 0.5;
  PlotParams.CoefB = -1.25;
  PlotParams.CoefC = 3;
  PlotParams.CoefA3 = 0.1;
  PlotParams.CoefA4 = -0.01;
  TakeEvalSnapshot();
}

// -4..4: 8001 points by 0.001 (the control panel's defaults); 1,000,001 by 8e-6.
double StepFor(std::int64_t points) { return points == 8001 ? 0.001 : 8e-6; }

inline double BareStore(Extended v) {
  const double d = static_cast<double>(v);
  if (!std::isfinite(d)) [[unlikely]] std::abort();
  return d;
}

inline double BarePoly(double x, double a, double b, double c, double a3, double a4) {
  const Extended X = x;
  Extended t = a4 * X;
  t = t * X;
  t = t * X;
  t = t * X;
  Extended u = a3 * X;
  u = u * X;
  u = u * X;
  Extended s = t + u;
  s = s + (static_cast<Extended>(a) * X) * X;
  s = s + static_cast<Extended>(b) * X;
  s = s + c;
  return BareStore(s);
}

std::vector<double> Arguments() {
  std::vector<double> xs;
  for (double x = -4; x < 4; x = static_cast<double>(static_cast<Extended>(x) + 0.001)) xs.push_back(x);
  return xs;
}

void BM_PolyValue(benchmark::State& state) {
  SetCoefficients();
  const std::vector<double> xs = Arguments();
  for (auto _ : state)
    for (double x : xs) benchmark::DoNotOptimize(PolyValue(x, EvalCoefs.CoefA, EvalCoefs.CoefB, EvalCoefs.CoefC));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

void BM_PolyValueBare(benchmark::State& state) {
  SetCoefficients();
  const std::vector<double> xs = Arguments();
  const double a = EvalCoefs.CoefA, b = EvalCoefs.CoefB, c = EvalCoefs.CoefC;
  const double a3 = EvalCoefs.CoefA3, a4 = EvalCoefs.CoefA4;
  for (auto _ : state)
    for (double x : xs) benchmark::DoNotOptimize(BarePoly(x, a, b, c, a3, a4));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

void BM_Walk(benchmark::State& state) {
  SetupFloatingPoint();
  const double h = StepFor(state.range(0));
  for (auto _ : state) ArgumentWalk(-4, 4, h, [](double x) { benchmark::DoNotOptimize(x); });
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WalkBare(benchmark::State& state) {
  SetupFloatingPoint();
  const double h = StepFor(state.range(0));
  for (auto _ : state) {
    double x = -4;
    do {
      benchmark::DoNotOptimize(x);
      x = BareStore(static_cast<Extended>(x) + h);
    } while (x < 4);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WalkPolyValue(benchmark::State& state) {
  SetCoefficients();
  const double h = StepFor(state.range(0));
  for (auto _ : state) {
    TakeEvalSnapshot();  // as every drawing pass does
    ArgumentWalk(-4, 4, h, [](double x) {
      benchmark::DoNotOptimize(PolyValue(x, EvalCoefs.CoefA, EvalCoefs.CoefB, EvalCoefs.CoefC));
    });
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WalkPolyValueBare(benchmark::State& state) {
  SetCoefficients();
  const double h = StepFor(state.range(0));
  const double a = EvalCoefs.CoefA, b = EvalCoefs.CoefB, c = EvalCoefs.CoefC;
  const double a3 = EvalCoefs.CoefA3, a4 = EvalCoefs.CoefA4;
  for (auto _ : state) {
    double x = -4;
    do {
      benchmark::DoNotOptimize(BarePoly(x, a, b, c, a3, a4));
      x = BareStore(static_cast<Extended>(x) + h);
    } while (x < 4);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_PolyValue);
BENCHMARK(BM_PolyValueBare);
BENCHMARK(BM_Walk)->Arg(8001)->Arg(1000001);
BENCHMARK(BM_WalkBare)->Arg(8001)->Arg(1000001);
BENCHMARK(BM_WalkPolyValue)->Arg(8001)->Arg(1000001);
BENCHMARK(BM_WalkPolyValueBare)->Arg(8001)->Arg(1000001);

BENCHMARK_MAIN();
