#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <array>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QRegion;

namespace velorand {

class DigitGlyphs;

// The lines of the report box's text, each laid out as the box's document lays out a block of
// one line, so that the box can draw them where its document would while the document itself
// lags behind. A frame that changes a few dozen of the 51 lines lays out only those; and a line
// that ends in a number ("17: 25", "Total Games: 1000") keeps the layout of what comes before
// the number, taking the number's glyphs from the font's DigitGlyphs, where the device is not
// scaled (under a scale factor the raster engine places glyph runs its own way).
class ReportLines {
public:
    struct Format {
        QFont font;                           // the document's default font
        const QPaintDevice *device = nullptr; // the device the document lays out for
        QTextOption option;                   // the document's default text option
        qreal margin = 0;                     // the document's margin
        qreal width = 0;                      // the width a line may take before it wraps
        qreal devicePixelRatio = 1;           // of the device the lines are drawn on
    };

    ReportLines();
    ~ReportLines();

    // The lines of `text` as the box shows them: CR LF, a lone CR or a lone LF breaks a line.
    static QStringList linesOf(const QString &text);

    // Lays lines out in `format` from now on; forgets every layout if it differs.
    void setFormat(const Format &format);

    // What a new text changed on a line: its pixels from `left` on (from the block's left edge,
    // in device-independent pixels; negative for the whole line).
    struct Change {
        int line;
        qreal left;
    };

    // Takes the lines of `text` (linesOf) and lays out those that changed. Returns what changed on
    // which line, every line whole if the number of lines changed. A line whose number alone
    // changed ("Red: 1299" to "Red: 1300") changes from the number's left on.
    QList<Change> setText(const QString &text);

    // True when every line is printable ASCII on one line of the box: then each is one block of
    // one line in the document, all of one height, and draw() paints what the document would.
    bool isPlain() const { return m_plain; }

    int lineCount() const { return int(m_lines.size()); }
    qreal lineHeight() const { return m_lineHeight; }

    // Draws the lines that meet `region`, line n's block at `origin` + (0, n * lineHeight()).
    void draw(QPainter *painter, QPointF origin, const QRegion &region) const;

private:
    struct Line {
        QString text;
        // A line that ends in a number: what comes before it, the glyphs of that, where a first
        // digit d goes after it (unknown until needed), and the number's glyphs.
        QString head;
        QList<QGlyphRun> headRuns;
        std::array<QPointF, 10> firstDigit{};
        std::array<bool, 10> firstDigitKnown{};
        QGlyphRun number;
        QRectF headBounds;
        QRectF numberBounds;
        bool composed = false;
        // Any other line: its layout.
        std::unique_ptr<QTextLayout> layout;
        qreal right = 0;  // where the line ends, from the block's left
        qreal height = 0; // the line's height
    };
    std::unique_ptr<QTextLayout> blockLayout(const QString &text) const;
    void layOut(Line &line);
    bool compose(Line &line);

    Format m_format;
    std::shared_ptr<const DigitGlyphs> m_digits;
    std::vector<Line> m_lines;
    qreal m_lineHeight = 0;
    bool m_plain = false;
};

} // namespace velorand
