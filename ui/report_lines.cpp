// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/report_lines.h"

#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QTextLine>
#include <QtMath>
#include <algorithm>
#include <climits>

namespace velorand {

namespace {

bool isPrintableAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

bool sameFormat(const ReportLines::Format &a, const ReportLines::Format &b)
{
    return a.font == b.font && a.device == b.device && a.option.flags() == b.option.flags() &&
           a.option.wrapMode() == b.option.wrapMode() &&
           a.option.tabStopDistance() == b.option.tabStopDistance() &&
           a.option.alignment() == b.option.alignment() &&
           a.option.textDirection() == b.option.textDirection() && a.margin == b.margin &&
           a.width == b.width;
}

// Lays `layout` out as QPlainTextDocumentLayout lays out a block: leading included, rows `width`
// wide one under the other from the block's top left. Returns the block's height.
qreal layOutBlock(QTextLayout &layout, qreal width)
{
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(width > 0 ? width : qreal(INT_MAX));
        row.setPosition(QPointF(0, y));
        y += row.height();
        if (row.leading() < 0)
            y += qCeil(row.leading());
    }
    layout.endLayout();
    return layout.boundingRect().bottom();
}

} // namespace

QList<QStringView> ReportLines::linesOf(const QString &text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(QStringView(text).sliced(start, i - start));
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    lines.append(QStringView(text).sliced(start));
    return lines;
}

qreal ReportLines::lineHeight(const QFont &font, const QPaintDevice *device)
{
    QTextLayout layout(QStringLiteral("0: 0"), font, const_cast<QPaintDevice *>(device));
    return layOutBlock(layout, 0);
}

void ReportLines::setFormat(const Format &format)
{
    if (sameFormat(format, m_format))
        return;
    m_format = format;
    m_lines.clear();
    m_pieces.clear();
}

QList<int> ReportLines::setText(const QString &text)
{
    // Views of the text, so that only a line that changed is copied.
    const QList<QStringView> lines = linesOf(text);

    const bool sameCount = qsizetype(m_lines.size()) == lines.size();
    if (!sameCount)
        m_lines.resize(std::size_t(lines.size()));
    QList<int> changed;
    qreal top = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        Line &line = m_lines[std::size_t(n)];
        if (!line.head || line.text != lines[n]) {
            line.text = lines[n].toString();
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

std::shared_ptr<const ReportLines::Piece> ReportLines::piece(const QString &text)
{
    if (const std::shared_ptr<const Piece> *found = m_pieces.object(text))
        return *found;
    // As the document lays out a block, in its option.
    auto laidOut = std::make_shared<Piece>();
    QTextLayout &layout = laidOut->layout;
    layout.setText(text);
    // The font as the document's paint device resolves it.
    layout.setFont(m_format.device ? QFont(m_format.font, m_format.device) : m_format.font);
    layout.setTextOption(m_format.option);
    layout.setCacheEnabled(true);
    laidOut->height = layOutBlock(layout, m_format.width);
    laidOut->oneRow = layout.lineCount() == 1;
    laidOut->advance = layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0;
    m_pieces.insert(text, new std::shared_ptr<const Piece>(laidOut));
    return laidOut;
}

void ReportLines::layOut(Line &line)
{
    const qsizetype split = line.text.lastIndexOf(u' ') + 1;
    if (split > 0 && split < line.text.size() && isPrintableAscii(line.text)) {
        std::shared_ptr<const Piece> head = piece(line.text.first(split));
        std::shared_ptr<const Piece> rest = piece(line.text.sliced(split));
        if (head->oneRow && rest->oneRow &&
            (m_format.width <= 0 || head->advance + rest->advance <= m_format.width)) {
            line.height = std::max(head->height, rest->height);
            line.head = std::move(head);
            line.rest = std::move(rest);
            return;
        }
    }
    line.head = piece(line.text);
    line.rest.reset();
    line.height = line.head->height;
}

void ReportLines::draw(QPainter *painter, QPointF origin, int first, const QRegion &region,
                       const QRect &clip) const
{
    const qreal base = m_lines.empty() ? 0 : top(first);
    for (std::size_t n = std::size_t(first); n < m_lines.size(); ++n) {
        const Line &line = m_lines[n];
        const QPointF at = origin + QPointF(m_format.margin, line.top - base);
        if (at.y() > clip.bottom())
            break;
        // A frame repaints the rows that changed, scattered over the box: the others are left
        // as they are.
        const int rowTop = qFloor(at.y());
        const QRect row(clip.left(), rowTop, clip.width(), qCeil(at.y() + line.height) - rowTop);
        if (!region.intersects(row))
            continue;
        line.head->layout.draw(painter, at, {}, clip);
        if (line.rest)
            line.rest->layout.draw(painter, at + QPointF(line.head->advance, 0), {}, clip);
    }
}

void ReportLines::drawCursor(QPainter *painter, QPointF origin, int first, int line, int position,
                             int width) const
{
    if (line < first || line >= lineCount())
        return;
    const Line &at = m_lines[std::size_t(line)];
    const QPointF start = origin + QPointF(m_format.margin, at.top - top(first));
    position = std::clamp(position, 0, int(at.text.size()));
    const int headLength = int(at.head->layout.text().size());
    if (at.rest && position > headLength)
        at.rest->layout.drawCursor(painter, start + QPointF(at.head->advance, 0),
                                   position - headLength, width);
    else
        at.head->layout.drawCursor(painter, start, position, width);
}

} // namespace velorand
