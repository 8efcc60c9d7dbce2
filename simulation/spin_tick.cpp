// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "simulation/spin_tick.h"

#include "simulation/board.h"
#include "simulation/run_state.h"

#include <string>

namespace velorand {

namespace {

constexpr int kHighestNumber = kNumberCount - 1;

double lastNumber(const Controls &controls)
{
    return textToDouble(controls.text(Text1));
}

} // namespace

void SpinTick(Controls &controls, RandomSource &random)
{
    const int drawn = pocketOf(random.next());
    controls.setText(Text1, std::to_string(drawn));

    IncrementLabel(controls, Label2(textToInt16(controls.text(Text1))));

    IncrementLabel(controls, Label5);

    const int m = textToInt16(controls.text(Text1));
    if (isRedTile(controls, m))
        IncrementLabel(controls, Label7(kRed));
    if (isBlackTile(controls, m))
        IncrementLabel(controls, Label7(kBlack));

    for (int k = 2; k <= kHighestNumber; k += 2) {
        if (lastNumber(controls) == k)
            IncrementLabel(controls, Label7(kEven));
    }
    for (int k = 1; k < kHighestNumber; k += 2) {
        if (lastNumber(controls) == k)
            IncrementLabel(controls, Label7(kOdd));
    }

    const double x = lastNumber(controls);
    if (0 < x && x < 19)
        IncrementLabel(controls, Label7(kLow));
    if (18 < x && x < 37)
        IncrementLabel(controls, Label7(kHigh));

    ComposeReport(controls);

    RecomputeDozensAndColumns(controls);

    if (controls.text(Label5) == controls.text(Text3))
        writeRunState(controls, kFinishedState);
}

} // namespace velorand
