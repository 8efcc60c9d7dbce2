#pragma once

#include <QColor>

namespace velorand {

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it, from
// 1 (the same luminance) to 21 (black on white).
double contrastRatio(QColor a, QColor b);

// `color` moved toward `strongest` just far enough that it reads on `background` at a contrast
// of at least `ratio`; `color` itself if it already does, `strongest` if nothing short of it
// does. For a disabled box's text: still greyed, but legible.
QColor legibleColor(QColor color, QColor background, QColor strongest, double ratio = 4.5);

} // namespace velorand
