// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// The window on the desktops users have: the whole report shown whatever the platform theme
// and the application's font (run here on the offscreen platform, and under GNOME's GTK theme
// on an X server of its own), and the last number legible in a light and in a dark palette.
#include "simulation/board.h"
#include "ui/report_box.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

using namespace velorand;
using namespace velorand::testing;

namespace {

// Relative luminance and contrast ratio, as WCAG 2 defines them.
double luminance(QRgb rgb)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ink of the lowest line of text in `image`: the bounding box, in the image's pixels, of
// the pixels other than `background` in the last run of rows that hold any.
QRect lastLineInk(const QImage &image, QRgb background)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const auto inkOf = [&](int y) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < pixels.width(); ++x) {
            if ((pixels.pixel(x, y) & 0xffffff) != (background & 0xffffff)) {
                right = x;
                if (left < 0)
                    left = x;
            }
        }
        return std::pair(left, right);
    };
    int bottom = pixels.height() - 1;
    while (bottom >= 0 && inkOf(bottom).first < 0)
        --bottom;
    if (bottom < 0)
        return {};
    int top = bottom;
    int left = pixels.width();
    int right = -1;
    for (; top >= 0; --top) {
        const auto [from, to] = inkOf(top);
        if (from < 0)
            break;
        left = std::min(left, from);
        right = std::max(right, to);
    }
    return QRect(QPoint(left, top + 1), QPoint(right, bottom));
}

// The colours a line edit draws: its background, the colour of most of the inside, and its
// text's, the pixel that stands out most against it.
struct DrawnText {
    QRgb background = 0;
    QRgb text = 0;
};

DrawnText drawnText(QWidget *box)
{
    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inside = QRect(QPoint(0, 0), shown.size()).adjusted(4, 4, -4, -4);
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shown.pixel(x, y)];
    }
    DrawnText drawn;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(drawn.background))
            drawn.background = it.key();
    }
    drawn.text = drawn.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (contrast(it.key(), drawn.background) > contrast(drawn.text, drawn.background))
            drawn.text = it.key();
    }
    return drawn;
}

// A desktop theme's palette: its text on its base, its disabled text on its disabled base.
QPalette themePalette(QColor text, QColor base, QColor disabledText, QColor disabledBase)
{
    QPalette theme;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        theme.setColor(group, QPalette::Window, disabledBase);
        theme.setColor(group, QPalette::WindowText, text);
        theme.setColor(group, QPalette::Base, base);
        theme.setColor(group, QPalette::Text, text);
        theme.setColor(group, QPalette::Button, disabledBase);
        theme.setColor(group, QPalette::ButtonText, text);
    }
    theme.setColor(QPalette::Disabled, QPalette::Base, disabledBase);
    theme.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    theme.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    return theme;
}

// As dark desktop themes set it: light text on dark grey, the disabled text a dim grey.
QPalette darkPalette()
{
    return themePalette(QColor(0xef, 0xf0, 0xf1), QColor(0x23, 0x26, 0x29),
                        QColor(0x5a, 0x5e, 0x62), QColor(0x31, 0x36, 0x3b));
}

// A tinted theme: dark green text on pale green, the disabled text a soft green.
QPalette greenPalette()
{
    return themePalette(QColor(0x10, 0x40, 0x10), QColor(0xf4, 0xfb, 0xf4),
                        QColor(0x70, 0xd0, 0x70), QColor(0xe8, 0xf3, 0xe8));
}

// When a font or style sheet is set: before the window opens, while it is open by the
// program's code, or while it is open by a platform theme.
enum class Set { BeforeOpen, WhileOpen, ByThemeWhileOpen };

} // namespace

class DesktopTest : public WindowTest {
    Q_OBJECT

private:
    QFont m_font;
    QPalette m_palette;

private slots:
    void init()
    {
        m_font = QApplication::font();
        m_palette = QApplication::palette();
    }
    void cleanup()
    {
        m_form.reset();
        QAccessible::setActive(false);
        QApplication::setFont(m_font);
        QApplication::setPalette(m_palette);
        qApp->setStyleSheet(QString());
    }

