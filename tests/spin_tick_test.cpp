// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "simulation/board.h"
#include "simulation/spin_tick.h"
#include "simulation_fixtures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace velorand {
namespace {

using testing::RecordingControls;
using testing::ScriptedRandom;

TEST(SpinTick, WritesEachStepInOrder)
{
    RecordingControls controls;
    auto random = ScriptedRandom::pockets({36});
    SpinTick(controls, random);
    const std::vector<std::string> head(controls.log.begin(), controls.log.begin() + 6);
    const std::vector<std::string> expected = {
        "Text1=36", "Label2(36)=1", "Label5=1", "Label7(0)=1", "Label7(2)=1", "Label7(5)=1",
    };
    EXPECT_EQ(head, expected);
    ASSERT_EQ(controls.log.size(), 14u);
    EXPECT_TRUE(controls.log[6].starts_with("Text2="));
    EXPECT_TRUE(controls.log[7].starts_with("Text2="));
    for (int k = 6; k < 12; ++k)
        EXPECT_TRUE(controls.log[k + 2].starts_with("Label7(" + std::to_string(k) + ")="));
    EXPECT_EQ(controls.text(Label7(8)), "1");
    EXPECT_EQ(controls.text(Label7(11)), "1");
}

TEST(SpinTick, FinishesOnTheSpinThatReachesTheGamesToPlay)
{
    RecordingControls controls;
    controls.setControlEnabled(Timer1, true);
    MersenneRandom random(7);
    for (int spin = 1; spin < 1000; ++spin) {
        SpinTick(controls, random);
        ASSERT_TRUE(controls.isControlEnabled(Timer1)) << "stopped early at " << spin;
    }
    controls.log.clear();
    SpinTick(controls, random);

    EXPECT_EQ(controls.text(Label5), "1000");
    EXPECT_TRUE(controls.text(Text2).ends_with("\r\nTotal Games: 1000"));
    const std::vector<std::string> finish(controls.log.end() - 6, controls.log.end());
    const std::vector<std::string> expected = {
        "Timer1=off", "Command1=off", "Command2=off", "Command3=on", "Command4=on", "Text3=on",
    };
    EXPECT_EQ(finish, expected);
}

// The games to play are compared as text, never as a number: only an exact spelling of a
// reachable total stops the run.
class GamesToPlayText : public ::testing::TestWithParam<const char *> {};

TEST_P(GamesToPlayText, NeverStopsARun)
{
    MemoryControls controls;
    controls.setText(Text3, GetParam());
    controls.setControlEnabled(Timer1, true);
    MersenneRandom random(11);
    for (int spin = 0; spin < 1100; ++spin)
        SpinTick(controls, random);
    EXPECT_TRUE(controls.isControlEnabled(Timer1));
    EXPECT_EQ(controls.text(Label5), "1100");
}

INSTANTIATE_TEST_SUITE_P(NotAReachableTotal, GamesToPlayText,
                         ::testing::Values("01000", "", " 1000", "1000 ", "1,000", "1e3", "1000.0",
                                           "+1000", "0", "-5", "0x3e8", "ten"));

TEST(SpinTick, ResumedRunBelowTheTotalGoesOn)
{
    MemoryControls controls;
    MersenneRandom random(3);
    controls.setText(Text3, "5");
    for (int spin = 0; spin < 5; ++spin)
        SpinTick(controls, random);
    EXPECT_FALSE(controls.isControlEnabled(Timer1));
    controls.setControlEnabled(Timer1, true);
    controls.setText(Text3, "3");
    for (int spin = 0; spin < 20; ++spin)
        SpinTick(controls, random);
    EXPECT_TRUE(controls.isControlEnabled(Timer1));
    controls.setText(Text3, "26");
    SpinTick(controls, random);
    EXPECT_FALSE(controls.isControlEnabled(Timer1));
}

TEST(RandomSource, LargestFractionBelowOneDrawsThirtySix)
{
    EXPECT_EQ(pocketOf(0x1.fffffep-1f), 36);
    EXPECT_EQ(pocketOf(0.0f), 0);
    EXPECT_EQ(pocketOf(1.0f / 37.0f), 1);

    MemoryControls controls;
    ScriptedRandom random({0x1.fffffep-1f});
    SpinTick(controls, random);
    EXPECT_EQ(controls.text(Text1), "36");
    EXPECT_EQ(controls.text(Label2(36)), "1");
}

// An engine that plays back given 32-bit outputs and keeps the seed sequence it was given.
struct ScriptedEngine {
    using result_type = std::uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xffff'ffffu; }
    result_type operator()() { return outputs.at(next++); }
    void seed(std::seed_seq &sequence)
    {
        seedWords.resize(sequence.size());
        sequence.param(seedWords.begin());
    }
    std::vector<result_type> outputs;
    std::size_t next = 0;
    std::vector<std::uint32_t> seedWords;
};

TEST(RandomSource, FractionsAtTheEngineExtremes)
{
    EngineRandom<ScriptedEngine> random;
    random.engine().outputs = {0xffff'ffffu, 0u, 0xffff'ff80u, 0x8000'0000u, 0x0000'01ffu};
    EXPECT_EQ(random.next(), 0x1.fffffep-1f); // the largest, 1 - 2^-24: never 1.0
    EXPECT_EQ(random.next(), 0.0f);
    EXPECT_EQ(random.next(), 0x1.fffffep-1f); // would round up to 1.0 from all 32 bits
    EXPECT_EQ(random.next(), 0.5f);
    EXPECT_EQ(random.next(), 0x1p-24f); // the low 8 bits do not count
}

TEST(RandomSource, BothHalvesOfTheSeedCount)
{
    EngineRandom<ScriptedEngine> random;
    random.seed(0x0123'4567'89ab'cdefull);
    EXPECT_EQ(random.engine().seedWords, (std::vector<std::uint32_t>{0x89ab'cdefu, 0x0123'4567u}));

    MersenneRandom low(0x0000'0001'0000'0007ull);
    MersenneRandom high(0x0000'0002'0000'0007ull);
    bool differ = false;
    for (int i = 0; i < 8; ++i)
        differ |= low.next() != high.next();
    EXPECT_TRUE(differ) << "seeds that differ only in their high half play the same sequence";
}

TEST(RandomSource, MersenneFractionsStayBelowOneAndRepeatPerSeed)
{
    MersenneRandom a(42);
    MersenneRandom b(42);
    float largest = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        const float r = a.next();
        ASSERT_EQ(r, b.next());
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        largest = std::max(largest, r);
    }
    EXPECT_GT(largest, 0.999f);
    b.seed(43);
    a.seed(42);
    EXPECT_NE(a.next(), b.next());
}

} // namespace
} // namespace velorand
