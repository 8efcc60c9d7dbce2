// The window on the desktops users have: the whole report shown whatever the platform theme
// and the application's font (run here on the offscreen platform, and under GNOME's GTK theme
// on an X server of its own), and the last number legible in a light and in a dark palette.
#include "simulation/board.h"
#include "ui/report_box.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLineEdit>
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

// A dark palette as dark desktop themes set it: light text on dark grey, the disabled text a
// dim grey.
QPalette darkPalette()
{
    QPalette dark;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(0x31, 0x36, 0x3b));
        dark.setColor(group, QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
        dark.setColor(group, QPalette::Base, QColor(0x23, 0x26, 0x29));
        dark.setColor(group, QPalette::Text, QColor(0xef, 0xf0, 0xf1));
        dark.setColor(group, QPalette::Button, QColor(0x31, 0x36, 0x3b));
        dark.setColor(group, QPalette::ButtonText, QColor(0xef, 0xf0, 0xf1));
    }
    dark.setColor(QPalette::Disabled, QPalette::Base, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x5a, 0x5e, 0x62));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x5a, 0x5e, 0x62));
    return dark;
}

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
        QApplication::setFont(m_font);
        QApplication::setPalette(m_palette);
    }

    // All 51 lines of the report lie inside the box's viewport, the total last, in the
    // platform's font family at no more than the platform's size; with the application's font
    // set larger before the window opens or while it is open.
    void wholeReportIsShown_data()
    {
        QTest::addColumn<qreal>("points"); // the application's font; 0: the platform's
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("the platform's font") << 0.0 << false;
        QTest::newRow("14 pt") << 14.0 << false;
        QTest::newRow("20 pt") << 20.0 << false;
        QTest::newRow("14 pt, set while open") << 14.0 << true;
    }
    void wholeReportIsShown()
    {
        QFETCH(qreal, points);
        QFETCH(bool, whileOpen);
        QFont large = QApplication::font();
        if (points > 0)
            large.setPointSizeF(points);
        if (!whileOpen)
            QApplication::setFont(large);
        newForm();
        if (whileOpen)
            QApplication::setFont(large);
        constexpr int kSpins = 37;
        for (int spin = 0; spin < kSpins; ++spin)
            m_form->SpinTick();
        ReportBox *box = m_form->reportBox();
        QTRY_VERIFY_WITH_TIMEOUT(
            box->toPlainText().endsWith(QStringLiteral("Total Games: %1").arg(kSpins)),
            kPatienceMs);
        QCOMPARE(box->document()->blockCount(), 51);

        const QFont platform = QApplication::font(box);
        QCOMPARE(box->font().family(), platform.family());
        QVERIFY(box->font().pointSizeF() <= platform.pointSizeF());
        const QTextBlock last = box->document()->lastBlock();
        QCOMPARE(last.text(), QStringLiteral("Total Games: %1").arg(kSpins));
        QTextCursor end(last);
        end.movePosition(QTextCursor::EndOfBlock);
        const QRect line = box->cursorRect(end);
        QVERIFY2(line.top() >= 0 && line.bottom() < box->viewport()->height(),
                 qPrintable(QStringLiteral("line %1-%2, viewport %3")
                                .arg(line.top())
                                .arg(line.bottom())
                                .arg(box->viewport()->height())));
        // Its ink is on the screen: the row holds pixels of the text's colour.
        const QImage shown = box->viewport()->grab().toImage();
        const qreal scale = shown.devicePixelRatio();
        const QRgb base = box->palette().color(QPalette::Base).rgb();
        int ink = 0;
        for (int y = int(line.top() * scale); y < int((line.bottom() + 1) * scale); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                ink += contrast(shown.pixel(x, y), base) > 3 ? 1 : 0;
        }
        QVERIFY2(ink > 20, qPrintable(QString::number(ink)));

        QAccessibleInterface *report = QAccessible::queryAccessibleInterface(box);
        const QString read = report->text(QAccessible::Value);
        QVERIFY(read.endsWith(QStringLiteral("\n\nTotal Games: %1").arg(kSpins)));
    }

    // The disabled last-number box draws its number at a contrast of at least 4.5:1 with its
    // background, and stays disabled: not focusable, not editable, disabled to a screen reader.
    void lastNumberIsLegible_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light palette") << false;
        QTest::newRow("dark palette") << true;
    }
    void lastNumberIsLegible()
    {
        QFETCH(bool, dark);
        if (dark)
            QApplication::setPalette(darkPalette());
        newForm({36});
        m_form->SpinTick();
        auto *box = static_cast<QLineEdit *>(m_form->widget(Text1));
        QCOMPARE(box->text(), QStringLiteral("36"));
        QVERIFY(!box->isEnabled());
        box->setFocus();
        QVERIFY(!box->hasFocus());
        QVERIFY(QAccessible::queryAccessibleInterface(box)->state().disabled);

        const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect inside = QRect(QPoint(0, 0), shown.size()).adjusted(4, 4, -4, -4);
        // The background is the colour of most of the inside; the text, the pixel that stands
        // out most against it.
        QHash<QRgb, int> counts;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                ++counts[shown.pixel(x, y)];
        }
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(background))
                background = it.key();
        }
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, contrast(it.key(), background));
        QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1:1 on #%2")
                                             .arg(best, 0, 'f', 2)
                                             .arg(background & 0xffffff, 6, 16, QChar(u'0'))));
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