    // All 51 lines of the report are drawn inside the box's viewport, the total last and
    // whole, in the application's font family at no more than its size: with the platform's
    // font, and with Liberation Sans (the program's own stand-in font) at every size a desktop
    // sets, before the window opens or while it is open, set by the program's code or by a
    // platform theme (which sets the GUI application's font, as desktops' themes do when the
    // user picks another), with a screen reader listening or not. Whole means pixels: the last
    // line's ink is the same size as the same line's drawn in a box with room to spare.
    void wholeReportIsShown_data()
    {
        QTest::addColumn<QString>("family"); // empty: the platform's
        QTest::addColumn<qreal>("points");   // 0: the platform's
        QTest::addColumn<QString>("styleSheet");
        QTest::addColumn<Set>("set");
        // A screen reader listening, which reads the report as soon as it is told of a write.
        QTest::addColumn<bool>("reader");
        const QString sans = QStringLiteral("Liberation Sans");
        const auto row = [](const char *name) { return &QTest::newRow(name); };
        *row("the platform's font") << QString() << 0.0 << QString() << Set::BeforeOpen << false;
        *row("14 pt") << QString() << 14.0 << QString() << Set::BeforeOpen << false;
        *row("20 pt") << QString() << 20.0 << QString() << Set::BeforeOpen << false;
        *row("14 pt, set while open") << QString() << 14.0 << QString() << Set::WhileOpen << false;
        *row("14 pt, set while open, a reader listening")
            << QString() << 14.0 << QString() << Set::WhileOpen << true;
        for (qreal points = 9.5; points <= 16; points += 0.25) {
            QTest::addRow("Liberation Sans %g pt", points)
                << sans << points << QString() << Set::BeforeOpen << false;
        }
        *row("Liberation Sans 11 pt, a reader listening")
            << sans << 11.0 << QString() << Set::BeforeOpen << true;
        *row("Liberation Sans 11 pt, set while open")
            << sans << 11.0 << QString() << Set::WhileOpen << false;
        *row("Liberation Sans 11 pt, set while open, a reader listening")
            << sans << 11.0 << QString() << Set::WhileOpen << true;
        *row("Liberation Sans 11 pt, set by the theme while open")
            << sans << 11.0 << QString() << Set::ByThemeWhileOpen << false;
        *row("Liberation Sans 14 pt, set by the theme while open, a reader listening")
            << sans << 14.0 << QString() << Set::ByThemeWhileOpen << true;
        // A theme's style sheet that gives the box a frame 40 pixels thick.
        const QString thickFrame = QStringLiteral("QPlainTextEdit { border: 40px solid gray }");
        *row("a thick frame") << QString() << 0.0 << thickFrame << Set::BeforeOpen << false;
        *row("a thick frame, set while open")
            << QString() << 0.0 << thickFrame << Set::WhileOpen << false;
    }
    void wholeReportIsShown()
    {
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(QString, styleSheet);
        QFETCH(Set, set);
        QFETCH(bool, reader);
        QAccessible::setActive(reader);
        QFont font = QApplication::font();
        if (!family.isEmpty()) {
            font.setFamilies({family});
            QCOMPARE(QFontInfo(font).family(), family);
        }
        if (points > 0)
            font.setPointSizeF(points);
        const auto setUp = [&] {
            if (set == Set::ByThemeWhileOpen)
                QGuiApplication::setFont(font);
            else
                QApplication::setFont(font);
            qApp->setStyleSheet(styleSheet);
        };
        if (set == Set::BeforeOpen)
            setUp();
        newForm();
        if (set != Set::BeforeOpen) {
            setUp();
            // Qt posts a new application font to each window, and the box follows its window.
            QTRY_COMPARE_WITH_TIMEOUT(m_form->font(), QApplication::font(m_form.get()),
                                      kPatienceMs);
        }
        constexpr int kSpins = 37;
        for (int spin = 0; spin < kSpins; ++spin)
            m_form->SpinTick();
        ReportBox *box = m_form->reportBox();
        const QString total = QStringLiteral("Total Games: %1").arg(kSpins);
        if (reader) {
            // What the reader reads brings the document up to the last write at once.
            QAccessibleTextInterface *text =
                QAccessible::queryAccessibleInterface(box)->textInterface();
            QVERIFY(text->text(0, text->characterCount()).endsWith(total));
        }
        QTRY_VERIFY_WITH_TIMEOUT(box->toPlainText().endsWith(total), kPatienceMs);
        QCOMPARE(box->document()->blockCount(), 51);

        const QFont platform = QApplication::font(box);
        QCOMPARE(box->font().family(), platform.family());
        QVERIFY(box->font().pointSizeF() <= platform.pointSizeF());
        if (set != Set::BeforeOpen) {
            // Fitted again: as in a window opened with that font.
            Form1 opened;
            opened.show();
            QVERIFY(QTest::qWaitForWindowExposed(&opened, kPatienceMs));
            QCOMPARE(box->font(), opened.reportBox()->font());
        }

        // The total as the box draws it, beside a box of the same font with room to spare: its
        // text, and its line marked, the mark filling the line's whole height. (The mark is an
        // extra selection: the caret put in the line would scroll a box too short for it.)
        const QRgb base = box->palette().color(QPalette::Base).rgb();
        QPlainTextEdit roomy;
        roomy.setFont(box->font());
        roomy.setPalette(box->palette());
        roomy.setFrameStyle(QFrame::NoFrame);
        roomy.setPlainText(QStringLiteral("3rd Column: 0\n\n") + total);
        roomy.resize(box->width() * 2, box->height());
        for (const bool marked : {false, true}) {
            for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(box), &roomy}) {
                QTextEdit::ExtraSelection mark;
                mark.cursor = QTextCursor(edit->document()->lastBlock());
                mark.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                mark.format.setBackground(Qt::black);
                edit->setExtraSelections(marked ? QList{mark} : QList<QTextEdit::ExtraSelection>());
            }
            const QImage drawn = box->viewport()->grab().toImage();
            const QRect shown = lastLineInk(drawn, base);
            const QRect whole = lastLineInk(roomy.viewport()->grab().toImage(), base);
            QVERIFY(!whole.isEmpty());
            QVERIFY2(shown.size() == whole.size(),
                     qPrintable(QStringLiteral("%1 pt%2: the total's ink %3x%4 at rows %5-%6 of "
                                               "%7, whole %8x%9")
                                    .arg(box->font().pointSizeF())
                                    .arg(marked ? QStringLiteral(", marked") : QString())
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(shown.top())
                                    .arg(shown.bottom())
                                    .arg(drawn.height())
                                    .arg(whole.width())
                                    .arg(whole.height())));
        }

        // The largest size that fits, to a quarter point: a quarter point more and the total's
        // line would end past the viewport.
        if (box->font().pointSizeF() < platform.pointSizeF()) {
            QFont larger = box->font();
            larger.setPointSizeF(larger.pointSizeF() + 0.25);
            QPlainTextEdit tall;
            tall.setFont(larger);
            tall.setFrameStyle(QFrame::NoFrame);
            tall.setPlainText(box->toPlainText());
            tall.resize(box->viewport()->width(), box->viewport()->height() * 2);
            tall.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tall, kPatienceMs));
            const QRect line = tall.cursorRect(QTextCursor(tall.document()->lastBlock()));
            QVERIFY2(line.bottom() >= box->viewport()->height(),
                     qPrintable(QStringLiteral("at %1 pt the total's line ends at %2 of %3")
                                    .arg(larger.pointSizeF())
                                    .arg(line.bottom())
                                    .arg(box->viewport()->height())));
        }

        QAccessibleInterface *report = QAccessible::queryAccessibleInterface(box);
        const QString read = report->text(QAccessible::Value);
        QVERIFY(read.endsWith(QStringLiteral("\n\n") + total));
    }

    // The disabled last-number box draws its number greyed but legible: at a contrast of at
    // least 4.5:1 with its background, in a colour strictly between the background's and the
    // one the box draws its number in when enabled; in a light and a dark palette, set before
    // the window opens or while it is open. It stays disabled: not focusable, not editable,
    // disabled to a screen reader.
    void lastNumberIsLegible_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("the platform's palette") << QApplication::palette() << false;
        QTest::newRow("dark palette") << darkPalette() << false;
        QTest::newRow("dark palette, set while open") << darkPalette() << true;
        QTest::newRow("green palette") << greenPalette() << false;
        // No colour of the theme's reads at 4.5:1 on the disabled base: the best it has, its
        // text colour, stands.
        QTest::newRow("a theme without a legible colour")
            << themePalette(QColor(0x77, 0x77, 0x77), QColor(0xa8, 0xa8, 0xa8),
                            QColor(0x90, 0x90, 0x90), QColor(0xa0, 0xa0, 0xa0))
            << false;
    }
    void lastNumberIsLegible()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, whileOpen);
        if (!whileOpen)
            QApplication::setPalette(palette);
        newForm({36});
        auto *box = static_cast<QLineEdit *>(m_form->widget(Text1));
        if (whileOpen) {
            QApplication::setPalette(palette);
            const QRgb base = palette.color(QPalette::Disabled, QPalette::Base).rgb();
            QTRY_COMPARE_WITH_TIMEOUT(drawnText(box).background, base, kPatienceMs);
        }
        m_form->SpinTick();
        QCOMPARE(box->text(), QStringLiteral("36"));
        QVERIFY(!box->isEnabled());
        box->setFocus();
        QVERIFY(!box->hasFocus());
        QVERIFY(QAccessible::queryAccessibleInterface(box)->state().disabled);

        const DrawnText greyed = drawnText(box);
        box->setEnabled(true);
        const DrawnText enabled = drawnText(box);
        box->setEnabled(false);
        const auto describe = [&] {
            return QStringLiteral("#%1 on #%2 (%3:1), enabled #%4")
                .arg(greyed.text & 0xffffff, 6, 16, QChar(u'0'))
                .arg(greyed.background & 0xffffff, 6, 16, QChar(u'0'))
                .arg(contrast(greyed.text, greyed.background), 0, 'f', 2)
                .arg(enabled.text & 0xffffff, 6, 16, QChar(u'0'));
        };
        if (contrast(enabled.text, greyed.background) < 4.5) {
            QVERIFY2(greyed.text == enabled.text, qPrintable(describe()));
            return;
        }
        QVERIFY2(contrast(greyed.text, greyed.background) >= 4.5, qPrintable(describe()));
        const double low = std::min(luminance(greyed.background), luminance(enabled.text));
        const double high = std::max(luminance(greyed.background), luminance(enabled.text));
        QVERIFY2(luminance(greyed.text) > low && luminance(greyed.text) < high,
                 qPrintable(describe()));
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
