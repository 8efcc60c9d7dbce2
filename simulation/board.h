// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "simulation/controls.h"

#include <array>
#include <string_view>

namespace velorand {

// The wheel: numbers 0..36, one tile and one count label each.
constexpr int kNumberCount = 37;

// Twelve outside-bet categories, indexed as their counters Label7(k).
constexpr int kCategoryCount = 12;
constexpr int kRed = 0;
constexpr int kBlack = 1;
constexpr int kEven = 2;
constexpr int kOdd = 3;
constexpr int kLow = 4;
constexpr int kHigh = 5;
constexpr int kFirstDozen = 6; // 6..8 are the dozens, 9..11 the columns
constexpr int kFirstColumn = 9;

// Category names by counter index: the title above each counter and the report's line prefix.
constexpr std::array<std::string_view, kCategoryCount> kCategoryNames = {
    "Red",       "Black",     "Even",      "Odd",        "1-18",       "19-36",
    "1st Dozen", "2nd Dozen", "3rd Dozen", "1st Column", "2nd Column", "3rd Column",
};

// The title above counter Label7(k) is Label6(kTitleIndex[k]). The two indices agree for the
// first six categories only: the dozens' titles count down from 11, the columns' run 7, 6, 8.
constexpr std::array<int, kCategoryCount> kTitleIndex = {0, 1, 2, 3, 4, 5, 11, 10, 9, 7, 6, 8};

constexpr Rgb kRedColor{255, 0, 0};
constexpr Rgb kBlackColor{0, 0, 0};
constexpr Rgb kGreenColor{0, 128, 0};

constexpr std::array<int, 18> kRedNumbers = {1,  3,  5,  7,  9,  12, 14, 16, 18,
                                             19, 21, 23, 25, 27, 30, 32, 34, 36};

// The colour the tile of number n is painted with when the window is built. The red and black
// counts never consult this: they read the tile itself at the moment of the spin.
constexpr Rgb designTileColor(int n)
{
    if (n == 0)
        return kGreenColor;
    for (int red : kRedNumbers) {
        if (red == n)
            return kRedColor;
    }
    return kBlackColor;
}

// Whether number m (0..36) is counted by the dozen or column counter Label7(k), k = 6..11.
constexpr bool isSumMember(int k, int m)
{
    if (m <= 0 || m >= kNumberCount)
        return false;
    if (k < kFirstColumn)
        return (m - 1) / 12 == k - kFirstDozen;
    return m % 3 == (k - kFirstColumn + 1) % 3;
}

// The text of a counter at start-up and after Reset.
constexpr std::string_view kZeroCount = "0";

} // namespace velorand
