#include "ui/report_lines.h"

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

QStringList linesOf(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return lines.split(u'\n');
}

} // namespace

void ReportLines::setFormat(const Format &format)
{
    if (format.font == m_format.font && format.device == m_format.device &&
        format.option.flags() == m_format.option.flags() &&
        format.option.wrapMode() == m_format.option.wrapMode() &&
        format.option.tabStopDistance() == m_format.option.tabStopDistance() &&
        format.option.alignment() == m_format.option.alignment() &&
        format.option.textDirection() == m_format.option.textDirection() &&
        format.margin == m_format.margin && format.width == m_format.width)
        return;
    m_format = format;
    m_lines.clear();
    m_lineHeight = 0;
}

QList<int> ReportLines::setText(const QString &text)
{
    const QStringList lines = linesOf(text);
    QList<int> changed;
    const bool sameCount = qsizetype(m_lines.size()) == lines.size();
    if (!sameCount)
        m_lines.resize(std::size_t(lines.size()));
    m_plain = true;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        Line &line = m_lines[std::size_t(n)];
        if (!line.layout || line.text != lines[n]) {
            line.text = lines[n];
            layOut(line);
            changed.append(int(n));
        } else if (!sameCount) {
            changed.append(int(n));
        }
        const QTextLine shown = line.layout->lineAt(0);
        m_plain = m_plain && isPrintableAscii(line.text) && line.layout->lineCount() == 1 &&
                  shown.naturalTextWidth() <= m_format.width &&
                  qCeil(shown.height()) == m_lineHeight;
    }
    return changed;
}

void ReportLines::layOut(Line &line)
{
    // As QPlainTextDocumentLayout lays out a block: the document's option, leading included,
    // the margin on the left.
    line.layout = std::make_unique<QTextLayout>(line.text, m_format.font,
                                                const_cast<QPaintDevice *>(m_format.device));
    line.layout->setTextOption(m_format.option);
    line.layout->setCacheEnabled(true);
    line.layout->beginLayout();
    for (QTextLine row = line.layout->createLine(); row.isValid();
         row = line.layout->createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(m_format.width);
        row.setPosition(QPointF(m_format.margin, 0));
    }
    line.layout->endLayout();
    if (m_lineHeight == 0 && line.layout->lineCount() == 1)
        m_lineHeight = qCeil(line.layout->lineAt(0).height());
}

void ReportLines::draw(QPainter *painter, QPointF origin, const QRegion &region) const
{
    const QRect bounds = region.boundingRect();
    for (std::size_t n = 0; n < m_lines.size(); ++n) {
        const QPointF at = origin + QPointF(0, qreal(n) * m_lineHeight);
        if (at.y() > bounds.bottom())
            break;
        const QRect row(bounds.left(), qFloor(at.y()), bounds.width(), qCeil(m_lineHeight) + 1);
        if (region.intersects(row))
            m_lines[n].layout->draw(painter, at);
    }
}

} // namespace velorand
