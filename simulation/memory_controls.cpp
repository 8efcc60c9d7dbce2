// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "simulation/memory_controls.h"

#include "simulation/board.h"
#include "simulation/run_state.h"
#include "simulation/startup_texts.h"

namespace velorand {

MemoryControls::MemoryControls()
{
    for (const ControlId id : allControls()) {
        if (id != Timer1)
            m_controls[id].text = startupText(id);
    }
    for (int n = 0; n < kNumberCount; ++n)
        m_controls[Label1(n)].backColor = designTileColor(n);
    m_controls[Text1].enabled = false;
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

bool MemoryControls::isControlEnabled(ControlId id) const
{
    return m_controls[id].enabled;
}

void MemoryControls::setControlEnabled(ControlId id, bool enabled)
{
    m_controls[id].enabled = enabled;
}

void MemoryControls::setBackColor(ControlId id, Rgb color)
{
    m_controls[id].backColor = color;
}

} // namespace velorand
