#include "simulation/board.h"
#include "simulation/spin_tick.h"
#include "simulation_fixtures.h"

#include <gtest/gtest.h>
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
    controls.setEnabled(Timer1, true);
    MersenneRandom random(7);
    for (int spin = 1; spin < 1000; ++spin) {
        SpinTick(controls, random);
        ASSERT_TRUE(controls.isEnabled(Timer1)) << "stopped early at " << spin;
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
    controls.setEnabled(Timer1, true);
    MersenneRandom random(11);
    for (int spin = 0; spin < 1100; ++spin)
        SpinTick(controls, random);
    EXPECT_TRUE(controls.isEnabled(Timer1));
    EXPECT_EQ(controls.text(Label5), "1100");
}

INSTANTIATE_TEST_SUITE_P(NotAReachableTotal, GamesToPlayText,
                         ::testing::Values("01000", "", " 1000", "1000 ", "1,000", "1e3", "1000.0",
                                           "+1000", "0", "-5"));

TEST(SpinTick, ResumedRunBelowTheTotalGoesOn)
{
    MemoryControls controls;
    MersenneRandom random(3);
    controls.setText(Text3, "5");
    for (int spin = 0; spin < 5; ++spin)
        SpinTick(controls, random);
    EXPECT_FALSE(controls.isEnabled(Timer1));
    controls.setEnabled(Timer1, true);
    controls.setText(Text3, "3");
    for (int spin = 0; spin < 20; ++spin)
        SpinTick(controls, random);
    EXPECT_TRUE(controls.isEnabled(Timer1));
    controls.setText(Text3, "26");
    SpinTick(controls, random);
    EXPECT_FALSE(controls.isEnabled(Timer1));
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
