// The key points of random quartics, exactly: the whole computation and both
// texts per polynomial, with coefficients of like and of far-apart magnitudes. The median and the worst time over a seeded set
// are counters (each polynomial's best of three, so that a preempted run
// does not count); the worked examples beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "model/KeyPoints.h"

namespace {

constexpr unsigned kSeed = 31;

// Full-mantissa coefficients of magnitudes 2^-spread to 2^spread, either
// sign, and an interval of width up to 20 about the origin.
std::vector<TKeyPointsInput> RandomQuartics(std::size_t count, int spread) {
  std::mt19937_64 random(kSeed);
  auto coefficient = [&] {
    const double m = std::uniform_real_distribution<double>(1, 2)(random);
    const int e = static_cast<int>(random() % static_cast<unsigned>(2 * spread + 1)) - spread;
    return (random() % 2 ? 1 : -1) * std::ldexp(m, e);
  };
  std::vector<TKeyPointsInput> out;
  for (std::size_t i = 0; i < count; ++i) {
    const double left = std::uniform_real_distribution<double>(-10, 0)(random);
    const double right = std::uniform_real_distribution<double>(0, 10)(random);
    out.push_back({left, right, coefficient(), coefficient(), coefficient(), coefficient(), coefficient()});
  }
  return out;
}

// Coefficients within 2^±8, and within 2^±1000 (where root finding needs
// thousands of bits).
const std::vector<TKeyPointsInput>& Quartics(int set) {
  static const std::vector<TKeyPointsInput> near = RandomQuartics(400, 8);
  static const std::vector<TKeyPointsInput> far = RandomQuartics(100, 1000);
  return set == 0 ? near : far;
}

std::size_t Run(const TKeyPointsInput& input) {
  const TKeyPoints points = ComputeKeyPoints(input);
  return KeyPointsForScripts(points).size() + KeyPointsForWindow(points).size();
}

void BM_KeyPointsRandomQuartics(benchmark::State& state) {
  const std::vector<TKeyPointsInput>& quartics = Quartics(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (const TKeyPointsInput& q : quartics) benchmark::DoNotOptimize(Run(q));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(quartics.size()));
  std::vector<double> times;
  for (const TKeyPointsInput& q : quartics) {
    double best = HUGE_VAL;
    for (int i = 0; i < 3; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(Run(q));
      const auto t1 = std::chrono::steady_clock::now();
      best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    times.push_back(best);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_us"] = times[times.size() / 2];
  state.counters["worst_us"] = times.back();
  state.SetLabel("seed " + std::to_string(kSeed) + ", " + std::to_string(quartics.size()) + " quartics, 2^+-" +
                 (state.range(0) == 0 ? "8" : "1000"));
}

const TKeyPointsInput kExamples[] = {
    {0, 2, 0, 1, 0, -2, 0},                   // x^3 - 2x
    {-4, 4, 0, 0, 1, 1, 1},                   // the initial parameters
    {-3, 3, 1, 2, -3, -4, 4},                 // (x-1)^2 (x+2)^2
    {-1000, 1000, 1e300, 0, 0, 0, -1},        // overflowing
    {0, 0.001, 1e-300, 0, 0, -1e-310, 0},     // subnormal values
};

void BM_KeyPointsExample(benchmark::State& state) {
  const TKeyPointsInput& input = kExamples[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(Run(input));
}

}  // namespace

BENCHMARK(BM_KeyPointsRandomQuartics)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyPointsExample)->DenseRange(0, std::size(kExamples) - 1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  TBenchMain bench{"bench_keypoints"};
  bench.check = []() -> std::string {
    const std::vector<std::string> lines = KeyPointsForScripts(kExamples[0]);
    return std::find(lines.begin(), lines.end(), "minimum 0.81649658092772603 -1.0886621079036347") != lines.end()
               ? ""
               : "the minimum of x^3 - 2x on [0; 2] is not the exact one";
  };
  return RunBenchMain(argc, argv, bench);
}
