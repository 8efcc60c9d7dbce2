// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// The window on a real X server at twice the scale (QT_SCALE_FACTOR=2): the same layout at twice
// the size in device pixels, edges on exact pixel boundaries, fonts at their point sizes. Saves
// the capture as hidpi.png in the working folder for a look.
#include "patience.h"
#include "simulation/controls.h"
#include "ui/form1.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>

using namespace velorand;
using namespace velorand::testing;

class HighDpiTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Form1> m_form;
    QImage m_shot;

    QColor pixel(int x, int y) const { return m_shot.pixelColor(x, y); }

private slots:
    void initTestCase()
    {
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
        m_form = std::make_unique<Form1>();
        m_form->move(0, 0);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get(), kPatienceMs));
        // Captured once the X server shows the painted window: the first tile red, the report
        // box white, both well inside their controls.
        const auto painted = [this] {
            m_shot = m_form->screen()->grabWindow(m_form->winId()).toImage();
            return m_shot.size() == QSize(1954, 1746) && pixel(100, 180) == QColor(255, 0, 0) &&
                   pixel(1600, 1600) == QApplication::palette().color(QPalette::Base);
        };
        QVERIFY(QTest::qWaitFor(painted, kPatienceMs));
        m_shot.save(QStringLiteral("hidpi.png"));
    }

    void windowIsTwiceTheSize()
    {
        QCOMPARE(m_form->devicePixelRatio(), 2.0);
        QCOMPARE(m_form->size(), QSize(977, 873));
        QCOMPARE(m_shot.size(), QSize(1954, 1746));
    }

    void controlsAtTwiceTheirPositions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("device");   // device pixels
        QTest::addColumn<QColor>("inside");  // colour just inside the bottom-left corner
        QTest::addColumn<QColor>("outside"); // colour just left of it
        const QColor green(0, 128, 0);
        QTest::newRow("tile 1") << "Label1(1)" << QRect(64, 128, 162, 66) << QColor(255, 0, 0)
                                << green;
        QTest::newRow("tile 35") << "Label1(35)" << QRect(240, 1536, 162, 66) << QColor(0, 0, 0)
                                 << green;
        QTest::newRow("count 36") << "Label2(36)" << QRect(416, 1600, 162, 66)
                                  << QApplication::palette().color(QPalette::Window) << green;
        QTest::newRow("report") << "Text2" << QRect(1376, 144, 514, 1538)
                                << QApplication::palette().color(QPalette::Base) << green;
    }
    void controlsAtTwiceTheirPositions()
    {
        QFETCH(QString, control);
        QFETCH(QRect, device);
        QFETCH(QColor, inside);
        QFETCH(QColor, outside);
        auto *widget = m_form->findChild<QWidget *>(control);
        const QRect logical = widget->geometry();
        QCOMPARE(QRect(logical.topLeft() * 2, logical.size() * 2), device);
        // Sample a few pixels in from the corner, clear of any frame or text.
        const int y = device.bottom() - 6;
        QCOMPARE(pixel(device.left() + 6, y), inside);
        QCOMPARE(pixel(device.left() - 1, y), outside);
        if (control.startsWith(QStringLiteral("Label1"))) {
            // A tile's edge falls on one device pixel: no blended column.
            QCOMPARE(pixel(device.left(), y), inside);
        }
    }

    void fontsKeepTheirPointSizes()
    {
        auto *tile = m_form->findChild<QLabel *>(QStringLiteral("Label1(1)"));
        auto *count = m_form->findChild<QLabel *>(QStringLiteral("Label2(1)"));
        QCOMPARE(tile->font().pointSizeF(), 12.0);
        QCOMPARE(count->font().pointSizeF(), 9.75);
        // 12 pt is 16 logical pixels at 96 dpi, drawn with 32 device pixels.
        QCOMPARE(QFontInfo(tile->font()).pixelSize(), 16);
    }
};

QTEST_MAIN(HighDpiTest)
#include "hidpi_test.moc"
