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

// In-memory controls that also keep a log of every write, in order, as "Name=value" lines.
class RecordingControls : public MemoryControls {
public:
    void setText(ControlId id, std::string_view text) override
    {
        log.push_back(name(id) + "=" + std::string(text));
        MemoryControls::setText(id, text);
    }
    void setEnabled(ControlId id, bool enabled) override
    {
        log.push_back(name(id) + (enabled ? "=on" : "=off"));
        MemoryControls::setEnabled(id, enabled);
    }

    static std::string name(ControlId id)
    {
        static const char *const names[] = {
            "Label1", "Label2",   "Label5",   "Label6",   "Label7",   "Text1", "Text2",
            "Text3",  "Command1", "Command2", "Command3", "Command4", "Timer1"};
        std::string result = names[static_cast<int>(id.kind)];
        if (id.kind == ControlKind::Label1 || id.kind == ControlKind::Label2 ||
            id.kind == ControlKind::Label6 || id.kind == ControlKind::Label7)
            result += "(" + std::to_string(id.index) + ")";
        return result;
    }

    std::vector<std::string> log;
};

} // namespace velorand::testing
