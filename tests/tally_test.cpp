// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "simulation/board.h"
#include "simulation/spin_tick.h"
#include "simulation_fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace velorand {
namespace {

using testing::ScriptedRandom;

TEST(IncrementLabel, WritesPlainDecimalDigits)
{
    const std::pair<const char *, const char *> cases[] = {
        {"0", "1"},
        {"9", "10"},
        {"999", "1000"},
        {"999999", "1000000"},
        {"99999999999", "100000000000"},
        {"9007199254740991", "9007199254740992"},
    };
    MemoryControls controls;
    for (const auto &[before, after] : cases) {
        controls.setText(Label5, before);
        IncrementLabel(controls, Label5);
        EXPECT_EQ(controls.text(Label5), after) << "from " << before;
    }
}

TEST(IncrementLabel, StaysExactUpToTwoToThe53)
{
    MemoryControls controls;
    controls.setText(Label2(7), "9007199254740990");
    IncrementLabel(controls, Label2(7));
    IncrementLabel(controls, Label2(7));
    EXPECT_EQ(controls.text(Label2(7)), "9007199254740992");
    EXPECT_EQ(formatCount(std::ldexp(1.0, 60)), "1152921504606846976");
}

// Which of the twelve categories a number counts in, derived here from the wheel's layout.
std::set<int> expectedCategories(int n)
{
    static const std::set<int> red = {1,  3,  5,  7,  9,  12, 14, 16, 18,
                                      19, 21, 23, 25, 27, 30, 32, 34, 36};
    if (n == 0)
        return {};
    std::set<int> result;
    result.insert(red.count(n) ? 0 : 1);
    result.insert(n % 2 == 0 ? 2 : 3);
    result.insert(n <= 18 ? 4 : 5);
    result.insert(6 + (n - 1) / 12);
    result.insert(9 + (n - 1) % 3);
    return result;
}

class ClassificationTest : public ::testing::TestWithParam<int> {};

TEST_P(ClassificationTest, OneSpinCountsInExactlyItsCategories)
{
    const int n = GetParam();
    MemoryControls controls;
    auto random = ScriptedRandom::pockets({n});
    SpinTick(controls, random);

    EXPECT_EQ(controls.text(Text1), std::to_string(n));
    EXPECT_EQ(controls.text(Label5), "1");
    for (int m = 0; m < kNumberCount; ++m)
        EXPECT_EQ(controls.text(Label2(m)), m == n ? "1" : "0") << "count of " << m;
    const auto expected = expectedCategories(n);
    for (int k = 0; k < kCategoryCount; ++k)
        EXPECT_EQ(controls.text(Label7(k)), expected.count(k) ? "1" : "0") << kCategoryNames[k];
}

INSTANTIATE_TEST_SUITE_P(EveryNumber, ClassificationTest, ::testing::Range(0, kNumberCount));

TEST(Classification, ColourIsReadFromTheTileAtTheMomentOfTheSpin)
{
    MemoryControls controls;
    controls.setBackColor(Label1(17), kRedColor);  // a black number painted red
    controls.setBackColor(Label1(5), {254, 0, 0}); // almost red is not red
    controls.setBackColor(Label1(0), kBlackColor); // a black zero
    auto random = ScriptedRandom::pockets({17, 5, 0});
    SpinTick(controls, random);
    EXPECT_EQ(controls.text(Label7(kRed)), "1");
    EXPECT_EQ(controls.text(Label7(kBlack)), "0");
    SpinTick(controls, random);
    EXPECT_EQ(controls.text(Label7(kRed)), "1");
    EXPECT_EQ(controls.text(Label7(kBlack)), "0");
    SpinTick(controls, random);
    EXPECT_EQ(controls.text(Label7(kBlack)), "1");
    EXPECT_EQ(controls.text(Label7(kEven)), "0") << "zero is never even";
    EXPECT_EQ(controls.text(Label7(kLow)), "2") << "zero is never low";
}

// Every step after the draw reads the number back from Text1, so a box that shows something
// else than was written decides the counts.
class RewritingText1 : public MemoryControls {
public:
    std::string text(ControlId id) const override
    {
        return id == Text1 ? "18" : MemoryControls::text(id);
    }
};

TEST(SpinTick, ReadsTheDrawnNumberBackFromText1)
{
    RewritingText1 controls;
    auto random = ScriptedRandom::pockets({29});
    SpinTick(controls, random);
    EXPECT_EQ(controls.MemoryControls::text(Text1), "29");
    EXPECT_EQ(controls.text(Label2(29)), "0");
    EXPECT_EQ(controls.text(Label2(18)), "1");
    EXPECT_EQ(controls.text(Label7(kRed)), "1");
    EXPECT_EQ(controls.text(Label7(kEven)), "1");
    EXPECT_EQ(controls.text(Label7(kLow)), "1");
}

TEST(SpinTick, SumInvariantsHoldOnEverySpinOfALongRun)
{
    MemoryControls controls;
    MersenneRandom random(20261220);
    const auto count = [&](ControlId id) { return std::stoll(controls.text(id)); };
    for (int spin = 1; spin <= 20000; ++spin) {
        SpinTick(controls, random);
        const long long total = count(Label5);
        const long long zeros = count(Label2(0));
        ASSERT_EQ(total, spin);
        ASSERT_EQ(count(Label7(kRed)) + count(Label7(kBlack)) + zeros, total);
        ASSERT_EQ(count(Label7(kEven)) + count(Label7(kOdd)) + zeros, total);
        ASSERT_EQ(count(Label7(kLow)) + count(Label7(kHigh)) + zeros, total);
        ASSERT_EQ(count(Label7(6)) + count(Label7(7)) + count(Label7(8)) + zeros, total);
        ASSERT_EQ(count(Label7(9)) + count(Label7(10)) + count(Label7(11)) + zeros, total);
    }
}

TEST(RecomputeDozensAndColumns, SumsMembersInIndexOrderAndIgnoresZero)
{
    testing::RecordingControls controls;
    for (int m = 0; m < kNumberCount; ++m)
        controls.setText(Label2(m), std::to_string(m * 10));
    controls.setText(Label2(0), "5000"); // zero counts in no sum
    controls.log.clear();
    RecomputeDozensAndColumns(controls);

    // 1st dozen: 10 * (1 + ... + 12) = 780; 1st column: 10 * (1 + 4 + ... + 34) = 2100.
    const std::vector<std::string> expected = {
        "Label7(6)=780",  "Label7(7)=2220",  "Label7(8)=3660",
        "Label7(9)=2100", "Label7(10)=2220", "Label7(11)=2340",
    };
    EXPECT_EQ(controls.log, expected);
}

} // namespace
} // namespace velorand
