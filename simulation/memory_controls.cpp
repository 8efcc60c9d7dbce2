#include "simulation/memory_controls.h"

#include "simulation/board.h"
#include "simulation/run_state.h"

#include <stdexcept>
#include <utility>

namespace velorand {

MemoryControls::MemoryControls()
{
    for (int n = 0; n < kNumberCount; ++n) {
        m_tiles[n] = {std::to_string(n), designTileColor(n)};
        m_counts[n].text = kZeroCount;
    }
    for (int k = 0; k < kCategoryCount; ++k)
        m_categories[k].text = kZeroCount;
    for (int k = 0; k < kCategoryCount; ++k)
        m_titles[k].text = kCategoryNames[k];
    m_total.text = kZeroCount;
    m_text1.enabled = false;
    m_text3.text = kDefaultGamesToPlay;
    writeRunState(*this, kStartupState);
}

MemoryControls::Control &MemoryControls::control(ControlId id)
{
    return const_cast<Control &>(std::as_const(*this).control(id));
}

const MemoryControls::Control &MemoryControls::control(ControlId id) const
{
    switch (id.kind) {
    case ControlKind::Label1:
        return m_tiles.at(id.index);
    case ControlKind::Label2:
        return m_counts.at(id.index);
    case ControlKind::Label5:
        return m_total;
    case ControlKind::Label6:
        return m_titles.at(id.index);
    case ControlKind::Label7:
        return m_categories.at(id.index);
    case ControlKind::Text1:
        return m_text1;
    case ControlKind::Text2:
        return m_text2;
    case ControlKind::Text3:
        return m_text3;
    case ControlKind::Command1:
        return m_commands[0];
    case ControlKind::Command2:
        return m_commands[1];
    case ControlKind::Command3:
        return m_commands[2];
    case ControlKind::Command4:
        return m_commands[3];
    case ControlKind::Timer1:
        return m_timer;
    }
    throw std::out_of_range("unknown control");
}

std::string MemoryControls::text(ControlId id) const
{
    return control(id).text;
}

void MemoryControls::setText(ControlId id, std::string_view text)
{
    control(id).text = text;
}

Rgb MemoryControls::backColor(ControlId id) const
{
    return control(id).backColor;
}

bool MemoryControls::isEnabled(ControlId id) const
{
    return control(id).enabled;
}

void MemoryControls::setEnabled(ControlId id, bool enabled)
{
    control(id).enabled = enabled;
}

void MemoryControls::setBackColor(ControlId id, Rgb color)
{
    control(id).backColor = color;
}

} // namespace velorand
