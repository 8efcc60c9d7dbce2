#pragma once

#include <cstdint>
#include <random>

namespace velorand {

// A source of uniformly distributed single-precision fractions r with 0 <= r < 1.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Restarts the sequence from `seed`. Sources that replay a script ignore it.
    virtual void seed(std::uint64_t seed) = 0;

    // The next fraction, 0 <= r < 1; never exactly 1.
    virtual float next() = 0;
};

// A seed taken from the system clock, different on every call in practice.
std::uint64_t clockSeed();

// The pocket a fraction lands in: the integer part of r * 37, 0..36 for every 0 <= r < 1.
int pocketOf(float r);

// The wheel's default source: a 32-bit Mersenne Twister. Each fraction is the generator's high
// 24 bits times 2^-24, so the largest value is 1 - 2^-24 (0x1.fffffep-1) and 1.0 cannot occur.
class MersenneRandom final : public RandomSource {
public:
    explicit MersenneRandom(std::uint64_t seed = std::mt19937::default_seed);

    void seed(std::uint64_t seed) override;
    float next() override;

private:
    std::mt19937 m_engine;
};

} // namespace velorand
