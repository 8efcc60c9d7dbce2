// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "simulation/report.h"

#include "simulation/board.h"

#include <string>

namespace velorand {

void ComposeReport(Controls &controls)
{
    const std::string lineBreak{char(13), char(10)};

    std::string numbers;
    numbers.reserve(512);
    for (int n = 0; n < kNumberCount; ++n) {
        numbers += std::to_string(n);
        numbers += ": ";
        numbers += controls.text(Label2(n));
        numbers += lineBreak;
    }
    controls.setText(Text2, numbers);

    std::string report = controls.text(Text2);
    for (int k = 0; k < kCategoryCount; ++k) {
        report += kCategoryNames[k];
        report += ": ";
        report += controls.text(Label7(k));
        report += lineBreak;
    }
    report += lineBreak;
    report += "Total Games: ";
    report += controls.text(Label5);
    controls.setText(Text2, report);
}

} // namespace velorand
