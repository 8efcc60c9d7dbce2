// One SpinTick on a real Form1 (report included), beside the same tick on the in-memory
// controls. Run on the offscreen platform, or on any display.
#include "simulation/memory_controls.h"
#include "simulation/spin_tick.h"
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

void BM_SpinTickMemoryControls(benchmark::State &state)
{
    velorand::MemoryControls controls;
    controls.setText(velorand::Text3, "");
    velorand::MersenneRandom random(1);
    for (auto _ : state)
        velorand::SpinTick(controls, random);
}
BENCHMARK(BM_SpinTickMemoryControls)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
