#pragma once

#include <QLabel>
#include <QTextLayout>
#include <memory>

namespace velorand {

class DigitGlyphs;

// A QLabel that paints its text without laying it out again at every paint. A stock label
// itemizes, shapes and breaks "1234" into lines each time it paints, and a counter paints
// sixty times a second. This one lays a single-line text out once, when the text, the font or
// the screen changes, and a number not at all: its glyphs come from the font's DigitGlyphs.
// Either way it paints the same glyphs at the same places as QLabel. Anything it does not cover
// (rich text, mnemonics, several lines, a frame, a margin, a disabled label, a style sheet, a
// style of its own) is painted by QLabel itself.
class TextLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool paintsFromLayout(const QString &text) const;
    // Forgets the layout and the digit glyphs, after the font or its resolution changed.
    void forgetLayout();
    // The layout of `text`, built when the text or the font has changed since the last one.
    const QTextLayout &layoutFor(const QString &text);

    QTextLayout m_layout;
    bool m_layoutValid = false;
    std::shared_ptr<const DigitGlyphs> m_digits;
};

} // namespace velorand
