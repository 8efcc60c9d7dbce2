// The report box in the window: its text as the ticks write it, CR LF breaks and all, the
// display following it, and what the user types into it.
#include "simulation/board.h"
#include "simulation/report.h"
#include "ui/report_box.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <string>

using namespace velorand;
using namespace velorand::testing;

class ReportTextTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() { newForm(); }
    void cleanup() { m_form.reset(); }

    void reportKeepsItsBreaksAndShowsFiftyOneLines()
    {
        // At zero: 37 number lines, 12 categories, an empty line and the total, CR LF between
        // them and none after the last.
        std::string expected;
        for (int n = 0; n <= 36; ++n)
            expected += std::to_string(n) + ": 0\r\n";
        for (const char *title :
             {"Red", "Black", "Even", "Odd", "1-18", "19-36", "1st Dozen", "2nd Dozen", "3rd Dozen",
              "1st Column", "2nd Column", "3rd Column"})
            expected += std::string(title) + ": 0\r\n";
        expected += "\r\nTotal Games: 0";
        ComposeReport(*m_form);
        QCOMPARE(m_form->text(Text2), expected);
        QCOMPARE(m_form->text(Text2).size(), 406u);

        m_form->SpinTick();
        const std::string report = m_form->text(Text2);
        QCOMPARE(std::count(report.begin(), report.end(), '\r'), 50);
        QCOMPARE(reportLines(m_form->reportBox()->text()).value(17), QStringLiteral("17: 1"));

        m_form->reportBox()->syncDocument();
        QCOMPARE(m_form->reportBox()->document()->blockCount(), 51);
        QCOMPARE(m_form->reportBox()->toPlainText().count('\n'), 50);
    }

    // The report's display is its text's lines as of each frame, whatever the number of writes
    // in between: after a spin, after a write to the box alone (nothing else on the window
    // changed, so the box asks for the frame itself), through a run, after Reset and the spin
    // after it.
    void reportDisplayFollowsItsText_data()
    {
        QTest::addColumn<QStringList>("steps"); // "spin N", "write", "reset"
        QTest::newRow("one spin") << QStringList{"spin 1"};
        QTest::newRow("a write alone") << QStringList{"write"};
        QTest::newRow("a run, Reset, a spin")
            << QStringList{"spin 200", "spin 200", "spin 200", "reset", "spin 1"};
    }
    void reportDisplayFollowsItsText()
    {
        QFETCH(QStringList, steps);
        ReportBox *box = m_form->reportBox();
        int spins = 0;
        for (const QString &step : steps) {
            if (step.startsWith("spin ")) {
                for (int i = step.sliced(5).toInt(); i > 0; --i, ++spins)
                    m_form->SpinTick();
            } else if (step == "write") {
                m_form->setText(Text2, "a\r\nb");
            } else {
                click(Command3);
                spins = 0;
            }
            const QString shown = QString(box->text()).replace("\r\n", "\n");
            QTRY_COMPARE_WITH_TIMEOUT(box->toPlainText(), shown, kPatienceMs);
            QCOMPARE(box->display(), ReportBox::Display::Document);
            if (spins > 0)
                QVERIFY(shown.endsWith(QStringLiteral("\n\nTotal Games: %1").arg(spins)));
        }
    }

    void typingIntoTheReportIsItsTextUntilTheNextTick()
    {
        m_form->SpinTick();
        m_form->reportBox()->syncDocument();
        m_form->reportBox()->setFocus();
        m_form->reportBox()->selectAll();
        QTest::keyClicks(m_form->reportBox(), "my notes");
        QCOMPARE(m_form->text(Text2), "my notes");
        m_form->SpinTick();
        QVERIFY(m_form->text(Text2).starts_with("0: 1\r\n"));
    }

    // Every break in the box's text is CR LF, also one typed with Enter; a copy to the
    // clipboard is the platform's plain text.
    void lineBreaksTypedIntoTheReportAreCrLf()
    {
        ReportBox *box = m_form->reportBox();
        box->setFocus();
        QTest::keyClicks(box, "ab");
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, "cd");
        QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(box, "e");
        QCOMPARE(m_form->text(Text2), "ab\r\ncd\r\ne");
        QCOMPARE(box->document()->blockCount(), 2); // Shift+Enter breaks the line, not the block
        box->selectAll();
        box->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab\ncd\ne"));

        // The program's own text keeps its breaks through an edit of the display.
        m_form->SpinTick();
        box->syncDocument();
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, "!");
        const std::string text = m_form->text(Text2);
        QCOMPARE(std::count(text.begin(), text.end(), '\n'), 50);
        QCOMPARE(std::count(text.begin(), text.end(), '\r'), 50);
        QVERIFY(text.ends_with("\r\n\r\nTotal Games: 1!"));
    }
};

QTEST_MAIN(ReportTextTest)
#include "report_text_test.moc"
