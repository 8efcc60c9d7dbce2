#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringView>
#include <array>
#include <memory>

class QPaintDevice;

namespace velorand {

// The glyphs of the ten ASCII digits in one font, with each one's advance and the kerning of
// every pair, as QTextLayout shapes them. A number laid out from these takes a few additions
// instead of a pass through the text engine, and lands on the same glyphs at the same places:
// shaping a run of digits comes down to the digits' glyphs, their advances and the pair kerning
// ("11" is kerned in Liberation Sans). Fonts where digits shape in any other way (a fallback
// font, contextual forms) are not covered: isValid() is false.
class DigitGlyphs {
public:
    // The glyphs of `font` resolved for `device`, shared by everything that draws in that font.
    static std::shared_ptr<const DigitGlyphs> of(const QFont &font, const QPaintDevice *device);

    explicit DigitGlyphs(const QFont &font);

    bool isValid() const { return m_valid; }

    // The baseline of a line of these glyphs whose top is at y = 0, laid out as QPainter lays
    // out text.
    qreal baseline() const { return m_baseline; }
    // The glyph of digit `d` (0 to 9).
    quint32 glyph(int d) const { return m_glyphs[std::size_t(d)]; }
    const QRawFont &rawFont() const { return m_rawFont; }

    // A number laid out: its glyphs, its width and the box its ink fills.
    struct Number {
        QGlyphRun glyphs;
        qreal advance = 0;
        QRectF ink;
    };

    // `digits` (ASCII digits only) with the first one's glyph at `first` (its left end on the
    // baseline).
    Number number(QStringView digits, QPointF first) const;

private:
    QRawFont m_rawFont;
    std::array<quint32, 10> m_glyphs{};
    std::array<qreal, 10> m_advances{};
    std::array<QRectF, 10> m_ink{};
    std::array<std::array<qreal, 10>, 10> m_kerning{};
    qreal m_baseline = 0;
    bool m_valid = false;
};

} // namespace velorand
