// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "simulation/control_table.h"
#include "simulation/controls.h"

#include <string>

namespace velorand {

// The window's controls as plain objects, in the window's start-up state: every text as
// startupText() gives it, the tiles painted by the colour rule, Start, Reset, Quit, Text2 and
// Text3 enabled, Stop, Text1 and the timer disabled. Only texts, tile colours and enabled flags
// are modelled. Used to drive the simulation without a window.
class MemoryControls : public Controls {
public:
    MemoryControls();

    std::string text(ControlId id) const override;
    void setText(ControlId id, std::string_view text) override;
    Rgb backColor(ControlId id) const override;
    bool isControlEnabled(ControlId id) const override;
    void setControlEnabled(ControlId id, bool enabled) override;

    // Repaints a tile, as a test would to show that colour is read from the tile.
    void setBackColor(ControlId id, Rgb color);

private:
    struct Control {
        std::string text;
        Rgb backColor;
        bool enabled = true;
    };

    ControlTable<Control> m_controls;
};

} // namespace velorand
