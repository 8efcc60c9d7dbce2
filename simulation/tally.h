// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "simulation/controls.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velorand {

// Writes an integral value as plain decimal digits: no sign for zero, no exponent, no group
// separator, whatever the locale ("0", "1000", "9007199254740992").
std::string formatCount(double value);

// Reads a text the program wrote as a double. A text that is not a number reads as 0.
double textToDouble(std::string_view text);

// Reads a text the program wrote as a 16-bit integer. A text that is not one reads as 0.
std::int16_t textToInt16(std::string_view text);

// Text of `label` -> double -> + 1 -> text, written back to the same label.
void IncrementLabel(Controls &controls, ControlId label);

// Whether the tile Label1(n) is painted exactly pure red, or exactly pure black, right now.
bool isRedTile(const Controls &controls, int n);
bool isBlackTile(const Controls &controls, int n);

// Rewrites Label7(6)..Label7(11), in that order, each as the sum of the integer parts of its
// members' count labels Label2(m).
void RecomputeDozensAndColumns(Controls &controls);

} // namespace velorand
