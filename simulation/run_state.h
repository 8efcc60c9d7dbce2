// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "simulation/controls.h"

#include <array>
#include <optional>

namespace velorand {

// One row of the run-state table: the enabled flag each transition writes, or nullopt where
// the transition leaves the control as it was.
struct RunState {
    std::optional<bool> timer;
    std::optional<bool> start;
    std::optional<bool> stop;
    std::optional<bool> reset;
    std::optional<bool> quit;
    std::optional<bool> gamesBox;
};

constexpr RunState kStartupState{false, true, false, true, true, true};
constexpr RunState kRunningState{true, false, true, false, false, false};
constexpr RunState kStoppedState{false, true, false, true, true, true};
constexpr RunState kFinishedState{false, false, false, true, true, true};
constexpr RunState kResetState{std::nullopt, true, false, false, true, std::nullopt};

// Writes the row's flags in this order: Timer1, Command1, Command2, Command3, Command4, Text3.
inline void writeRunState(Controls &controls, const RunState &state)
{
    const std::array<std::pair<ControlId, std::optional<bool>>, 6> flags = {{
        {Timer1, state.timer},
        {Command1, state.start},
        {Command2, state.stop},
        {Command3, state.reset},
        {Command4, state.quit},
        {Text3, state.gamesBox},
    }};
    for (const auto &[control, enabled] : flags) {
        if (enabled)
            controls.setControlEnabled(control, *enabled);
    }
}

} // namespace velorand
