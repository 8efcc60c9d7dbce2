#include "simulation/memory_controls.h"

#include "simulation/board.h"
#include "simulation/run_state.h"

namespace velorand {

MemoryControls::MemoryControls()
{
    for (int n = 0; n < kNumberCount; ++n) {
        m_controls[Label1(n)] = {std::to_string(n), designTileColor(n)};
        m_controls[Label2(n)].text = kZeroCount;
    }
    for (int k = 0; k < kCategoryCount; ++k) {
        m_controls[Label6(k)].text = kCategoryNames[k];
        m_controls[Label7(k)].text = kZeroCount;
    }
    m_controls[Label5].text = kZeroCount;
    m_controls[Text1].enabled = false;
    m_controls[Text3].text = kDefaultGamesToPlay;
    writeRunState(*this, kStartupState);
}

std::string MemoryControls::text(ControlId id) const
{
    return m_controls[id].text;
}

void MemoryControls::setText(ControlId id, std::string_view text)
{
    m_controls[id].text = text;
}

Rgb MemoryControls::backColor(ControlId id) const
{
    return m_controls[id].backColor;
}

bool MemoryControls::isEnabled(ControlId id) const
{
    return m_controls[id].enabled;
}

void MemoryControls::setEnabled(ControlId id, bool enabled)
{
    m_controls[id].enabled = enabled;
}

void MemoryControls::setBackColor(ControlId id, Rgb color)
{
    m_controls[id].backColor = color;
}

} // namespace velorand
