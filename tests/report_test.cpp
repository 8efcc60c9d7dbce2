// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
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

// Pins down the text ComposeReport puts into Text2 and how it stands after SpinTick. Some tests
// set counters directly and compare the box's text; the spin tests feed scripted pockets and look
// lines up by index. That lookup rests on linesOf, which splits at CR LF pairs and adds what
// follows the last one, so n breaks give n + 1 lines. Indexes 0 to 36 are the numbers, 37 to 48
// the categories, 49 the empty line and 50 the total.
std::vector<std::string> linesOf(const std::string &report)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(report.substr(start, end - start));
    lines.push_back(report.substr(start));
    return lines;
}

TEST(ComposeReport, IsExactWithEveryCounterAtZero)
{
    MemoryControls controls;
    ComposeReport(controls);
    const std::string report = controls.text(Text2);

    std::string expected;
    for (int n = 0; n <= 36; ++n)
        expected += std::to_string(n) + ": 0\r\n";
    expected += "Red: 0\r\nBlack: 0\r\nEven: 0\r\nOdd: 0\r\n1-18: 0\r\n19-36: 0\r\n"
                "1st Dozen: 0\r\n2nd Dozen: 0\r\n3rd Dozen: 0\r\n"
                "1st Column: 0\r\n2nd Column: 0\r\n3rd Column: 0\r\n"
                "\r\n"
                "Total Games: 0";
    EXPECT_EQ(report, expected);
    EXPECT_EQ(report.size(), 406u);
    EXPECT_EQ(linesOf(report).size(), 51u);
}

// Every line shows its own counter: each counter holds a value no other holds.
TEST(ComposeReport, EveryLineShowsItsOwnCounter)
{
    MemoryControls controls;
    for (int n = 0; n <= 36; ++n)
        controls.setText(Label2(n), std::to_string(500 + n));
    // Label7 indexes follow the order of the category lines, so a swapped pair would show up as
    // 900-range values out of sequence.
    for (int k = 0; k <= 11; ++k)
        controls.setText(Label7(k), std::to_string(900 + k));
    controls.setText(Label5, "4242");
    ComposeReport(controls);

    std::string expected;
    for (int n = 0; n <= 36; ++n)
        expected += std::to_string(n) + ": " + std::to_string(500 + n) + "\r\n";
    expected += "Red: 900\r\nBlack: 901\r\nEven: 902\r\nOdd: 903\r\n1-18: 904\r\n"
                "19-36: 905\r\n1st Dozen: 906\r\n2nd Dozen: 907\r\n3rd Dozen: 908\r\n"
                "1st Column: 909\r\n2nd Column: 910\r\n3rd Column: 911\r\n"
                "\r\n"
                "Total Games: 4242";
    EXPECT_EQ(controls.text(Text2), expected);
}

TEST(ComposeReport, WritesNumbersFirstThenAppendsToWhatTheBoxReadsBack)
{
    // A box that keeps only what fits, as any box may: the second stage must build on the
    // box's own text, not on a private copy.
    class TruncatingBox : public RecordingControls {
    public:
        void setText(ControlId id, std::string_view text) override
        {
            // The base call comes first so that the log gets the full text; the qualified
            // MemoryControls call below then shortens the stored text without adding a log entry.
            RecordingControls::setText(id, text);
            if (id == Text2)
                MemoryControls::setText(id, text.substr(0, 10));
        }
    } controls;
    controls.setText(Text2, "typed by the user");
    // Drops the entry made by the setup write, leaving just ComposeReport's own writes to count.
    controls.log.clear();
    ComposeReport(controls);

    ASSERT_EQ(controls.log.size(), 2u);
    EXPECT_TRUE(controls.log[0].starts_with("Text2=0: 0\r\n1: 0\r\n"));
    EXPECT_TRUE(controls.log[0].ends_with("36: 0\r\n"));
    // The ten characters kept are "0: 0", CR LF and "1: 0", so the categories follow directly with
    // no break between.
    EXPECT_TRUE(controls.log[1].starts_with("Text2=0: 0\r\n1: 0Red: 0\r\n"));
    EXPECT_TRUE(controls.log[1].ends_with("\r\n\r\nTotal Games: 0"));
}

TEST(ComposeReport, ShowsTheSpinJustCounted)
{
    MemoryControls controls;
    auto random = ScriptedRandom::pockets({31});
    SpinTick(controls, random);
    const auto lines = linesOf(controls.text(Text2));
    // Must stop the test on a mismatch, since the indexing below goes up to 50.
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[31], "31: 1");
    EXPECT_EQ(lines[1], "1: 0");
    EXPECT_EQ(lines[37], "Red: 0");
    EXPECT_EQ(lines[38], "Black: 1");
    EXPECT_EQ(lines[40], "Odd: 1");
    EXPECT_EQ(lines[42], "19-36: 1");
    EXPECT_EQ(lines[50], "Total Games: 1");
}

TEST(ComposeReport, DozenAndColumnLinesLagOneSpin)
{
    MemoryControls controls;
    // 5 falls in the 1st dozen and 2nd column, 30 in the 3rd dozen.
    auto random = ScriptedRandom::pockets({5, 30});
    SpinTick(controls, random);
    auto lines = linesOf(controls.text(Text2));
    // The label is already 1 while the report still says 0, so SpinTick composes the report before
    // it counts the dozen.
    EXPECT_EQ(controls.text(Label7(6)), "1") << "the board already counts 5 in the 1st dozen";
    EXPECT_EQ(lines[43], "1st Dozen: 0");
    EXPECT_EQ(lines[47], "2nd Column: 0");

    SpinTick(controls, random);
    lines = linesOf(controls.text(Text2));
    // The second report picks up the 5; the 30 is so far only in Label7(8).
    EXPECT_EQ(lines[43], "1st Dozen: 1");
    EXPECT_EQ(lines[45], "3rd Dozen: 0");
    EXPECT_EQ(lines[47], "2nd Column: 1");
    EXPECT_EQ(controls.text(Label7(8)), "1");
}

} // namespace
} // namespace velorand
