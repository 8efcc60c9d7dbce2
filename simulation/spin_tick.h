// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "simulation/controls.h"
#include "simulation/random_source.h"
#include "simulation/report.h"
#include "simulation/tally.h"

namespace velorand {

// One spin of the wheel, the timer's handler. In order:
//  1. draws r and writes the pocket, the integer part of r * 37, to Text1;
//  2. increments Label2(m), m read back from Text1;
//  3. increments the total Label5;
//  4. increments red Label7(0) and then, as a separate test, black Label7(1) by the colour of
//     the tile Label1(m);
//  5. increments even Label7(2) or odd Label7(3), comparing Text1 with each listed value;
//  6. increments 1-18 Label7(4) if 0 < x < 19, then 19-36 Label7(5) if 18 < x < 37;
//  7. rewrites the report (ComposeReport), so its dozen and column lines still show the sums
//     of the previous spin;
//  8. recomputes the dozen and column counters Label7(6)..Label7(11);
//  9. if the text of Label5 equals the text of Text3, finishes the run: Timer1, Command1 and
//     Command2 disabled, then Command3, Command4 and Text3 enabled, in that order.
// The drawn number lives only in Text1; every step after the first reads it from there.
void SpinTick(Controls &controls, RandomSource &random);

} // namespace velorand
