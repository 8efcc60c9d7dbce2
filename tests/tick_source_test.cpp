// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// The 1 ms tick source: every period a tick, each a delivery of its own, up to a bound per
// wake-up; no tick once disabled, also inside a burst; and a run whose finish or Stop falls
// inside a burst ends there. Bursts are driven through the source's own delivery of the periods
// that passed, the window's too; the timerfd itself is checked by holding the thread busy with
// a sleep, as a frame's paint holds it, so that periods pass without a wake-up.
#include "ui/tick_source.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace velorand;
using namespace velorand::testing;

Q_DECLARE_METATYPE(Flags)

namespace {

// Runs the event loop once, which serves at most one wake-up of the tick source: the first
// pass after a busy spell reads every period that has passed.
void serveOneWakeUp()
{
    QCoreApplication::processEvents();
}

} // namespace

class TickSourceTest : public WindowTest {
    Q_OBJECT

private slots:
    void cleanup() { m_form.reset(); }

    void kindsOfSource_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("timerType"); // of the QTimer behind it; -1: none
        QTest::newRow("best") << int(TickSource::Kind::Best) << -1;
        QTest::newRow("precise timer")
            << int(TickSource::Kind::PreciseTimer) << int(Qt::PreciseTimer);
        QTest::newRow("coarse timer") << int(TickSource::Kind::CoarseTimer) << int(Qt::CoarseTimer);
    }
    // Ticks come while enabled, 1 ms apart; none once disabled, not even those already due;
    // and a disabled source leaves the thread alone: no wake-up, no period counted.
    void kindsOfSource()
    {
        QFETCH(int, kind);
        QFETCH(int, timerType);
        TickSource source{TickSource::Kind(kind)};
#ifdef Q_OS_LINUX
        QCOMPARE(source.isTimerFd(), timerType < 0);
#endif
        const auto *timer = source.findChild<QTimer *>();
        QCOMPARE(timer ? int(timer->timerType()) : -1, timerType);
        if (timer)
            QCOMPARE(timer->interval(), 1);
        int ticks = 0;
        connect(&source, &TickSource::timeout, this, [&ticks] { ++ticks; });
        source.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, kPatienceMs);
        QThread::msleep(5);
        source.setEnabled(false);
        const int seen = ticks;
        QVERIFY(!source.isEnabled());
        for (int pass = 0; pass < 5; ++pass)
            serveOneWakeUp();
        QCOMPARE(ticks, seen);
        const quint64 missed = source.missedPeriods();
        QThread::msleep(32); // twice the 16 periods a wake-up delivers at most
        for (int pass = 0; pass < 5; ++pass)
            serveOneWakeUp();
        QCOMPARE(ticks, seen);
        QCOMPARE(source.missedPeriods(), missed);
    }

    // The thread held busy for 5 periods: at least 5 ticks follow at the next wake-up, each a
    // delivery of its own, and nothing counts as missed.
    void everyPeriodIsATick()
    {
        TickSource source;
        if (!source.isTimerFd())
            QSKIP("the QTimer fallback drops the periods of a busy thread");
        int ticks = 0;
        int nested = 0;
        int depth = 0;
        connect(&source, &TickSource::timeout, this, [&] {
            nested = std::max(nested, ++depth);
            ++ticks;
            --depth;
        });
        source.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 1, kPatienceMs);
        serveOneWakeUp();
        ticks = 0;
        const quint64 missed = source.missedPeriods();
        QThread::msleep(5);
        serveOneWakeUp();
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QVERIFY(ticks <= 16); // the periods a wake-up delivers at most
        QCOMPARE(source.missedPeriods(), missed);
        QCOMPARE(nested, 1);
        source.setEnabled(false);
    }

    // A wake-up after `periods` periods: a tick for each up to the bound, each a delivery of
    // its own, the rest missed; a tick that disables the source (the tick that finishes a run,
    // or a Stop it sets off) is the burst's last; a disabled source ticks not at all.
    void aBurst_data()
    {
        QTest::addColumn<quint64>("periods");
        QTest::addColumn<int>(
            "disabledBy"); // the tick that disables the source; 0: none, -1: before
        QTest::addColumn<int>("ticks");
        QTest::addColumn<quint64>("missed");
        constexpr int kBound = 16; // periods a wake-up delivers at most
        QTest::newRow("no period") << quint64(0) << 0 << 0 << quint64(0);
        QTest::newRow("one period") << quint64(1) << 0 << 1 << quint64(0);
        QTest::newRow("five periods") << quint64(5) << 0 << 5 << quint64(0);
        QTest::newRow("one short of the bound")
            << quint64(kBound - 1) << 0 << kBound - 1 << quint64(0);
        QTest::newRow("the bound") << quint64(kBound) << 0 << kBound << quint64(0);
        QTest::newRow("one past the bound") << quint64(kBound + 1) << 0 << kBound << quint64(1);
        QTest::newRow("a 100 ms stall") << quint64(100) << 0 << kBound << quint64(100 - kBound);
        QTest::newRow("a stall of years")
            << (quint64(1) << 40) << 0 << kBound << (quint64(1) << 40) - kBound;
        QTest::newRow("disabled by the first tick") << quint64(5) << 1 << 1 << quint64(0);
        QTest::newRow("disabled inside the burst") << quint64(10) << 3 << 3 << quint64(0);
        QTest::newRow("disabled by the last tick")
            << quint64(kBound) << kBound << kBound << quint64(0);
        QTest::newRow("disabled inside a long stall's burst")
            << quint64(100) << 4 << 4 << quint64(100 - kBound);
        QTest::newRow("disabled before the wake-up") << quint64(5) << -1 << 0 << quint64(0);
    }
    void aBurst()
    {
        QFETCH(quint64, periods);
        QFETCH(int, disabledBy);
        QFETCH(int, ticks);
        QFETCH(quint64, missed);
        TickSource source;
        int delivered = 0;
        int depth = 0;
        int nested = 0;
        connect(&source, &TickSource::timeout, this, [&] {
            nested = std::max(nested, ++depth);
            if (++delivered == disabledBy)
                source.setEnabled(false);
            --depth;
        });
        source.setEnabled(disabledBy >= 0);
        source.deliverPeriods(periods);
        QCOMPARE(delivered, ticks);
        QCOMPARE(source.missedPeriods(), missed);
        QCOMPARE(nested, ticks > 0 ? 1 : 0);
        // Missed periods add up over wake-ups.
        source.setEnabled(true);
        source.deliverPeriods(18); // two beyond the 16 a wake-up delivers
        QCOMPARE(source.missedPeriods(), missed + 2);
        source.setEnabled(false);
    }

    // A run whose finish falls inside a burst ends at exactly its total, Timer1 off and the
    // finished row written, and the rest of the burst ticks no more; a Stop set off by a tick
    // inside a burst ends the run there, stopped.
    void aRunEndsInsideABurst_data()
    {
        QTest::addColumn<QString>("games");
        QTest::addColumn<int>("periods");
        QTest::addColumn<int>("stopAt"); // 0: no Stop
        QTest::addColumn<int>("total");
        QTest::addColumn<Flags>("flags");
        QTest::newRow("finished by the third tick of ten") << "3" << 10 << 0 << 3 << kFinished;
        QTest::newRow("finished by the burst's last tick") << "16" << 16 << 0 << 16 << kFinished;
        QTest::newRow("stopped at the fifth tick of ten") << "" << 10 << 5 << 5 << kStartup;
    }
    void aRunEndsInsideABurst()
    {
        QFETCH(QString, games);
        QFETCH(int, periods);
        QFETCH(int, stopAt);
        QFETCH(int, total);
        QFETCH(Flags, flags);
        newForm();
        m_form->setText(Text3, games.toStdString());
        // The buttons pressed without running the event loop, which could serve a wake-up.
        TickSource *timer = m_form->timer();
        if (stopAt > 0) {
            connect(timer, &TickSource::timeout, this, [this, stopAt] {
                if (m_form->text(Label5) == std::to_string(stopAt))
                    static_cast<QPushButton *>(m_form->widget(Command2))->click();
            });
        }
        static_cast<QPushButton *>(m_form->widget(Command1))->click();
        QCOMPARE(flagsOf(*m_form), kRunning);
        timer->deliverPeriods(quint64(periods));
        QCOMPARE(m_form->text(Label5), std::to_string(total));
        QCOMPARE(flagsOf(*m_form), flags);
        timer->deliverPeriods(10);
        QCOMPARE(m_form->text(Label5), std::to_string(total));
    }
};

QTEST_MAIN(TickSourceTest)
#include "tick_source_test.moc"
