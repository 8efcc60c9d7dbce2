// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QCache>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QRect;
class QRegion;

namespace velorand {

// The lines of the report box's text, each laid out as the box's document lays out a block,
// so that the box can draw them where its document would while the document is behind. A new
// text lays out only the lines that changed.
//
// Shaping a line's text is most of the cost of following the report at every frame, and a
// report's lines are a head and a count ("17: " and "25"): a line of printable ASCII is laid
// out as its head, up to its last space, and the rest, each piece shaped once and kept for
// every line that shows it, the rest drawn where the head ends. A count seen before, on any
// line, costs no shaping. Any other line, or one too wide for a row, is laid out whole.
class ReportLines {
public:
    struct Format {
        QFont font;                           // the document's default font
        const QPaintDevice *device = nullptr; // the device the document lays out for
        QTextOption option;                   // the document's default text option
        qreal margin = 0;                     // the document's margin
        qreal width = 0;                      // the width a line may take before it wraps
    };

    // The lines of `text` as the box shows them, as views of it: CR LF, a lone CR or a lone LF
    // breaks a line.
    static QList<QStringView> linesOf(const QString &text);

    // The height of a block of one line of `font` on `device`, as the document lays it out.
    static qreal lineHeight(const QFont &font, const QPaintDevice *device);

    // Lays lines out in `format` from now on; forgets every layout if it differs.
    void setFormat(const Format &format);

    // Takes the lines of `text` and lays out those that changed. Returns the numbers of the
    // lines that changed, every line when the number of lines changed.
    QList<int> setText(const QString &text);

    int lineCount() const { return int(m_lines.size()); }

    // Line n's block: its top, from the top of line 0, and its height.
    qreal top(int n) const { return m_lines[std::size_t(n)].top; }
    qreal height(int n) const { return m_lines[std::size_t(n)].height; }

    // Draws the lines from `first` on whose rows meet `region`, line `first`'s block at
    // `origin`, inside `clip`.
    void draw(QPainter *painter, QPointF origin, int first, const QRegion &region,
              const QRect &clip) const;

    // Draws a text cursor `width` wide in `line` before character `position` (clamped to the
    // line's length), with line `first`'s block at `origin`.
    void drawCursor(QPainter *painter, QPointF origin, int first, int line, int position,
                    int width) const;

private:
    // A piece of a line laid out on its own, from the block's left edge inside the margin.
    struct Piece {
        QTextLayout layout;
        qreal advance = 0; // the width of its first row
        qreal height = 0;  // of all its rows, as the block's
        bool oneRow = true;
    };
    struct Line {
        QString text;
        std::shared_ptr<const Piece> head;
        std::shared_ptr<const Piece> rest; // drawn where the head ends; null for a whole line
        qreal top = 0;
        qreal height = 0;
    };
    void layOut(Line &line);
    std::shared_ptr<const Piece> piece(const QString &text);

    // The most pieces kept, the least recently used going first: the heads and the counts
    // that many lines show stay, a total that grows at every frame does not.
    static constexpr qsizetype kMostPieces = 512;

    Format m_format;
    std::vector<Line> m_lines;
    QCache<QString, std::shared_ptr<const Piece>> m_pieces{kMostPieces};
};

} // namespace velorand
