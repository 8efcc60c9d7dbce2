// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// What a user can type or paste into the games box, and into the report, through the real
// window. The games box is compared as text with the total after every tick: a text that
// spells a total the run will reach stops it there; any other text lets it run until Stop.
#include "patience.h"
#include "simulation/board.h"
#include "ui/form1.h"
#include "ui/report_box.h"
#include "ui/tick_source.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

using namespace velorand;
using namespace velorand::testing;

namespace {

// The run never finishes by itself before this total unless the box says so.
constexpr int kNeverStopsBefore = 40;

long long count(const Form1 &form, ControlId id)
{
    return std::stoll(form.text(id));
}

} // namespace

class GamesBoxTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Form1> m_form;

    QLineEdit *gamesBox() const { return static_cast<QLineEdit *>(m_form->widget(Text3)); }
    void click(ControlId button) { QTest::mouseClick(m_form->widget(button), Qt::LeftButton); }

    void enter(const QString &input, bool paste)
    {
        QLineEdit *box = gamesBox();
        box->setFocus();
        box->selectAll();
        if (paste) {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else if (input.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Delete);
        } else {
            QTest::keyClicks(box, input);
        }
    }

    // The counts agree with each other and with the total.
    void verifyCounts()
    {
        long long sum = 0;
        for (int n = 0; n < kNumberCount; ++n)
            sum += count(*m_form, Label2(n));
        const long long total = count(*m_form, Label5);
        QCOMPARE(sum, total);
        QCOMPARE(count(*m_form, Label7(kRed)) + count(*m_form, Label7(kBlack)) +
                     count(*m_form, Label2(0)),
                 total);
    }

    // Runs until the total passes kNeverStopsBefore, then presses Stop: no further tick.
    void verifyRunsUntilStop()
    {
        QTRY_VERIFY_WITH_TIMEOUT(count(*m_form, Label5) >= kNeverStopsBefore ||
                                     !m_form->isControlEnabled(Timer1),
                                 kPatienceMs);
        QVERIFY2(m_form->isControlEnabled(Timer1), "the run stopped by itself");
        click(Command2);
        QVERIFY(!m_form->isControlEnabled(Timer1));
        QVERIFY(m_form->isControlEnabled(Command1));
        const std::string stoppedAt = m_form->text(Label5);
        QCoreApplication::processEvents();
        QCOMPARE(m_form->text(Label5), stoppedAt);
        verifyCounts();
    }

