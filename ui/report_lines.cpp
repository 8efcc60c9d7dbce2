#include "ui/report_lines.h"

#include "ui/digit_glyphs.h"

#include <QPainter>
#include <QRegion>
#include <QTextLine>
#include <QtMath>

namespace velorand {

namespace {

bool isPrintableAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Glyphs can reach a little past their ink box once antialiased.
constexpr qreal kInkMargin = 2;

} // namespace

QStringList ReportLines::linesOf(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return lines.split(u'\n');
}

ReportLines::ReportLines() = default;
ReportLines::~ReportLines() = default;

void ReportLines::setFormat(const Format &format)
{
    if (format.font == m_format.font && format.device == m_format.device &&
        format.option.flags() == m_format.option.flags() &&
        format.option.wrapMode() == m_format.option.wrapMode() &&
        format.option.tabStopDistance() == m_format.option.tabStopDistance() &&
        format.option.alignment() == m_format.option.alignment() &&
        format.option.textDirection() == m_format.option.textDirection() &&
        format.margin == m_format.margin && format.width == m_format.width &&
        format.devicePixelRatio == m_format.devicePixelRatio)
        return;
    m_format = format;
    m_lines.clear();
    m_lineHeight = 0;
    m_digits.reset();
    if (format.devicePixelRatio == 1 && format.device)
        m_digits = DigitGlyphs::of(format.font, format.device);
}

QList<ReportLines::Change> ReportLines::setText(const QString &text)
{
    const QStringList lines = linesOf(text);
    QList<Change> changed;
    const bool sameCount = qsizetype(m_lines.size()) == lines.size();
    if (!sameCount)
        m_lines.resize(std::size_t(lines.size()));
    m_plain = true;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        Line &line = m_lines[std::size_t(n)];
        if (line.height == 0 || line.text != lines[n]) {
            const bool wasComposed = line.composed;
            const QString oldHead = line.head;
            const QRectF oldNumber = line.numberBounds;
            line.text = lines[n];
            layOut(line);
            const bool numberOnly =
                sameCount && wasComposed && line.composed && line.head == oldHead;
            changed.append(
                {int(n), numberOnly
                             ? std::min(oldNumber.left(), line.numberBounds.left()) - kInkMargin
                             : -1});
        } else if (!sameCount) {
            changed.append({int(n), -1});
        }
        if (m_lineHeight == 0)
            m_lineHeight = line.height;
        m_plain = m_plain && isPrintableAscii(line.text) && line.height == m_lineHeight &&
                  line.right - m_format.margin <= m_format.width;
    }
    return changed;
}

std::unique_ptr<QTextLayout> ReportLines::blockLayout(const QString &text) const
{
    // As QPlainTextDocumentLayout lays out a block: the document's option, leading included,
    // the margin on the left.
    auto layout = std::make_unique<QTextLayout>(text, m_format.font,
                                                const_cast<QPaintDevice *>(m_format.device));
    layout->setTextOption(m_format.option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(m_format.width);
        row.setPosition(QPointF(m_format.margin, 0));
    }
    layout->endLayout();
    return layout;
}

void ReportLines::layOut(Line &line)
{
    if (compose(line))
        return;
    line.composed = false;
    line.head.clear();
    line.layout = blockLayout(line.text);
    const QTextLine first = line.layout->lineAt(0);
    const bool oneLine = line.layout->lineCount() == 1;
    line.right = oneLine ? first.x() + first.naturalTextWidth() : qreal(INT_MAX);
    line.height = oneLine ? qCeil(first.height()) : -1;
}

bool ReportLines::compose(Line &line)
{
    if (!m_digits || !m_digits->isValid() || line.text.isEmpty() || !isDigit(line.text.back()) ||
        !isPrintableAscii(line.text))
        return false;
    qsizetype start = line.text.size();
    while (start > 0 && isDigit(line.text[start - 1]))
        --start;
    const QString head = line.text.first(start);
    if (!line.composed || line.head != head) {
        line.head = head;
        line.headRuns.clear();
        line.firstDigitKnown.fill(false);
    }
    const int first = line.text[start].unicode() - u'0';
    if (!line.firstDigitKnown[std::size_t(first)]) {
        // The head with the first digit after it, laid out as a block: the head's glyphs, and
        // the digit's place after it, kerning included. Anything else in the shaping (another
        // font, joined glyphs) leaves the line to a layout of its own.
        const std::unique_ptr<QTextLayout> probe = blockLayout(head + QChar(u'0' + first));
        QList<QGlyphRun> runs = probe->glyphRuns();
        if (probe->lineCount() != 1 || runs.isEmpty())
            return false;
        QGlyphRun last = runs.takeLast();
        QList<quint32> glyphs = last.glyphIndexes();
        QList<QPointF> positions = last.positions();
        if (glyphs.isEmpty() || glyphs.back() != m_digits->glyph(first) ||
            last.rawFont() != m_digits->rawFont())
            return false;
        line.firstDigit[std::size_t(first)] = positions.back();
        line.firstDigitKnown[std::size_t(first)] = true;
        if (line.headRuns.isEmpty()) {
            glyphs.removeLast();
            positions.removeLast();
            if (!glyphs.isEmpty()) {
                last.setGlyphIndexes(glyphs);
                last.setPositions(positions);
                runs.append(last);
            }
            line.headRuns = runs;
            line.headBounds = QRectF();
            for (const QGlyphRun &run : runs)
                line.headBounds |= run.boundingRect();
            line.height = qCeil(probe->lineAt(0).height());
        }
    }
    const QPointF at = line.firstDigit[std::size_t(first)];
    const DigitGlyphs::Number number = m_digits->number(QStringView(line.text).sliced(start), at);
    line.number = number.glyphs;
    line.numberBounds = number.ink;
    line.right = at.x() + number.advance;
    line.composed = true;
    line.layout.reset();
    return true;
}

void ReportLines::draw(QPainter *painter, QPointF origin, const QRegion &region) const
{
    const QRect bounds = region.boundingRect();
    for (std::size_t n = 0; n < m_lines.size(); ++n) {
        const Line &line = m_lines[n];
        const QPointF at = origin + QPointF(0, qreal(n) * m_lineHeight);
        if (at.y() > bounds.bottom())
            break;
        const QRect row(bounds.left(), qFloor(at.y()), bounds.width(), qCeil(m_lineHeight) + 1);
        if (!region.intersects(row))
            continue;
        if (line.composed) {
            // A frame that changed only the number repaints only from the number on.
            if (region.intersects(line.headBounds.translated(at)
                                      .adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin)
                                      .toAlignedRect())) {
                for (const QGlyphRun &run : line.headRuns)
                    painter->drawGlyphRun(at, run);
            }
            painter->drawGlyphRun(at, line.number);
        } else {
            line.layout->draw(painter, at);
        }
    }
}

} // namespace velorand
