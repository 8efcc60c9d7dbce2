// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "simulation/memory_controls.h"
#include "simulation/random_source.h"

#include <cstddef>
#include <string>
#include <vector>

namespace velorand::testing {

// Plays back a fixed list of fractions, then starts over.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<float> script)
        : m_script(std::move(script))
    {}

    // A script whose draws land on the given pockets, each in the middle of its slot.
    static ScriptedRandom pockets(const std::vector<int> &numbers)
    {
        std::vector<float> script;
        for (int n : numbers)
            script.push_back((static_cast<float>(n) + 0.5f) / 37.0f);
        return ScriptedRandom(script);
    }

    void seed(std::uint64_t) override {}
    float next() override { return m_script[m_next++ % m_script.size()]; }

private:
    std::vector<float> m_script;
    std::size_t m_next = 0;
};

// Controls that also keep a log of every write, in order, as "Name=value" lines.
template <typename Base> class Recording : public Base {
public:
    using Base::Base;

    void setText(ControlId id, std::string_view text) override
    {
        log.push_back(controlName(id) + "=" + std::string(text));
        Base::setText(id, text);
    }
    void setControlEnabled(ControlId id, bool enabled) override
    {
        log.push_back(controlName(id) + (enabled ? "=on" : "=off"));
        Base::setControlEnabled(id, enabled);
    }

    std::vector<std::string> log;
};

using RecordingControls = Recording<MemoryControls>;

} // namespace velorand::testing
