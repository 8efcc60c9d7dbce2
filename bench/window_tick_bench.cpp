// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// One SpinTick on a real Form1, report included; and one frame of the window: the report box's
// display and the paint and flush after a frame's worth of ticks (16 at 1000 ticks a second and
// 60 frames). Repetitions are the caller's (--benchmark_repetitions). Run on the
// offscreen platform, or on any display (DISPLAY=... for a real X window); spin_tick_bench
// times the same tick on the in-memory controls. With VELORAND_BENCH_READER set, inside
// tests/x11_session.sh and tests/atspi_session.sh, the screen-reader layer is on, as a reader
// switches it on.
#include "ui/accessible_factory.h"
#include "ui/form1.h"
#include "ui/frame_pacer.h"
#include "ui/report_box.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// A window shown and settled, on a run that never finishes by itself.
void prepare(velorand::Form1 &window)
{
    window.setText(velorand::Text3, "");
    window.show();
    QCoreApplication::processEvents();
}

// A frame's worth of ticks: 16 at 1000 ticks a second and 60 frames.
void tickAFrame(velorand::Form1 &window)
{
    for (int tick = 0; tick < 16; ++tick)
        window.SpinTick();
}

void BM_SpinTickWindow(benchmark::State &state)
{
    velorand::Form1 window;
    prepare(window);
    // A run under way, whose ticks are the benchmark's alone.
    window.StartRun();
    window.timer()->blockSignals(true);
    for (auto _ : state) {
        window.SpinTick();
        // Let the window handle what a tick posts, as the event loop would between ticks.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpinTickWindow)->Unit(benchmark::kMicrosecond);

void BM_FrameAfterSixteenTicks(benchmark::State &state)
{
    velorand::Form1 window;
    prepare(window);
    auto *pacer = window.findChild<velorand::FramePacer *>();
    // With VELORAND_BENCH_PLAIN set, the report box is a plain document brought up to its text
    // every sixth frame (100 ms) instead of following it at every frame, for comparison.
    const bool plain = qEnvironmentVariableIsSet("VELORAND_BENCH_PLAIN");
    if (plain)
        QObject::disconnect(pacer, &velorand::FramePacer::frameStarting, window.reportBox(),
                            &velorand::ReportBox::showFrame);
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tickAFrame(window);
        if (plain && ++frame % 6 == 0)
            window.reportBox()->syncDocument();
        // A frame has passed since the last one, so the window's frame pacer paints at once:
        // the report box's display, then the paint and flush of whatever the ticks changed.
        QThread::usleep(17'000);
        state.ResumeTiming();
        pacer->holdRepaint();
    }
}
BENCHMARK(BM_FrameAfterSixteenTicks)->Unit(benchmark::kMillisecond)->Iterations(150);

// The report box's display following its text after a frame's worth of ticks, as at each frame
// of a run: the changed lines laid out and marked for the paint (which the frame above times).
void BM_ReportFrameAfterSixteenTicks(benchmark::State &state)
{
    velorand::Form1 window;
    prepare(window);
    for (auto _ : state) {
        state.PauseTiming();
        tickAFrame(window);
        state.ResumeTiming();
        window.reportBox()->showFrame();
    }
}
BENCHMARK(BM_ReportFrameAfterSixteenTicks)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("VELORAND_BENCH_READER")) {
        velorand::installAccessibility();
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        if (!QAccessible::isActive()) {
            std::fprintf(stderr, "no screen reader's bus: run inside tests/atspi_session.sh\n");
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
