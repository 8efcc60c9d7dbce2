// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "simulation/controls.h"

#include "simulation/board.h"

#include <array>
#include <string_view>

namespace velorand {

std::string controlName(ControlId id)
{
    static constexpr std::array<std::string_view, 16> kNames = {
        "Label1", "Label2", "Label3", "Label4",   "Label5",   "Label6",   "Label7",   "Label8",
        "Text1",  "Text2",  "Text3",  "Command1", "Command2", "Command3", "Command4", "Timer1",
    };
    std::string name(kNames.at(static_cast<std::size_t>(id.kind)));
    switch (id.kind) {
    case ControlKind::Label1:
    case ControlKind::Label2:
    case ControlKind::Label6:
    case ControlKind::Label7:
        name += "(" + std::to_string(id.index) + ")";
        break;
    default:
        break;
    }
    return name;
}

int controlCount(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label1:
    case ControlKind::Label2:
        return kNumberCount;
    case ControlKind::Label6:
    case ControlKind::Label7:
        return kCategoryCount;
    default:
        return 1;
    }
}

std::vector<ControlId> allControls()
{
    std::vector<ControlId> ids;
    for (int kind = 0; kind <= static_cast<int>(ControlKind::Timer1); ++kind) {
        const auto k = static_cast<ControlKind>(kind);
        for (int index = 0; index < controlCount(k); ++index)
            ids.push_back({k, index});
    }
    return ids;
}

} // namespace velorand
