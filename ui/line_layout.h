#pragma once

#include <QTextLayout>

namespace velorand {

// Lays `layout` out as QPainter::drawText lays out a line it is given a rectangle for: left to
// right, left-aligned, as wide as it needs, at the origin; the caller places it.
void layOutAsOneLine(QTextLayout &layout);

} // namespace velorand
