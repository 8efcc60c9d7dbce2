#include "ui/text_label.h"

#include "ui/digit_glyphs.h"
#include "ui/line_layout.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLine>

namespace velorand {

namespace {

// Printable ASCII without '&', which a label with a buddy turns into a mnemonic. Such a text is
// one left-to-right line that QLabel would draw with no substitutions.
bool isPlainLine(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7e || u == u'&')
            return false;
    }
    return true;
}

bool isNumber(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

} // namespace

bool TextLabel::paintsFromLayout(const QString &text) const
{
    // The styles whose text drawing is QPainter::drawText in the palette's colour.
    const QString styleName = style()->name();
    const bool plainStyle = styleName.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
                            styleName.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
    return plainStyle && textFormat() == Qt::PlainText && !wordWrap() && frameWidth() == 0 &&
           margin() == 0 && indent() <= 0 && isEnabled() &&
           alignment() == (Qt::AlignHCenter | Qt::AlignTop) && styleSheet().isEmpty() &&
           qApp->styleSheet().isEmpty() && isPlainLine(text);
}

const QTextLayout &TextLabel::layoutFor(const QString &text)
{
    if (m_layoutValid && m_layout.text() == text)
        return m_layout;
    m_layout.clearLayout();
    m_layout.setText(text);
    m_layout.setFont(QFont(font(), this));
    m_layout.setCacheEnabled(true);
    layOutAsOneLine(m_layout);
    m_layoutValid = true;
    return m_layout;
}

void TextLabel::forgetLayout()
{
    m_layoutValid = false;
    m_digits.reset();
}

void TextLabel::paintEvent(QPaintEvent *event)
{
    const QString current = text();
    if (!paintsFromLayout(current)) {
        QLabel::paintEvent(event);
        return;
    }
    if (current.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    const QRect r = contentsRect();
    // Glyph runs land where QTextLine::draw puts them on an unscaled device; under a scale
    // factor the raster engine places them its own way, so there the line itself is drawn.
    if (isNumber(current) && devicePixelRatioF() == 1) {
        if (!m_digits)
            m_digits = DigitGlyphs::of(font(), this);
        if (m_digits->isValid()) {
            const DigitGlyphs::Number number =
                m_digits->number(current, QPointF(0, m_digits->baseline()));
            painter.drawGlyphRun(QPointF(r.x() + (r.width() - number.advance) / 2, r.y()),
                                 number.glyphs);
            return;
        }
    }
    const QTextLine line = layoutFor(current).lineAt(0);
    line.draw(&painter, QPointF(r.x() + (r.width() - line.horizontalAdvance()) / 2, r.y()));
}

void TextLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        forgetLayout();
    }
    QLabel::changeEvent(event);
}

bool TextLabel::event(QEvent *event)
{
    // A screen of another resolution gives the same font other metrics.
    if (event->type() == QEvent::ScreenChangeInternal) {
        forgetLayout();
    }
    return QLabel::event(event);
}

} // namespace velorand
