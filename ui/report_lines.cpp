#include "ui/report_lines.h"

#include <QPainter>
#include <QRect>
#include <QTextLine>
#include <QtMath>
#include <algorithm>
#include <climits>

namespace velorand {

namespace {

bool sameFormat(const ReportLines::Format &a, const ReportLines::Format &b)
{
    return a.font == b.font && a.device == b.device && a.option.flags() == b.option.flags() &&
           a.option.wrapMode() == b.option.wrapMode() &&
           a.option.tabStopDistance() == b.option.tabStopDistance() &&
           a.option.alignment() == b.option.alignment() &&
           a.option.textDirection() == b.option.textDirection() && a.margin == b.margin &&
           a.width == b.width;
}

} // namespace

QStringList ReportLines::linesOf(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return lines.split(u'\n');
}

void ReportLines::setFormat(const Format &format)
{
    if (sameFormat(format, m_format))
        return;
    m_format = format;
    m_lines.clear();
}

QList<int> ReportLines::setText(const QString &text)
{
    const QStringList lines = linesOf(text);
    const bool sameCount = qsizetype(m_lines.size()) == lines.size();
    if (!sameCount)
        m_lines.resize(std::size_t(lines.size()));
    QList<int> changed;
    qreal top = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        Line &line = m_lines[std::size_t(n)];
        if (!line.layout || line.text != lines[n]) {
            line.text = lines[n];
            layOut(line);
            if (sameCount)
                changed.append(int(n));
        }
        if (!sameCount)
            changed.append(int(n));
        line.top = top;
        top += line.height;
    }
    return changed;
}

void ReportLines::layOut(Line &line) const
{
    // As QPlainTextDocumentLayout lays out a block: the document's option, leading included,
    // the margin on the left, one row under the other.
    line.layout = std::make_unique<QTextLayout>(line.text, m_format.font,
                                                const_cast<QPaintDevice *>(m_format.device));
    line.layout->setTextOption(m_format.option);
    line.layout->setCacheEnabled(true);
    const qreal width = m_format.width > 0 ? m_format.width : qreal(INT_MAX);
    qreal y = 0;
    line.layout->beginLayout();
    for (QTextLine row = line.layout->createLine(); row.isValid();
         row = line.layout->createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(width);
        row.setPosition(QPointF(m_format.margin, y));
        y += row.height();
        if (row.leading() < 0)
            y += qCeil(row.leading());
    }
    line.layout->endLayout();
    line.height = line.layout->boundingRect().bottom();
}

void ReportLines::draw(QPainter *painter, QPointF origin, int first, const QRect &clip) const
{
    const qreal base = m_lines.empty() ? 0 : top(first);
    for (std::size_t n = std::size_t(first); n < m_lines.size(); ++n) {
        const Line &line = m_lines[n];
        const QPointF at = origin + QPointF(0, line.top - base);
        if (at.y() > clip.bottom())
            break;
        if (at.y() + line.height >= clip.top())
            line.layout->draw(painter, at, {}, clip);
    }
}

void ReportLines::drawCursor(QPainter *painter, QPointF origin, int first, int line, int position,
                             int width) const
{
    if (line < first || line >= lineCount())
        return;
    const Line &at = m_lines[std::size_t(line)];
    at.layout->drawCursor(painter, origin + QPointF(0, at.top - top(first)),
                          std::clamp(position, 0, int(at.text.size())), width);
}

} // namespace velorand
