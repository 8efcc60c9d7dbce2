// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <random>

namespace velorand {

// A source of uniformly distributed single-precision fractions r with 0 <= r < 1.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Restarts the sequence from `seed`; both 32-bit halves count. Sources that replay a script
    // ignore it.
    virtual void seed(std::uint64_t seed) = 0;

    // The next fraction, 0 <= r < 1; never exactly 1.
    virtual float next() = 0;
};

// A seed taken from the system clock, different on every call in practice.
std::uint64_t clockSeed();

// The pocket a fraction lands in: the integer part of r * 37, 0..36 for every 0 <= r < 1.
int pocketOf(float r);

// Fractions from a uniform 32-bit engine. Each fraction is the engine's high 24 bits times
// 2^-24: a float holds 24 bits exactly, so the largest value is 1 - 2^-24 (0x1.fffffep-1) and
// 1.0 cannot occur. All 32 bits would round 0xffffff80 and above up to exactly 1.0.
template <typename Engine> class EngineRandom final : public RandomSource {
    static_assert(Engine::min() == 0 && Engine::max() == 0xffff'ffffu,
                  "the engine must deliver uniform 32-bit values");

public:
    explicit EngineRandom(std::uint64_t seed = 5489u) { EngineRandom::seed(seed); }

    void seed(std::uint64_t seed) override
    {
        // Clock seeds that differ only in their high bits still give different sequences.
        std::seed_seq sequence{static_cast<std::uint32_t>(seed),
                               static_cast<std::uint32_t>(seed >> 32)};
        m_engine.seed(sequence);
    }

    float next() override
    {
        constexpr float kTwoToMinus24 = 0x1p-24f;
        return static_cast<float>(static_cast<std::uint32_t>(m_engine()) >> 8) * kTwoToMinus24;
    }

    Engine &engine() { return m_engine; }

private:
    Engine m_engine;
};

// The wheel's default source: a 32-bit Mersenne Twister.
using MersenneRandom = EngineRandom<std::mt19937>;

} // namespace velorand