private slots:
    void init()
    {
        m_form = std::make_unique<Form1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get(), kPatienceMs));
    }
    void cleanup() { m_form.reset(); }

    // Typed and pasted texts through the window; the rule itself, text against total, is
    // tested on the in-memory controls.
    void input_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<int>("stopsAt"); // 0: runs until Stop

        QTest::newRow("one") << "1" << false << 1;
        QTest::newRow("twenty-five pasted") << "25" << true << 25;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("١٠") << true << 0;
        QTest::newRow("fullwidth digits") << QString::fromUtf8("１０") << true << 0;
        QTest::newRow("emoji") << QString::fromUtf8("🎰10🎲") << true << 0;
        QTest::newRow("right-to-left text") << QString::fromUtf8("עשר") << true << 0;
        QTest::newRow("right-to-left mark") << QString::fromUtf8("\u200f10") << true << 0;
        QTest::newRow("pasted newline") << "1\n0" << true << 0;
        QTest::newRow("pasted tab") << "1\t0" << true << 0;
        QTest::newRow("control character") << QString("1") + QChar(7) + "0" << true << 0;
        QTest::newRow("32767 characters") << QString(32767, u'9') << true << 0;
    }
    void input()
    {
        QFETCH(QString, input);
        QFETCH(bool, paste);
        QFETCH(int, stopsAt);

        enter(input, paste);
        const QString entered = gamesBox()->text();
        click(Command1);
        if (stopsAt == 0) {
            verifyRunsUntilStop();
        } else {
            QCOMPARE(entered, input);
            QTRY_VERIFY_WITH_TIMEOUT(!m_form->isControlEnabled(Timer1), kPatienceMs);
            QCOMPARE(m_form->text(Label5), std::to_string(stopsAt));
            QVERIFY(!m_form->isControlEnabled(Command1));
            QVERIFY(m_form->isControlEnabled(Command3));
            verifyCounts();
        }
        QCOMPARE(gamesBox()->text(), entered);
    }

    // A stopped run resumed with the games box at, below or above the total: only a total the
    // run will still reach stops it.
    void resumed_data()
    {
        QTest::addColumn<int>("offset"); // games box = total at Stop + offset
        QTest::newRow("below the total") << -5;
        QTest::newRow("at the total") << 0;
        QTest::newRow("above the total") << 15;
    }
    void resumed()
    {
        QFETCH(int, offset);
        enter("", false);
        click(Command1);
        QTRY_VERIFY_WITH_TIMEOUT(count(*m_form, Label5) >= 20, kPatienceMs);
        click(Command2);
        const long long target = count(*m_form, Label5) + offset;
        enter(QString::number(target), false);
        click(Command1);
        if (offset <= 0) {
            verifyRunsUntilStop();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!m_form->isControlEnabled(Timer1), kPatienceMs);
            QCOMPARE(count(*m_form, Label5), target);
        }
    }

    void typingIntoTheReportDuringARunIsReplacedAtTheNextTick()
    {
        enter("", false);
        click(Command1);
        QTRY_VERIFY_WITH_TIMEOUT(count(*m_form, Label5) >= 5, kPatienceMs);
        ReportBox *report = m_form->reportBox();
        report->setFocus();
        QTest::keyClicks(report, "scribble");
        QTRY_VERIFY_WITH_TIMEOUT(m_form->text(Text2).starts_with("0: "), kPatienceMs);
        QVERIFY(m_form->text(Text2).find("Total Games: ") != std::string::npos);
        click(Command2);
        verifyCounts();
    }

    // A line break typed at the report's end gives the document one line more than the next
    // write: the frames that follow draw the write's lines with the caret on a line they do not
    // hold. Key by key as a user does it, then frame after frame of the run.
    void aLineTypedAtTheReportsEndDuringARun_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("Return") << QList<int>{Qt::Key_Return};
        QTest::newRow("keypad Enter") << QList<int>{Qt::Key_Enter};
        QTest::newRow("three Returns")
            << QList<int>{Qt::Key_Return, Qt::Key_Return, Qt::Key_Return};
    }
    void aLineTypedAtTheReportsEndDuringARun()
    {
        QFETCH(QList<int>, keys);
        enter("100000000", false);
        click(Command1);
        QTRY_VERIFY_WITH_TIMEOUT(count(*m_form, Label5) >= 5, kPatienceMs);
        ReportBox *report = m_form->reportBox();
        QWidget *viewport = report->viewport();
        // Below the last line, as a click there puts the caret on it.
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          QPoint(viewport->width() / 2, viewport->height() - 2));
        QTest::keyClick(report, Qt::Key_End, Qt::ControlModifier);
        for (int key : keys)
            QTest::keyClick(report, Qt::Key(key));
        // Frames come and go while the writes replace the typed lines; each draws the caret.
        const long long typedAt = count(*m_form, Label5);
        QTRY_VERIFY_WITH_TIMEOUT(count(*m_form, Label5) >= typedAt + 200, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(report->display(), ReportBox::Display::Lines, kPatienceMs);
        report->repaint();
        click(Command2);
        QCOMPARE(report->text().split(QStringLiteral("\r\n")).size(), 51);
        verifyCounts();
    }

    void typingIntoTheReportAfterARunStaysUntilReset()
    {
        enter("5", false);
        click(Command1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->isControlEnabled(Timer1), kPatienceMs);
        ReportBox *report = m_form->reportBox();
        report->syncDocument();
        report->setFocus();
        report->selectAll();
        QTest::keyClicks(report, "kept");
        // The run is over: no tick comes to replace it, whatever the frames do.
        QVERIFY(!m_form->timer()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(report->display(), ReportBox::Display::Document, kPatienceMs);
        QCoreApplication::processEvents();
        QCOMPARE(m_form->text(Text2), "kept");
        QCOMPARE(report->toPlainText(), QStringLiteral("kept"));
        click(Command3);
        QCOMPARE(m_form->text(Text2), "");
    }
};

QTEST_MAIN(GamesBoxTest)
#include "games_box_test.moc"
