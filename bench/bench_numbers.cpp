// The numbers behind the curve in the windows: the table window opened for
// ten million points (its rows made only as shown), and the readout's
// answer to a pointer move over вариант1 at 8,001 and 10^7 points.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/BenchMain.h"
#include "model/FunctionModel.h"
#include "model/ValueTable.h"
#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/Readout.h"
#include "tests/support/ReferenceParams.h"
#include "ui/MainUnit.h"
#include "ui/TableUnit.h"

namespace {

// The initial texts, with `points` arguments over the same interval.
void SetParams(std::int64_t points) {
  PlotParams = ToPlotParams(ref::kInitialParams);
  if (points != 8001) PlotParams.XStep = (PlotParams.XRight - PlotParams.XLeft) / static_cast<double>(points);
}

// The table of the stored values made anew and shown: the walk planned, the
// view given its rows, the first screenful made.
void BM_TableWindowOpens(benchmark::State& state) {
  std::int64_t step = 0;
  for (auto _ : state) {
    // A step of another last bit each time: the window makes its table anew.
    SetParams(state.range(0));
    PlotParams.XStep = PlotParams.XStep * (1 + 0x1p-52 * static_cast<double>(++step % 2));
    ShowValueTable();
    Application->ProcessMessages();
  }
  state.counters["rows"] = static_cast<double>(TableForm->Table->RowCount());
}
BENCHMARK(BM_TableWindowOpens)->Arg(8001)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// The readout's answer for the pointer at a column of the grid plot, after
// a pass drew the curve: the walk's points of that column found and the
// nearest to the pointer named.
void BM_ReadoutAnswers(benchmark::State& state) {
  SetParams(state.range(0));
  PlotParams.Scale = 16;
  ClearGridPlot();
  PlotGridCurve();
  const TCurveMap* map = LastCurveMap(TPlotKind::Grid);
  std::int64_t column = 200;
  for (auto _ : state) {
    column = column == 200 ? 300 : 200;
    benchmark::DoNotOptimize(PointInColumn(*map, column, 300));
  }
}
BENCHMARK(BM_ReadoutAnswers)->Arg(8001)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  TBenchMain bench{"bench_numbers", true};
  bench.prepare = [] {
    Form1->Show();
    Form1->N2->Click();
    SetParams(8001);
    PlotParams.Scale = 16;
    Form2->Show();
    Application->ProcessMessages();
  };
  bench.check = [] {
    SetParams(8001);
    ShowValueTable();
    Application->ProcessMessages();
    if (TableForm->Table->RowCount() != 8001) return std::string("the table has not the walk's 8001 rows");
    PlotParams.Scale = 16;
    ClearGridPlot();
    PlotGridCurve();
    const auto point = PointInColumn(*LastCurveMap(TPlotKind::Grid), 300, 200);
    return point && point->index == 7157 ? std::string() : std::string("the readout names another point");
  };
  return RunBenchMain(argc, argv, bench);
}
