// One SpinTick on a real Form1, report included. Run on the offscreen platform, or on any
// display; spin_tick_bench times the same tick on the in-memory controls.
#include "ui/form1.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_SpinTickWindow(benchmark::State &state)
{
    velorand::Form1 window;
    window.setText(velorand::Text3, "");
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.SpinTick();
        // Let the window handle what a tick posts, as the event loop would between ticks.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpinTickWindow)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
