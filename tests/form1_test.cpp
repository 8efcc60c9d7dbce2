#include "simulation/board.h"
#include "simulation/report.h"
#include "simulation_fixtures.h"
#include "ui/form1.h"
#include "ui/frame_pacer.h"
#include "ui/report_box.h"
#include "ui/tick_source.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace velorand;
using velorand::testing::ScriptedRandom;

Q_DECLARE_METATYPE(QRect)

namespace {

// The enabled flags the run-state rows leave, in the order Timer1, Start, Stop, Reset, Quit,
// games box.
using Flags = std::array<bool, 6>;

Flags flagsOf(const Form1 &form)
{
    return {form.isEnabled(Timer1),   form.isEnabled(Command1), form.isEnabled(Command2),
            form.isEnabled(Command3), form.isEnabled(Command4), form.isEnabled(Text3)};
}

constexpr Flags kStartup{false, true, false, true, true, true};
constexpr Flags kRunning{true, false, true, false, false, false};
constexpr Flags kFinished{false, false, false, true, true, true};
constexpr Flags kAfterReset{false, true, false, false, true, true};

QStringList lines(const QString &report)
{
    return report.split(QStringLiteral("\r\n"));
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(int *paints)
        : m_paints(paints)
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_paints;
        return false;
    }

private:
    int *m_paints;
};

} // namespace

