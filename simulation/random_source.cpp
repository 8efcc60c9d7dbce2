#include "simulation/random_source.h"

#include <chrono>
#include <cmath>

namespace velorand {

std::uint64_t clockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int pocketOf(float r)
{
    // The product is exact in double precision (24 by 6 significant bits), so it stays below 37.
    return static_cast<int>(std::floor(static_cast<double>(r) * 37.0));
}

MersenneRandom::MersenneRandom(std::uint64_t seed)
{
    MersenneRandom::seed(seed);
}

void MersenneRandom::seed(std::uint64_t seed)
{
    // Both halves of the seed count, so clock seeds that differ only in high bits still differ.
    std::seed_seq sequence{static_cast<std::uint32_t>(seed),
                           static_cast<std::uint32_t>(seed >> 32)};
    m_engine.seed(sequence);
}

float MersenneRandom::next()
{
    constexpr float kTwoToMinus24 = 0x1p-24f;
    return static_cast<float>(m_engine() >> 8) * kTwoToMinus24;
}

} // namespace velorand
