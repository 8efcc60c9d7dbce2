// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "simulation/board.h"
#include "simulation/controls.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace velorand {

// One T for every control of the window, addressed by its ControlId: the in-memory controls
// keep their state in one, the Qt window its widgets.
template <typename T> class ControlTable {
public:
    // Throws std::out_of_range for an index outside the control's array, or any index but 0 for
    // a single control.
    const T &operator[](ControlId id) const
    {
        switch (id.kind) {
        case ControlKind::Label1:
            return m_label1.at(id.index);
        case ControlKind::Label2:
            return m_label2.at(id.index);
        case ControlKind::Label6:
            return m_label6.at(id.index);
        case ControlKind::Label7:
            return m_label7.at(id.index);
        default:
            if (id.index != 0)
                throw std::out_of_range("a single control has no index");
            return m_singles.at(static_cast<std::size_t>(id.kind));
        }
    }

    T &operator[](ControlId id) { return const_cast<T &>(std::as_const(*this)[id]); }

private:
    std::array<T, kNumberCount> m_label1{};
    std::array<T, kNumberCount> m_label2{};
    std::array<T, kCategoryCount> m_label6{};
    std::array<T, kCategoryCount> m_label7{};
    // Indexed by ControlKind; the array kinds' slots stay unused.
    std::array<T, static_cast<std::size_t>(ControlKind::Timer1) + 1> m_singles{};
};

} // namespace velorand
