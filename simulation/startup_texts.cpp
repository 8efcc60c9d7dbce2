// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "simulation/startup_texts.h"

#include "simulation/board.h"

#include <algorithm>
#include <stdexcept>

namespace velorand {

std::string startupText(ControlId id)
{
    if (id.index < 0 || id.index >= controlCount(id.kind))
        throw std::out_of_range(controlName(id) + " is not a control of the window");
    switch (id.kind) {
    case ControlKind::Label1:
        return std::to_string(id.index);
    case ControlKind::Label6: {
        const auto category = std::find(kTitleIndex.begin(), kTitleIndex.end(), id.index);
        return std::string(kCategoryNames[std::size_t(category - kTitleIndex.begin())]);
    }
    case ControlKind::Label2:
    case ControlKind::Label5:
    case ControlKind::Label7:
        return std::string(kZeroCount);
    case ControlKind::Label3:
        return "Number";
    case ControlKind::Label4:
        return "Total Games";
    case ControlKind::Label8:
        return "Number of Games to be played";
    case ControlKind::Text3:
        return "1000";
    case ControlKind::Command1:
        return "Start";
    case ControlKind::Command2:
        return "Stop";
    case ControlKind::Command3:
        return "Reset";
    case ControlKind::Command4:
        return "Quit";
    case ControlKind::Text1:
    case ControlKind::Text2:
        return {};
    case ControlKind::Timer1:
        break;
    }
    throw std::out_of_range("the timer has no text");
}

} // namespace velorand