class Form1Test : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Form1> m_form;

    QWidget *child(const QString &name) const { return m_form->findChild<QWidget *>(name); }

    void click(ControlId button) { QTest::mouseClick(m_form->widget(button), Qt::LeftButton); }

    // A window whose wheel plays the given pockets over and over.
    void newForm(const std::vector<int> &pockets)
    {
        m_form = std::make_unique<Form1>(
            std::make_unique<ScriptedRandom>(ScriptedRandom::pockets(pockets)));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

private slots:
    void init() { newForm({17, 0, 36, 5, 31}); }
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
        QTest::newRow("Label6(11)") << "Label6(11)"
                                    << "1st Dozen";
        QTest::newRow("Label6(6)") << "Label6(6)"
                                   << "2nd Column";
        QTest::newRow("Label8") << "Label8"
                                << "Number of Games to be played";
        QTest::newRow("Command2") << "Command2"
                                  << "Stop";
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
    }

    void startupFlagsAndFocus()
    {
        QCOMPARE(flagsOf(*m_form), kStartup);
        QVERIFY(!m_form->isEnabled(Text1));
        QVERIFY(m_form->isEnabled(Text2));
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QCOMPARE(QApplication::focusWidget(), m_form->widget(Command1));

        // Tab walks Start, Stop (skipped while disabled), Reset, Quit, the report, the games box.
        const QStringList expected = {"Command3", "Command4", "Text2", "Text3", "Command1"};
        for (const QString &name : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
        for (QLabel *label : m_form->findChildren<QLabel *>())
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("tile 0") << "Label1(0)" << QRect(120, 0, 81, 33);
        QTest::newRow("count 0") << "Label2(0)" << QRect(120, 32, 81, 33);
        QTest::newRow("tile 1") << "Label1(1)" << QRect(32, 64, 81, 33);
        QTest::newRow("tile 2") << "Label1(2)" << QRect(120, 64, 81, 33);
        QTest::newRow("tile 3") << "Label1(3)" << QRect(208, 64, 81, 33);
        QTest::newRow("tile 34") << "Label1(34)" << QRect(32, 768, 81, 33);
        QTest::newRow("tile 35") << "Label1(35)" << QRect(120, 768, 81, 33);
        QTest::newRow("tile 36") << "Label1(36)" << QRect(208, 768, 81, 33);
        QTest::newRow("count 36") << "Label2(36)" << QRect(208, 800, 81, 33);
        QTest::newRow("Red title") << "Label6(0)" << QRect(400, 184, 89, 33);
        QTest::newRow("Red counter") << "Label7(0)" << QRect(400, 224, 89, 33);
        QTest::newRow("1st Dozen title") << "Label6(11)" << QRect(336, 432, 97, 33);
        QTest::newRow("1st Dozen counter") << "Label7(6)" << QRect(336, 472, 97, 33);
        QTest::newRow("2nd Column title") << "Label6(6)" << QRect(440, 520, 97, 33);
        QTest::newRow("2nd Column counter") << "Label7(10)" << QRect(440, 560, 97, 33);
        QTest::newRow("3rd Column counter") << "Label7(11)" << QRect(544, 560, 97, 33);
        QTest::newRow("Number") << "Label3" << QRect(440, 8, 89, 25);
        QTest::newRow("Text1") << "Text1" << QRect(440, 32, 89, 33);
        QTest::newRow("Start") << "Command1" << QRect(344, 608, 145, 57);
        QTest::newRow("Quit") << "Command4" << QRect(488, 664, 145, 57);
        QTest::newRow("Text3") << "Text3" << QRect(344, 776, 289, 33);
        QTest::newRow("Text2") << "Text2" << QRect(688, 72, 257, 769);
    }
    void geometry()
    {
        QFETCH(QString, control);
        QFETCH(QRect, rect);
        QCOMPARE(child(control)->geometry(), rect);
        QVERIFY(QRect(QPoint(0, 0), m_form->size()).contains(rect));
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
            const Rgb expected =
                n == 0 ? kGreenColor
                : QList<int>({1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36})
                        .contains(n)
                    ? kRedColor
                    : kBlackColor;
            QCOMPARE(m_form->backColor(Label1(n)), expected);

            auto *count = static_cast<QLabel *>(m_form->widget(Label2(n)));
            QVERIFY(count->autoFillBackground());
            QCOMPARE(count->palette().color(QPalette::Window),
                     QApplication::palette().color(QPalette::Window));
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

    void runStatesFollowTheButtons()
    {
        m_form->setText(Text3, "5");
        click(Command1);
        QCOMPARE(flagsOf(*m_form), kRunning);
        click(Command2);
        const int stoppedAt = std::stoi(m_form->text(Label5));
        QCOMPARE(flagsOf(*m_form), kStartup);
        QTest::qWait(20);
        QCOMPARE(std::stoi(m_form->text(Label5)), stoppedAt); // no tick after Stop
        QVERIFY(stoppedAt < 5);

        click(Command1);
        QTRY_COMPARE_WITH_TIMEOUT(flagsOf(*m_form), kFinished, 5000);
        QCOMPARE(m_form->text(Label5), "5");

        click(Command3);
        QCOMPARE(flagsOf(*m_form), kAfterReset);
        QCOMPARE(m_form->text(Label5), "0");
        QCOMPARE(m_form->text(Text1), "");
        QCOMPARE(m_form->text(Text2), "");
    }

    void resetAtStartup()
    {
        click(Command3);
        QCOMPARE(flagsOf(*m_form), kAfterReset);
        for (int k = 0; k < kCategoryCount; ++k)
            QCOMPARE(m_form->text(Label7(k)), "0");
        click(Command1);
        QCOMPARE(flagsOf(*m_form), kRunning);
        click(Command2);
    }

    void fullRunOfAThousandGames()
    {
        newForm({});
        m_form = std::make_unique<Form1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        click(Command1);
        QTRY_COMPARE_WITH_TIMEOUT(m_form->isEnabled(Timer1), false, 10000);
        QCOMPARE(m_form->text(Label5), "1000");
        QCOMPARE(flagsOf(*m_form), kFinished);
        const QString report = m_form->reportBox()->text();
        QVERIFY(report.endsWith(QStringLiteral("\r\nTotal Games: 1000")));
        long long sum = 0;
        for (int n = 0; n < kNumberCount; ++n)
            sum += std::stoll(m_form->text(Label2(n)));
        QCOMPARE(sum, 1000);
    }

    void reportKeepsItsBreaksAndShowsFiftyOneLines()
    {
        // At zero the window's report is byte for byte the in-memory one.
        MemoryControls memory;
        ComposeReport(memory);
        ComposeReport(*m_form);
        QCOMPARE(m_form->text(Text2), memory.text(Text2));
        QCOMPARE(m_form->text(Text2).size(), 406u);

        m_form->SpinTick();
        const std::string report = m_form->text(Text2);
        QCOMPARE(std::count(report.begin(), report.end(), '\r'), 50);
        QCOMPARE(lines(m_form->reportBox()->text()).value(17), QStringLiteral("17: 1"));

        m_form->reportBox()->refreshDisplay();
        QCOMPARE(m_form->reportBox()->document()->blockCount(), 51);
        QCOMPARE(m_form->reportBox()->toPlainText().count('\n'), 50);
    }

    void reportDisplayCatchesUp()
    {
        m_form->SpinTick();
        const QString shown = QString(m_form->reportBox()->text()).replace("\r\n", "\n");
        QTRY_COMPARE_WITH_TIMEOUT(m_form->reportBox()->toPlainText(), shown, 1000);
    }

    void typingIntoTheReportIsItsTextUntilTheNextTick()
    {
        m_form->SpinTick();
        m_form->reportBox()->refreshDisplay();
        m_form->reportBox()->setFocus();
        m_form->reportBox()->selectAll();
        QTest::keyClicks(m_form->reportBox(), "my notes");
        QCOMPARE(m_form->text(Text2), "my notes");
        m_form->SpinTick();
        QVERIFY(m_form->text(Text2).starts_with("0: 1\r\n"));
    }

    void resetLeavesTheDozensUntilTheNextSpin()
    {
        for (int i = 0; i < 5; ++i)
            m_form->SpinTick(); // 17, 0, 36, 5, 31
        const std::vector<std::string> dozens = {"1", "1", "2", "1", "2", "1"};
        for (int k = 6; k < 12; ++k)
            QCOMPARE(m_form->text(Label7(k)), dozens[k - 6]);
        click(Command3);
        for (int k = 6; k < 12; ++k)
            QCOMPARE(m_form->text(Label7(k)), dozens[k - 6]);
        m_form->SpinTick(); // 17
        const std::vector<std::string> after = {"0", "1", "0", "0", "1", "0"};
        for (int k = 6; k < 12; ++k)
            QCOMPARE(m_form->text(Label7(k)), after[k - 6]);
        // The report of that spin still showed the old sums.
        QCOMPARE(lines(m_form->reportBox()->text()).value(43), QStringLiteral("1st Dozen: 1"));
    }

    void windowIsCentredAtLoad()
    {
        // (screen - window) / 2, halved as a fraction and unclamped: on the 800 x 600 offscreen
        // screen the 977 x 873 window goes to (-88.5, -136.5), rounded to (-89, -137).
        const QSize screen = m_form->screen()->size();
        const QPointF centred((screen.width() - m_form->width()) / 2.0,
                              (screen.height() - m_form->height()) / 2.0);
        QCOMPARE(m_form->frameGeometry().topLeft(), centred.toPoint());
    }

    void repaintsArePacedAndNoneIsLost()
    {
        // A widget changed on every event-loop pass repaints at the pacer's rate, not at the
        // loop's, and its last change is still painted after the changes stop.
        QWidget widget;
        widget.resize(100, 100);
        FramePacer pacer(&widget, 20);
        int paints = 0;
        PaintCounter counter(&paints);
        widget.installEventFilter(&counter);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        QElapsedTimer clock;
        clock.start();
        paints = 0;
        int changes = 0;
        while (clock.elapsed() < 500) {
            widget.update();
            ++changes;
            QCoreApplication::processEvents();
        }
        QVERIFY2(changes > 100, "the loop should change the widget far more often than 20 Hz");
        QVERIFY2(paints <= 12, qPrintable(QString::number(paints)));
        QVERIFY(paints >= 3);

        paints = 0;
        widget.update();
        QTRY_COMPARE_WITH_TIMEOUT(paints, 1, 1000);
    }

    void tickSourceIsOneMillisecond()
    {
        TickSource source;
        QSignalSpy ticks(&source, &TickSource::timeout);
        source.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 20, 2000);
        source.setEnabled(false);
        const auto seen = ticks.count();
        QTest::qWait(10);
        QCOMPARE(ticks.count(), seen);
#ifdef Q_OS_LINUX
        QVERIFY(source.isTimerFd());
#endif
    }

    void accessibility()
    {
        QAccessible::setActive(true);
        m_form->SpinTick();
        auto *count = QAccessible::queryAccessibleInterface(m_form->widget(Label2(17)));
        QCOMPARE(count->text(QAccessible::Name), QStringLiteral("1"));
        QCOMPARE(count->text(QAccessible::Description), QStringLiteral("Count of 17"));
        auto *red = QAccessible::queryAccessibleInterface(m_form->widget(Label7(0)));
        QCOMPARE(red->text(QAccessible::Description), QStringLiteral("Red"));
        auto *start = QAccessible::queryAccessibleInterface(m_form->widget(Command1));
        QCOMPARE(start->text(QAccessible::Name), QStringLiteral("Start"));

        auto *games = QAccessible::queryAccessibleInterface(m_form->widget(Text3));
        QCOMPARE(games->text(QAccessible::Name), QStringLiteral("Number of Games to be played"));
        QVERIFY(games->editableTextInterface());
        games->editableTextInterface()->replaceText(0, 4, QStringLiteral("250"));
        QCOMPARE(m_form->text(Text3), "250");

        m_form->reportBox()->refreshDisplay();
        auto *report = QAccessible::queryAccessibleInterface(m_form->widget(Text2));
        QCOMPARE(report->text(QAccessible::Name), QStringLiteral("Statistics"));
        QVERIFY(report->textInterface());
        QVERIFY(report->textInterface()->text(0, 20).startsWith(QStringLiteral("0: 0\n1: 0")));
        QAccessible::setActive(false);
    }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
