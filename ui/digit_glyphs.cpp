#include "ui/digit_glyphs.h"

#include "ui/line_layout.h"

#include <QPaintDevice>
#include <QTextLayout>
#include <QTextLine>
#include <utility>
#include <vector>

namespace velorand {

namespace {

struct Shaped {
    QList<QGlyphRun> runs;
    qreal advance;
};

Shaped shape(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layOutAsOneLine(layout);
    return {layout.glyphRuns(), layout.lineAt(0).horizontalAdvance()};
}

} // namespace

std::shared_ptr<const DigitGlyphs> DigitGlyphs::of(const QFont &font, const QPaintDevice *device)
{
    // Weak entries: the glyphs live as long as something draws with them, so none outlives
    // the application's fonts.
    struct Entry {
        QFont font;
        int dpi;
        std::weak_ptr<const DigitGlyphs> glyphs;
    };
    static std::vector<Entry> cache;
    const QFont resolved(font, device);
    const int dpi = device->logicalDpiY();
    std::erase_if(cache, [](const Entry &entry) { return entry.glyphs.expired(); });
    for (const Entry &entry : cache) {
        if (entry.dpi == dpi && entry.font == resolved)
            return entry.glyphs.lock();
    }
    auto glyphs = std::make_shared<const DigitGlyphs>(resolved);
    cache.push_back({resolved, dpi, glyphs});
    return glyphs;
}

DigitGlyphs::DigitGlyphs(const QFont &font)
{
    for (int d = 0; d < 10; ++d) {
        const auto [runs, advance] = shape(QString(QChar(u'0' + d)), font);
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1)
            return;
        if (d == 0) {
            m_rawFont = runs[0].rawFont();
            m_baseline = runs[0].positions()[0].y();
        } else if (runs[0].rawFont() != m_rawFont) {
            return;
        }
        m_glyphs[d] = runs[0].glyphIndexes()[0];
        m_advances[d] = advance;
        m_ink[d] = m_rawFont.boundingRect(m_glyphs[d]);
    }

    // Every ordered pair, "00" to "99", in one line: the glyph of pair k's first digit is glyph
    // 2k, and the distance to the next glyph is its advance plus the pair's kerning.
    QString pairs;
    for (int a = 0; a < 10; ++a) {
        for (int b = 0; b < 10; ++b) {
            pairs += QChar(u'0' + a);
            pairs += QChar(u'0' + b);
        }
    }
    const QList<QGlyphRun> runs = shape(pairs, font).runs;
    if (runs.size() != 1 || runs[0].rawFont() != m_rawFont)
        return;
    const QList<quint32> glyphs = runs[0].glyphIndexes();
    const QList<QPointF> positions = runs[0].positions();
    if (glyphs.size() != pairs.size())
        return;
    for (int a = 0; a < 10; ++a) {
        for (int b = 0; b < 10; ++b) {
            const qsizetype i = 2 * (10 * a + b);
            if (glyphs[i] != m_glyphs[a] || glyphs[i + 1] != m_glyphs[b])
                return;
            m_kerning[a][b] = positions[i + 1].x() - positions[i].x() - m_advances[a];
        }
    }
    m_valid = true;
}

DigitGlyphs::Number DigitGlyphs::number(QStringView digits, QPointF first) const
{
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(digits.size());
    positions.reserve(digits.size());
    Number number;
    qreal x = 0;
    int previous = -1;
    for (const QChar c : digits) {
        const int d = c.unicode() - u'0';
        if (previous >= 0)
            x += m_kerning[previous][d];
        const QPointF at(first.x() + x, first.y());
        glyphs.append(m_glyphs[d]);
        positions.append(at);
        number.ink |= m_ink[d].translated(at);
        x += m_advances[d];
        previous = d;
    }
    number.glyphs.setRawFont(m_rawFont);
    number.glyphs.setGlyphIndexes(glyphs);
    number.glyphs.setPositions(positions);
    number.advance = x;
    return number;
}

} // namespace velorand
