// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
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

} // namespace velorand
