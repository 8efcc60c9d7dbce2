// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "simulation/controls.h"

namespace velorand {

// Rewrites the statistics report in Text2, in two stages: first lines 1-37 ("n: " and the text
// of Label2(n), n = 0..36) replace the box's text; then the box is read back, lines 38-51 (the
// twelve categories, an empty line, "Total Games: " and Label5) are appended and the result is
// written again. Lines end in CR LF; the last line has no break. With every counter at "0" the
// report is 51 lines and 406 characters.
void ComposeReport(Controls &controls);

// The number of lines of every report.
constexpr int kReportLineCount = 51;

} // namespace velorand
