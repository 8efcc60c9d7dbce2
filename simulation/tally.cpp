// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "simulation/tally.h"

#include "simulation/board.h"

#include <array>
#include <charconv>
#include <cmath>

namespace velorand {

std::string formatCount(double value)
{
    // Large enough for any double in fixed notation.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value + 0.0,
                                      std::chars_format::fixed);
    return {buffer.data(), result.ptr};
}

double textToDouble(std::string_view text)
{
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} ? value : 0.0;
}

std::int16_t textToInt16(std::string_view text)
{
    std::int16_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} ? value : std::int16_t{0};
}

void IncrementLabel(Controls &controls, ControlId label)
{
    const double count = textToDouble(controls.text(label));
    controls.setText(label, formatCount(count + 1.0));
}

bool isRedTile(const Controls &controls, int n)
{
    return controls.backColor(Label1(n)) == kRedColor;
}

bool isBlackTile(const Controls &controls, int n)
{
    return controls.backColor(Label1(n)) == kBlackColor;
}

void RecomputeDozensAndColumns(Controls &controls)
{
    for (int k = kFirstDozen; k < kCategoryCount; ++k) {
        double sum = 0.0;
        for (int m = 1; m < kNumberCount; ++m) {
            if (isSumMember(k, m))
                sum += std::floor(textToDouble(controls.text(Label2(m))));
        }
        controls.setText(Label7(k), formatCount(sum));
    }
}

} // namespace velorand
