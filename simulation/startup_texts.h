// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "simulation/controls.h"

#include <string>

namespace velorand {

// The text every control holds when the window is created: the tiles their numbers, every
// counter "0", the titles and captions their names, the buttons "Start", "Stop", "Reset" and
// "Quit", Text3 "1000", Text1 and Text2 empty. Throws std::out_of_range for the timer, which has
// no text, and for an index outside a control's array.
std::string startupText(ControlId id);

} // namespace velorand
