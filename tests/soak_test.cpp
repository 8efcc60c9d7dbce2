// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "simulation/board.h"
#include "simulation/memory_controls.h"
#include "simulation/spin_tick.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velorand {
namespace {

// The members of the dozens and columns, Label7(6)..Label7(11), as the wheel's layout lists them.
std::array<std::vector<int>, 6> sumMembers()
{
    std::array<std::vector<int>, 6> members;
    for (int m = 1; m <= 12; ++m)
        members[0].push_back(m);
    for (int m = 13; m <= 24; ++m)
        members[1].push_back(m);
    for (int m = 25; m <= 36; ++m)
        members[2].push_back(m);
    for (int first = 1; first <= 3; ++first) {
        for (int m = first; m <= 36; m += 3)
            members[2 + first].push_back(m);
    }
    return members;
}

long long countOf(const Controls &controls, ControlId id)
{
    const std::string text = controls.text(id);
    long long value = -1;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(result.ec == std::errc{} && result.ptr == text.data() + text.size()) << text;
    return value;
}

// A million ticks, every count checked after every tick. VELORAND_SOAK_TICKS overrides the
// length.
TEST(Soak, EveryCounterStaysConsistentOnEveryTick)
{
    const char *override = std::getenv("VELORAND_SOAK_TICKS");
    const long long ticks = override ? std::atoll(override) : 1'000'000;
    MemoryControls controls;
    controls.setText(Text3, "");
    controls.setControlEnabled(Timer1, true);
    MersenneRandom random(0x5eed);

    const auto members = sumMembers();
    const auto start = std::chrono::steady_clock::now();
    for (long long tick = 1; tick <= ticks; ++tick) {
        SpinTick(controls, random);

        std::array<long long, kNumberCount> counts{};
        for (int n = 0; n < kNumberCount; ++n)
            counts[n] = countOf(controls, Label2(n));
        std::array<long long, kCategoryCount> categories{};
        for (int k = 0; k < kCategoryCount; ++k)
            categories[k] = countOf(controls, Label7(k));
        const long long total = countOf(controls, Label5);
        const long long zeros = counts[0];

        ASSERT_EQ(total, tick);
        ASSERT_EQ(categories[kRed] + categories[kBlack] + zeros, total) << "tick " << tick;
        ASSERT_EQ(categories[kEven] + categories[kOdd] + zeros, total) << "tick " << tick;
        ASSERT_EQ(categories[kLow] + categories[kHigh] + zeros, total) << "tick " << tick;
        for (int k = 6; k < 12; ++k) {
            long long sum = 0;
            for (int m : members[k - 6])
                sum += counts[m];
            ASSERT_EQ(categories[k], sum) << "Label7(" << k << ") at tick " << tick;
        }
        ASSERT_TRUE(controls.isControlEnabled(Timer1));
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    RecordProperty("ticks", std::to_string(ticks));
    RecordProperty("seconds", std::to_string(elapsed.count()));
    std::printf("soak: %lld ticks in %.2f s\n", ticks, elapsed.count());
}

// Pearson's chi-square over 37 pockets, 36 degrees of freedom. The wheel is accepted when
// p > 0.001, that is when the statistic stays below 67.985, the 0.999 quantile of chi-square
// with 36 degrees of freedom.
class FairWheel : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(FairWheel, PocketsAreUniformOverAMillionDraws)
{
    constexpr int kDraws = 1'000'000;
    constexpr double kCritical = 67.985;
    MersenneRandom random(GetParam());
    std::array<long long, kNumberCount> hits{};
    for (int i = 0; i < kDraws; ++i) {
        const int pocket = pocketOf(random.next());
        ASSERT_GE(pocket, 0);
        ASSERT_LT(pocket, kNumberCount);
        ++hits[pocket];
    }
    const double expected = double(kDraws) / kNumberCount;
    double chiSquare = 0;
    for (long long h : hits)
        chiSquare += (h - expected) * (h - expected) / expected;
    RecordProperty("chi_square", std::to_string(chiSquare));
    std::printf("seed %llu: chi-square %.2f (36 df)\n", static_cast<unsigned long long>(GetParam()),
                chiSquare);
    EXPECT_LT(chiSquare, kCritical);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, FairWheel, ::testing::Values(1u, 20261220u, 0xdeadbeefu));

TEST(FairWheel, EndsOfTheUnitIntervalLandInTheEndPockets)
{
    EXPECT_EQ(pocketOf(0.0f), 0);
    EXPECT_EQ(pocketOf(0x1.fffffep-1f), 36);
}

} // namespace
} // namespace velorand
