// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// The window as it starts: every control's text, place, colours and font, the board and the
// category grid as a whole, the icon, and texts that round-trip through every kind of control.
#include "simulation/board.h"
#include "simulation/memory_controls.h"
#include "ui/application_identity.h"
#include "ui/report_box.h"
#include "window_fixture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

using namespace velorand;
using namespace velorand::testing;

Q_DECLARE_METATYPE(QRect)

namespace {

// The tiles' colours as the board is designed: 18 red numbers, 0 green, the rest black.
Rgb designedColor(int n)
{
    static const QList<int> red = {1,  3,  5,  7,  9,  12, 14, 16, 18,
                                   19, 21, 23, 25, 27, 30, 32, 34, 36};
    if (n == 0)
        return {0, 128, 0};
    return red.contains(n) ? Rgb{255, 0, 0} : Rgb{0, 0, 0};
}

ControlId controlNamed(const QString &name)
{
    for (ControlId id : allControls()) {
        if (QString::fromStdString(controlName(id)) == name)
            return id;
    }
    return Timer1;
}

} // namespace

class LayoutTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() { newForm(); }
    void cleanup() { m_form.reset(); }

    void startupTexts_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        for (int n = 0; n < kNumberCount; ++n) {
            const QString name = QStringLiteral("Label2(%1)").arg(n);
            QTest::newRow(qPrintable(name)) << name << "0";
        }
        for (int k = 0; k < kCategoryCount; ++k) {
            const QString name = QStringLiteral("Label7(%1)").arg(k);
            QTest::newRow(qPrintable(name)) << name << "0";
        }
        QTest::newRow("Label5") << "Label5"
                                << "0";
        QTest::newRow("Text1") << "Text1"
                               << "";
        QTest::newRow("Text2") << "Text2"
                               << "";
        QTest::newRow("Text3") << "Text3"
                               << "1000";
        QTest::newRow("Label1(0)") << "Label1(0)"
                                   << "0";
        QTest::newRow("Label1(36)") << "Label1(36)"
                                    << "36";
        // The titles by their own index, which differs from the category's for the dozens and
        // the columns.
        const QStringList titles = {"Red",        "Black",     "Even",       "Odd",
                                    "1-18",       "19-36",     "2nd Column", "1st Column",
                                    "3rd Column", "3rd Dozen", "2nd Dozen",  "1st Dozen"};
        for (int i = 0; i < titles.size(); ++i) {
            const QString name = QStringLiteral("Label6(%1)").arg(i);
            QTest::newRow(qPrintable(name)) << name << titles[i];
        }
        const std::pair<const char *, const char *> singles[] = {
            {"Label3", "Number"},
            {"Label4", "Total Games"},
            {"Label8", "Number of Games to be played"},
            {"Command1", "Start"},
            {"Command2", "Stop"},
            {"Command3", "Reset"},
            {"Command4", "Quit"},
        };
        for (const auto &[name, text] : singles)
            QTest::newRow(name) << name << text;
    }

    void startupTexts()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QWidget *widget = child(control);
        QVERIFY2(widget, qPrintable(control));
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(label->text(), text);
        else if (auto *box = qobject_cast<QLineEdit *>(widget))
            QCOMPARE(box->text(), text);
        else if (auto *button = qobject_cast<QPushButton *>(widget))
            QCOMPARE(button->text(), text);
        else
            QCOMPARE(qobject_cast<ReportBox *>(widget)->text(), text);
        // The in-memory controls start with the same texts.
        const MemoryControls memory;
        QCOMPARE(QString::fromStdString(memory.text(controlNamed(control))), text);
    }

    // Every control's place in twips (15 to a pixel), its text's alignment and its accessible
    // description, as the design's tables give them: a row per control.
    void controls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("alignment"); // 0: not a control with a text alignment
        QTest::addColumn<QString>("description");
        const auto twips = [](int left, int top, int width, int height) {
            return QRect(left / 15, top / 15, width / 15, height / 15);
        };
        const int centred = Qt::AlignHCenter | Qt::AlignTop;
        const QList<int> red = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
        for (int n = 0; n <= 36; ++n) {
            const int left = n == 0 ? 1800 : 480 + 1320 * ((n - 1) % 3);
            const int top = n == 0 ? 0 : 960 + 960 * ((n - 1) / 3);
            const QString colour = n == 0 ? "Green" : red.contains(n) ? "Red" : "Black";
            QTest::addRow("tile %d", n)
                << QString("Label1(%1)").arg(n) << twips(left, top, 1215, 495) << centred
                << colour + " number";
            QTest::addRow("count %d", n)
                << QString("Label2(%1)").arg(n) << twips(left, top + 480, 1215, 495) << centred
                << QString("Count of %1").arg(n);
        }
        struct Cell {
            const char *title;
            int titleIndex;
            int left;
            int top;
            int width;
        };
        const Cell cells[] = {
            {"Red", 0, 6000, 2760, 1335},        {"Black", 1, 7200, 2760, 1335},
            {"Even", 2, 6000, 3960, 1335},       {"Odd", 3, 7200, 3960, 1335},
            {"1-18", 4, 6000, 5400, 1335},       {"19-36", 5, 7200, 5400, 1335},
            {"1st Dozen", 11, 5040, 6480, 1455}, {"2nd Dozen", 10, 6600, 6480, 1455},
            {"3rd Dozen", 9, 8160, 6480, 1455},  {"1st Column", 7, 5040, 7800, 1455},
            {"2nd Column", 6, 6600, 7800, 1455}, {"3rd Column", 8, 8160, 7800, 1455},
        };
        for (int k = 0; k < 12; ++k) {
            const Cell &cell = cells[k];
            QTest::addRow("%s title", cell.title)
                << QString("Label6(%1)").arg(cell.titleIndex)
                << twips(cell.left, cell.top, cell.width, 495) << centred << "Category";
            QTest::addRow("%s counter", cell.title)
                << QString("Label7(%1)").arg(k) << twips(cell.left, cell.top + 600, cell.width, 495)
                << centred << cell.title;
        }
        const int boxCentred = int(Qt::AlignHCenter);
        QTest::newRow("Number") << "Label3" << twips(6600, 120, 1335, 375) << centred << "";
        QTest::newRow("Text1") << "Text1" << twips(6600, 480, 1335, 495) << boxCentred
                               << "Last number";
        QTest::newRow("Total Games") << "Label4" << twips(6600, 1440, 1335, 495) << centred << "";
        QTest::newRow("total") << "Label5" << twips(6600, 2040, 1335, 495) << centred
                               << "Total Games";
        QTest::newRow("Start") << "Command1" << twips(5160, 9120, 2175, 855) << 0 << "";
        QTest::newRow("Stop") << "Command2" << twips(7320, 9120, 2175, 855) << 0 << "";
        QTest::newRow("Reset") << "Command3" << twips(5160, 9960, 2175, 855) << 0 << "";
        QTest::newRow("Quit") << "Command4" << twips(7320, 9960, 2175, 855) << 0 << "";
        QTest::newRow("games caption")
            << "Label8" << twips(5160, 10920, 4335, 495) << centred << "";
        // Named by its caption, which is all a description would repeat.
        QTest::newRow("Text3") << "Text3" << twips(5160, 11640, 4335, 495) << boxCentred << "";
        QTest::newRow("Text2") << "Text2" << twips(10320, 1080, 3855, 11535) << 0
                               << "A line for each number's count, each outside bet and the total";
    }
    void controls()
    {
        QFETCH(QString, control);
        QFETCH(QRect, rect);
        QFETCH(int, alignment);
        QFETCH(QString, description);
        QWidget *widget = child(control);
        QVERIFY2(widget, qPrintable(control));
        QCOMPARE(widget->geometry(), rect);
        QVERIFY(QRect(QPoint(0, 0), m_form->size()).contains(rect));
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(int(label->alignment()), alignment);
        else if (auto *box = qobject_cast<QLineEdit *>(widget))
            QCOMPARE(int(box->alignment()), alignment);
        QCOMPARE(widget->accessibleDescription(), description);
    }

    // The board as a whole: rows of three from 1-2-3 down to 34-35-36, 0 centred above them,
    // every count directly below its own tile.
    void boardReadsInRowsOfThree()
    {
        const auto rect = [this](ControlId id) { return m_form->widget(id)->geometry(); };
        QCOMPARE(rect(Label1(0)).left(), rect(Label1(2)).left());
        QVERIFY(rect(Label1(0)).bottom() < rect(Label1(1)).top());
        for (int n = 0; n < kNumberCount; ++n) {
            const QRect tile = rect(Label1(n));
            const QRect count = rect(Label2(n));
            QCOMPARE(tile.size(), QSize(81, 33));
            QCOMPARE(count.size(), tile.size());
            QCOMPARE(count.topLeft(), tile.topLeft() + QPoint(0, 32));
            if (n == 0)
                continue;
            if (n % 3 != 0) // the next number stands to the right in the same row
                QCOMPARE(rect(Label1(n + 1)).topLeft(), tile.topLeft() + QPoint(88, 0));
            if (n + 3 < kNumberCount) // and three on, directly below, clear of this count
                QCOMPARE(rect(Label1(n + 3)).topLeft(), tile.topLeft() + QPoint(0, 64));
        }
    }

    // Every counter directly under the title of its own category, the titles in reading order,
    // and no two cells of different rows overlapping.
    void categoryGridReadsInOrder()
    {
        const QStringList names = {"Red",       "Black",      "Even",       "Odd",
                                   "1-18",      "19-36",      "1st Dozen",  "2nd Dozen",
                                   "3rd Dozen", "1st Column", "2nd Column", "3rd Column"};
        QList<QLabel *> titles;
        QList<QWidget *> cells;
        for (int i = 0; i < kCategoryCount; ++i) {
            titles.append(static_cast<QLabel *>(m_form->widget(Label6(i))));
            cells << m_form->widget(Label6(i)) << m_form->widget(Label7(i));
        }
        std::sort(titles.begin(), titles.end(), [](QLabel *a, QLabel *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QStringList reading;
        for (QLabel *title : titles)
            reading << title->text();
        QCOMPARE(reading, names);

        for (int k = 0; k < kCategoryCount; ++k) {
            const QRect counter = m_form->widget(Label7(k))->geometry();
            const QLabel *title = titles[k];
            QCOMPARE(counter.topLeft(), title->geometry().topLeft() + QPoint(0, 40));
            QCOMPARE(counter.size(), title->size());
            QCOMPARE(counter.width(), k < 6 ? 89 : 97);
        }
        for (QWidget *a : cells) {
            for (QWidget *b : cells) {
                // Side by side in a row they overlap by design; between rows by a pixel at most.
                const QRect both = a->geometry().intersected(b->geometry());
                if (a != b && !both.isEmpty())
                    QVERIFY2(a->y() == b->y() || both.height() <= 1,
                             qPrintable(a->objectName() + " on " + b->objectName()));
            }
        }
    }

    void window()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Velorand"));
        QCOMPARE(m_form->size(), QSize(977, 873));
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        QCOMPARE(m_form->palette().color(QPalette::Window), QColor(0, 128, 0));
        // Until the first show centres it, a window stands at its design position.
        const Form1 hidden;
        QCOMPARE(hidden.pos(), QPoint(9, 96));
    }

    void colours()
    {
        for (int n = 0; n < kNumberCount; ++n) {
            auto *tile = static_cast<QLabel *>(m_form->widget(Label1(n)));
            QVERIFY(tile->autoFillBackground());
            QCOMPARE(tile->palette().color(QPalette::WindowText), QColor(255, 255, 0));
            QCOMPARE(m_form->backColor(Label1(n)), designedColor(n));

            auto *count = static_cast<QLabel *>(m_form->widget(Label2(n)));
            QVERIFY(count->autoFillBackground());
            QCOMPARE(count->palette().color(QPalette::Window),
                     QApplication::palette().color(QPalette::Window));
            QCOMPARE(count->palette().color(QPalette::WindowText),
                     QApplication::palette().color(QPalette::WindowText));
        }
        for (const char *name : {"Label3", "Label5", "Label6(4)", "Label7(9)", "Label8"}) {
            auto *label = m_form->findChild<QLabel *>(name);
            QVERIFY2(!label->autoFillBackground(), name);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(192, 192, 0));
        }
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<qreal>("points");
        QTest::newRow("tile") << "Label1(17)" << 12.0;
        QTest::newRow("count") << "Label2(17)" << 9.75;
        QTest::newRow("Number") << "Label3" << 12.0;
        QTest::newRow("Total Games") << "Label4" << 9.75;
        QTest::newRow("total") << "Label5" << 12.0;
        QTest::newRow("2nd Column") << "Label6(6)" << 12.0;
        QTest::newRow("3rd Dozen") << "Label6(9)" << 12.0;
        QTest::newRow("games caption") << "Label8" << 9.75;
        QTest::newRow("Text1") << "Text1" << 13.5;
        QTest::newRow("Text3") << "Text3" << 12.0;
    }

    void fonts()
    {
        QFETCH(QString, control);
        QFETCH(qreal, points);
        QWidget *widget = child(control);
        QVERIFY(widget->font().bold());
        QCOMPARE(widget->font().pointSizeF(), points);
        const QFontInfo info(widget->font());
        QVERIFY2(info.family() == "MS Sans Serif" || info.family() == "Liberation Sans",
                 qPrintable(info.family()));
        if (auto *label = qobject_cast<QLabel *>(widget))
            QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
    }

    // The program goes by the name its menu entry and icon are installed under, so that a
    // desktop (and Wayland's app_id) finds them; its window's icon is the theme's icon of that
    // name.
    void desktopIdentity()
    {
        setApplicationIdentity();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(VELORAND_INSTALLED_APP_ID));
        QCOMPARE(QString::fromLatin1(kApplicationId), QStringLiteral(VELORAND_INSTALLED_APP_ID));
    }

    // The program's icon, built in: green baize at the edge, the yellow hub in the middle.
    void windowIcon()
    {
        const QImage icon = m_form->windowIcon().pixmap(128, 128).toImage();
        QCOMPARE(icon.size(), QSize(128, 128));
        QCOMPARE(icon.pixelColor(64, 7), QColor(0, 128, 0));
        QCOMPARE(icon.pixelColor(64, 64), QColor(192, 192, 0));
    }

    // The in-memory controls start as the window does: the flags of the start-up row, Text1
    // disabled, the tiles in their colours (the texts are checked with the window's above).
    void inMemoryControlsStartAsTheWindow()
    {
        const MemoryControls memory;
        const Flags flags = {memory.isControlEnabled(Timer1),   memory.isControlEnabled(Command1),
                             memory.isControlEnabled(Command2), memory.isControlEnabled(Command3),
                             memory.isControlEnabled(Command4), memory.isControlEnabled(Text3)};
        QCOMPARE(flags, kStartup);
        QVERIFY(!memory.isControlEnabled(Text1));
        QVERIFY(memory.isControlEnabled(Text2));
        for (int n = 0; n < kNumberCount; ++n)
            QCOMPARE(memory.backColor(Label1(n)), designedColor(n));
    }

    // Texts go in as UTF-8 and come back byte for byte from every kind of control.
    void nonAsciiTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("utf8");
        const QByteArray texts[] = {"\xc2\x80",         "\xc3\xa9",
                                    "caf\xc3\xa9",      "\xe2\x82\xac 5",
                                    "\xf0\x9f\x8e\xb0", "\xe6\x97\xa5\xe6\x9c\xac",
                                    "\xc3\xbf\x7f"};
        for (const char *control :
             {"Label2(3)", "Label7(8)", "Label5", "Text1", "Text2", "Text3", "Command1"}) {
            for (const QByteArray &text : texts)
                QTest::addRow("%s %s", control, text.toHex().constData()) << control << text;
        }
    }

    void nonAsciiTextsRoundTrip()
    {
        QFETCH(QString, control);
        QFETCH(QByteArray, utf8);
        const ControlId id = controlNamed(control);
        m_form->setText(id, utf8.toStdString());
        QCOMPARE(QByteArray::fromStdString(m_form->text(id)), utf8);
    }

    // A control the window does not have is out of range, as in the in-memory controls; so
    // are the timer's text and colour.
    void controlsOutOfRangeThrow()
    {
        const MemoryControls memory;
        for (const ControlId id : {Label1(37), Label2(-1), Label6(12), Label7(12),
                                   ControlId{ControlKind::Command1, 1}}) {
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_form->text(id));
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_form->setText(id, "1"));
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, memory.text(id));
        }
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_form->text(Timer1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_form->setText(Timer1, "1"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_form->backColor(Timer1));
    }

    void windowIsCentredAtLoad()
    {
        // Halved as a fraction and unclamped: on the 800 x 800 offscreen screen the 977 x 873
        // window goes to (-88.5, -36.5), rounded to (-89, -37).
        QCOMPARE(m_form->screen()->size(), QSize(800, 800));
        QCOMPARE(m_form->frameGeometry().topLeft(), QPoint(-89, -37));
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
