// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// The report box in the window: its text as the ticks write it, CR LF breaks and all, the
// display following it, and what the user types into it.
#include "simulation/board.h"
#include "simulation/report.h"
#include "ui/report_box.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <string>

using namespace velorand;
using namespace velorand::testing;

namespace {

qint64 totalOf(const Form1 &form)
{
    return std::stoll(form.text(Label5));
}

} // namespace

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

    // A copy during a run, by Ctrl+C or by the context menu's Copy, is the whole report as it
    // stood at one moment: after Ctrl+A the selection stays the whole text while the run
    // rewrites it, frame after frame, and each copy is the box's text at the moment of the copy.
    void aCopyDuringARunIsAWholeReport_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Ctrl+C") << false;
        QTest::newRow("context menu") << true;
    }
    void aCopyDuringARunIsAWholeReport()
    {
        QFETCH(bool, byMenu);
        // The real wheel, so that every line changes in the run; an empty games box never
        // equals a total, so the run goes on until the test ends it.
        m_form = std::make_unique<Form1>();
        m_form->setText(Text3, "");
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get(), kPatienceMs));
        ReportBox *box = m_form->reportBox();
        click(Command1);
        QVERIFY(QTest::qWaitFor([&] { return totalOf(*m_form) >= 20; }, kPatienceMs));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);

        // Copies from three-digit totals to four-digit ones, some hundred games apart.
        QString previous;
        for (int copies = 0; copies < 6; ++copies) {
            const qint64 total = totalOf(*m_form);
            QVERIFY(QTest::qWaitFor([&] { return totalOf(*m_form) >= total + 250; }, kPatienceMs));
            const QTextCursor selection = box->textCursor();
            QCOMPARE(selection.selectionStart(), 0);
            QCOMPARE(selection.selectionEnd(), box->document()->characterCount() - 1);
            QString boxText;
            if (byMenu) {
                // The menu stays open for another hundred games, the run going on behind it.
                const QPoint at(5, 5);
                QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                        box->viewport()->mapToGlobal(at));
                QApplication::sendEvent(box->viewport(), &event);
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                const qint64 opened = totalOf(*m_form);
                QVERIFY(
                    QTest::qWaitFor([&] { return totalOf(*m_form) >= opened + 100; }, kPatienceMs));
                QAction *copy = menu->findChild<QAction *>(QStringLiteral("edit-copy"));
                QVERIFY(copy && copy->isEnabled());
                copy->trigger();
                boxText = box->text();
                menu->close();
            } else {
                QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
                boxText = box->text();
            }
            const QString copied = QGuiApplication::clipboard()->text();
            QVERIFY2(reportFault(copied).isEmpty(),
                     qPrintable(reportFault(copied) + QStringLiteral(" in\n") + copied));
            QCOMPARE(copied, boxText);
            QVERIFY(copied != previous);
            previous = copied;
        }
        QVERIFY(totalOf(*m_form) >= 1500);
        m_form->StopRun();
    }

    // Through the writes of a run a selection of the whole text stays the whole text, either
    // way round, and a part keeps its lines and columns at both ends, also where the line under
    // an end is rewritten (lines 0, 5 and 17 change at every turn of the wheel) and where a
    // line grows past an end's column.
    void aSelectionKeepsItsPlaceThroughTheWrites_data()
    {
        QTest::addColumn<int>("anchorLine"); // -1: the end of the text
        QTest::addColumn<int>("anchorColumn");
        QTest::addColumn<int>("positionLine");
        QTest::addColumn<int>("positionColumn");
        QTest::newRow("all, forwards") << 0 << 0 << -1 << 0;
        QTest::newRow("all, backwards") << -1 << 0 << 0 << 0;
        QTest::newRow("a part") << 5 << 3 << 17 << 4;
        QTest::newRow("a part, backwards") << 17 << 3 << 0 << 1;
    }
    void aSelectionKeepsItsPlaceThroughTheWrites()
    {
        QFETCH(int, anchorLine);
        QFETCH(int, anchorColumn);
        QFETCH(int, positionLine);
        QFETCH(int, positionColumn);
        ReportBox *box = m_form->reportBox();
        m_form->SpinTick();
        box->syncDocument();
        QTextDocument *doc = box->document();
        const auto at = [doc](int line, int column) {
            return line < 0 ? doc->characterCount() - 1
                            : doc->findBlockByNumber(line).position() + column;
        };
        QTextCursor selection(doc);
        selection.setPosition(at(anchorLine, anchorColumn));
        selection.setPosition(at(positionLine, positionColumn), QTextCursor::KeepAnchor);
        box->setTextCursor(selection);
        for (int spin = 0; spin < 150; ++spin) {
            m_form->SpinTick();
            box->syncDocument();
            const QTextCursor now = box->textCursor();
            QCOMPARE(now.anchor(), at(anchorLine, anchorColumn));
            QCOMPARE(now.position(), at(positionLine, positionColumn));
        }
        QVERIFY(m_form->text(Text2).ends_with("Total Games: 151"));
    }

    // A copy offers the selected text as plain text and in no other form, with the box's own
    // CR LF breaks: the whole report, a part of it from the middle of one line to the middle
    // of another, a part ending on the empty line, and text typed with Enter and Shift+Enter.
    void aCopyIsPlainTextWithTheBoxsBreaks_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("fromLine");
        QTest::addColumn<int>("fromColumn");
        QTest::addColumn<int>("toLine"); // -1: to the end
        QTest::addColumn<int>("toColumn");
        QTest::newRow("the whole report") << false << 0 << 0 << -1 << 0;
        QTest::newRow("part of three lines") << false << 2 << 1 << 4 << 3;
        QTest::newRow("to the empty line") << false << 47 << 0 << 49 << 0;
        QTest::newRow("typed, the whole") << true << 0 << 0 << -1 << 0;
        QTest::newRow("typed, across Shift+Enter") << true << 1 << 1 << -1 << 0;
    }
    void aCopyIsPlainTextWithTheBoxsBreaks()
    {
        QFETCH(bool, typed);
        QFETCH(int, fromLine);
        QFETCH(int, fromColumn);
        QFETCH(int, toLine);
        QFETCH(int, toColumn);
        ReportBox *box = m_form->reportBox();
        box->setFocus();
        if (typed) {
            box->selectAll();
            QTest::keyClicks(box, "ab");
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClicks(box, "cd");
            QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(box, "e");
            QCOMPARE(m_form->text(Text2), "ab\r\ncd\r\ne");
        } else {
            for (int i = 0; i < 12; ++i)
                m_form->SpinTick();
            box->syncDocument();
        }
        const QStringList lines = reportLines(box->text());
        const int lastLine = toLine < 0 ? int(lines.size()) - 1 : toLine;
        const int lastColumn = toLine < 0 ? int(lines.last().size()) : toColumn;
        QString expected;
        for (int n = fromLine; n <= lastLine; ++n) {
            const int from = n == fromLine ? fromColumn : 0;
            expected += n == lastLine ? lines[n].sliced(from, lastColumn - from)
                                      : lines[n].sliced(from) + QStringLiteral("\r\n");
        }
        // Selected by the document's blocks (a line typed with Shift+Enter is in its block).
        QTextCursor selection(box->document()->findBlockByNumber(fromLine));
        selection.setPosition(selection.position() + fromColumn);
        if (toLine < 0)
            selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        else
            selection.setPosition(box->document()->findBlockByNumber(toLine).position() + toColumn,
                                  QTextCursor::KeepAnchor);
        box->setTextCursor(selection);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QCOMPARE(copied->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(copied->data(QStringLiteral("text/plain")), expected.toUtf8());
        QVERIFY(!expected.isEmpty());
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

    // Every break in the box's text is CR LF, also one typed with Enter.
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
