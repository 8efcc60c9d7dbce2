// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

namespace velorand {

// `color` moved toward `strongest` just far enough that it reads on `background` at a contrast
// of at least `ratio`; `color` itself if it already does, `strongest` if nothing short of it
// does, the contrast ratio as the Web Content Accessibility Guidelines define it. For a
// disabled box's text: still greyed, but legible.
QColor legibleColor(QColor color, QColor background, QColor strongest, double ratio = 4.5);

} // namespace velorand
