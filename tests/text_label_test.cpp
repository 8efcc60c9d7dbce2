// The window's labels paint exactly what a stock QLabel paints, pixel for pixel, for numbers,
// captions and anything else, before and after their text or font changes; and the digit glyphs
// a number is laid out from are the text engine's own. Run at 1x and at 2x (QT_SCALE_FACTOR).
#include "ui/digit_glyphs.h"
#include "ui/text_label.h"
#include "ui/window_layout.h"

#include <QApplication>
#include <QGlyphRun>
#include <QPixmap>
#include <QTest>
#include <QTextLayout>
#include <memory>

using namespace velorand;

namespace {

// A stock label and a TextLabel side by side, set up as the window sets up its labels.
struct LabelPair {
    QWidget parent;
    QLabel stock{&parent};
    TextLabel label{&parent};

    LabelPair(qreal points, bool opaque, QSize size = {89, 33})
    {
        QPalette green = parent.palette();
        green.setColor(QPalette::Window, QColor(0, 128, 0));
        parent.setPalette(green);
        parent.setAutoFillBackground(true);
        for (QLabel *each : {&stock, static_cast<QLabel *>(&label)}) {
            each->setTextFormat(Qt::PlainText);
            each->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            each->resize(size);
            each->setFont(layout::controlFont(points));
            QPalette palette = each->palette();
            palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
            if (opaque)
                palette.setColor(QPalette::Window, QColor(255, 0, 0));
            each->setPalette(palette);
            each->setAutoFillBackground(opaque);
        }
    }

    void setText(const QString &text)
    {
        stock.setText(text);
        label.setText(text);
    }
    bool samePixels() { return stock.grab().toImage() == label.grab().toImage(); }
};

QList<QGlyphRun> shapedRuns(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(0x01000000);
    layout.endLayout();
    return layout.glyphRuns();
}

} // namespace

class TextLabelTest : public QObject {
    Q_OBJECT

private slots:
    void paintsAsQLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("opaque");
        // Numbers with the kerned pair "11" and every digit, captions with kerned letters, and
        // texts the label leaves to QLabel: breaks, a tab, '&', accents, right to left, empty.
        const QStringList texts = {"0",           "7",     "11",   "111",  "1011",
                                   "1234567890",  "99999", "19",   "Red",  "1st Dozen",
                                   "Total Games", "To AV", "0: 5", "a\nb", "a\tb",
                                   "&Number",     "Zéro",  "שלום", "",     "12345678901234"};
        for (const qreal points : {9.75, 12.0, 13.5}) {
            for (const QString &text : texts) {
                for (const bool opaque : {false, true}) {
                    QTest::addRow("%s %.2f %s", qPrintable(text), points,
                                  opaque ? "opaque" : "transparent")
                        << text << points << opaque;
                }
            }
        }
    }
    void paintsAsQLabel()
    {
        QFETCH(QString, text);
        QFETCH(qreal, points);
        QFETCH(bool, opaque);
        LabelPair pair(points, opaque);
        pair.setText(text);
        QVERIFY(pair.samePixels());
    }

    // One label through a count's life and a change of font: no stale layout or glyphs.
    void followsItsTextAndFont()
    {
        LabelPair pair(9.75, true);
        for (const QString &text : QStringList{"0", "1", "10", "11", "12", "Red", "111", "112"}) {
            pair.setText(text);
            QVERIFY2(pair.samePixels(), qPrintable(text));
        }
        for (QLabel *each : {&pair.stock, static_cast<QLabel *>(&pair.label)})
            each->setFont(layout::controlFont(13.5));
        QVERIFY(pair.samePixels());
        for (const QString &text : QStringList{"Red", "1911"}) {
            pair.setText(text);
            QVERIFY2(pair.samePixels(), qPrintable(text));
        }
    }

    // A number's glyphs and positions are what the text engine shapes for it, in each of the
    // window's fonts, which the digit glyphs cover.
    void digitGlyphsAreTheTextEngines_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::newRow("small") << 9.75;
        QTest::newRow("medium") << 12.0;
        QTest::newRow("large") << 13.5;
    }
    void digitGlyphsAreTheTextEngines()
    {
        QFETCH(qreal, points);
        QWidget device;
        const QFont font(layout::controlFont(points), &device);
        const std::shared_ptr<const DigitGlyphs> digits = DigitGlyphs::of(font, &device);
        QVERIFY(digits->isValid());
        QCOMPARE(DigitGlyphs::of(font, &device), digits);
        for (const QString &number :
             QStringList{"0", "11", "111", "1011", "2011", "9876543210", "1211"}) {
            const QList<QGlyphRun> shaped = shapedRuns(number, font);
            QCOMPARE(shaped.size(), 1);
            const QGlyphRun run = digits->number(number, QPointF(0, digits->baseline())).glyphs;
            QCOMPARE(run.glyphIndexes(), shaped[0].glyphIndexes());
            QCOMPARE(run.positions(), shaped[0].positions());
            QCOMPARE(run.rawFont(), shaped[0].rawFont());
        }
    }
};

QTEST_MAIN(TextLabelTest)
#include "text_label_test.moc"
