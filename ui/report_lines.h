#pragma once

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

namespace velorand {

// The lines of the report box's text, each laid out as the box's document lays out a block,
// so that the box can draw them where its document would while the document is behind. A new
// text lays out only the lines that changed.
class ReportLines {
public:
    struct Format {
        QFont font;                           // the document's default font
        const QPaintDevice *device = nullptr; // the device the document lays out for
        QTextOption option;                   // the document's default text option
        qreal margin = 0;                     // the document's margin
        qreal width = 0;                      // the width a line may take before it wraps
    };

    // The lines of `text` as the box shows them: CR LF, a lone CR or a lone LF breaks a line.
    static QStringList linesOf(const QString &text);

    // Lays lines out in `format` from now on; forgets every layout if it differs.
    void setFormat(const Format &format);

    // Takes the lines of `text` and lays out those that changed. Returns the numbers of the
    // lines that changed, every line when the number of lines changed.
    QList<int> setText(const QString &text);

    int lineCount() const { return int(m_lines.size()); }

    // Line n's block: its top, from the top of line 0, and its height.
    qreal top(int n) const { return m_lines[std::size_t(n)].top; }
    qreal height(int n) const { return m_lines[std::size_t(n)].height; }

    // Draws the lines from `first` on that meet `clip`, line `first`'s block at `origin`.
    void draw(QPainter *painter, QPointF origin, int first, const QRect &clip) const;

    // Draws a text cursor `width` wide in `line` before character `position` (clamped to the
    // line's length), with line `first`'s block at `origin`.
    void drawCursor(QPainter *painter, QPointF origin, int first, int line, int position,
                    int width) const;

private:
    struct Line {
        QString text;
        std::unique_ptr<QTextLayout> layout;
        qreal top = 0;
        qreal height = 0;
    };
    void layOut(Line &line) const;

    Format m_format;
    std::vector<Line> m_lines;
};

} // namespace velorand
