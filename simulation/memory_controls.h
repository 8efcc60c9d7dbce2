#pragma once

#include "simulation/controls.h"

#include <array>
#include <string>

namespace velorand {

// The window's controls as plain objects, in their start-up state: every counter "0", Text1 and
// Text2 empty, Text3 "1000", the tiles painted by the colour rule, Start, Reset, Quit and Text3
// enabled, Stop, Text1 and the timer disabled. Used to drive the simulation without a window.
class MemoryControls : public Controls {
public:
    MemoryControls();

    std::string text(ControlId id) const override;
    void setText(ControlId id, std::string_view text) override;
    Rgb backColor(ControlId id) const override;
    bool isEnabled(ControlId id) const override;
    void setEnabled(ControlId id, bool enabled) override;

    // Repaints a tile, as a test would to show that colour is read from the tile.
    void setBackColor(ControlId id, Rgb color);

private:
    struct Control {
        std::string text;
        Rgb backColor;
        bool enabled = true;
    };

    Control &control(ControlId id);
    const Control &control(ControlId id) const;

    std::array<Control, 37> m_tiles;
    std::array<Control, 37> m_counts;
    std::array<Control, 12> m_titles;
    std::array<Control, 12> m_categories;
    Control m_total;
    Control m_text1;
    Control m_text2;
    Control m_text3;
    std::array<Control, 4> m_commands;
    Control m_timer;
};

} // namespace velorand
