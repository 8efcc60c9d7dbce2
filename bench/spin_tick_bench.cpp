// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "simulation/memory_controls.h"
#include "simulation/spin_tick.h"

#include <benchmark/benchmark.h>

namespace {

// One full tick on the in-memory controls, report and recomputation included. The games box is
// emptied so no iteration finishes the run.
void BM_SpinTickMemoryControls(benchmark::State &state)
{
    velorand::MemoryControls controls;
    controls.setText(velorand::Text3, "");
    velorand::MersenneRandom random(1);
    for (auto _ : state)
        velorand::SpinTick(controls, random);
    benchmark::DoNotOptimize(controls.text(velorand::Label5));
}
BENCHMARK(BM_SpinTickMemoryControls)->Unit(benchmark::kMicrosecond);

} // namespace
