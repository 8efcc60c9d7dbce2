// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// The 1 ms tick source: every 1 ms period since the enable a tick, each a delivery of its own,
// up to 16 a wake-up; the count started anew at each enable; no tick once disabled, also
// inside a burst; and a run whose finish or Stop falls inside a burst ends there. The periods
// are counted on a clock the test sets and wake-ups are served by hand, the window's too; the
// timer itself is checked on the steady clock by holding the thread busy with a sleep, as a
// frame's paint holds it, so that periods pass without a wake-up.
#include "ui/tick_source.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QList>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>

using namespace velorand;
using namespace velorand::testing;
using namespace std::chrono_literals;

namespace {

// One step of a scripted use of the source, at a time in microseconds on its clock: enable,
// disable, or a wake-up and the ticks it delivers and the periods missed by then.
struct Step {
    char action; // 'e' enable, 'd' disable, 'w' wake-up
    qint64 atUs;
    int ticks = 0;
    quint64 missed = 0;
};
using Steps = QList<Step>;

// A clock the test moves by hand; it starts far from the epoch, as the steady clock does.
class ManualClock {
public:
    TickSource::Clock::time_point now() const { return m_start + m_elapsed; }
    void setElapsed(std::chrono::microseconds elapsed) { m_elapsed = elapsed; }
    void advance(std::chrono::microseconds by) { m_elapsed += by; }
    void attach(TickSource &source)
    {
        source.setClock([this] { return now(); });
    }

private:
    TickSource::Clock::time_point m_start = TickSource::Clock::time_point{} + 1000h;
    std::chrono::microseconds m_elapsed{0};
};

// Runs the event loop once, which serves at most one wake-up of the tick source: the first
// pass after a busy spell finds every period that has passed.
void serveOneWakeUp()
{
    QCoreApplication::processEvents();
}

} // namespace

Q_DECLARE_METATYPE(Flags)
Q_DECLARE_METATYPE(Steps)

class TickSourceTest : public WindowTest {
    Q_OBJECT

private slots:
    void cleanup() { m_form.reset(); }

    void kindsOfSource_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("timerType"); // of the QTimer behind it
        QTest::newRow("every period")
            << int(TickSource::Kind::EveryPeriod) << int(Qt::PreciseTimer);
        QTest::newRow("coarse timer") << int(TickSource::Kind::CoarseTimer) << int(Qt::CoarseTimer);
    }
    // Ticks come while enabled, from a 1 ms timer; none once disabled, not even those already
    // due; and a disabled source leaves the thread alone: no wake-up, no period counted.
    void kindsOfSource()
    {
        QFETCH(int, kind);
        QFETCH(int, timerType);
        TickSource source{TickSource::Kind(kind)};
        const auto *timer = source.findChild<QTimer *>();
        QVERIFY(timer);
        QCOMPARE(int(timer->timerType()), timerType);
        QCOMPARE(timer->interval(), 1);
        int ticks = 0;
        connect(&source, &TickSource::timeout, this, [&ticks] { ++ticks; });
        source.setEnabled(true);
        QVERIFY(timer->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, kPatienceMs);
        QThread::msleep(5);
        source.setEnabled(false);
        const int seen = ticks;
        QVERIFY(!source.isEnabled());
        QVERIFY(!timer->isActive());
        for (int pass = 0; pass < 5; ++pass)
            serveOneWakeUp();
        QCOMPARE(ticks, seen);
        const quint64 missed = source.missedPeriods();
        QThread::msleep(32); // twice the 16 periods a wake-up delivers at most
        for (int pass = 0; pass < 5; ++pass)
            serveOneWakeUp();
        source.wakeUp();
        QCOMPARE(ticks, seen);
        QCOMPARE(source.missedPeriods(), missed);
    }

    // On the steady clock, the thread held busy for 5 periods: at least 5 ticks follow at the
    // next wake-up, each a delivery of its own, and nothing counts as missed.
    void everyPeriodIsATick()
    {
        TickSource source;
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

    // Wake-ups at given times after enables and disables: each delivers a tick for every 1 ms
    // period ended since the last enable and not yet ticked, at most 16, the rest missed.
    void wakeUps_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::newRow("one period, one tick") << Steps{{'e', 0}, {'w', 1000, 1}};
        QTest::newRow("wake-ups inside a period") << Steps{
            {'e', 0}, {'w', 400, 0}, {'w', 999, 0}, {'w', 1000, 1}, {'w', 1500, 0}, {'w', 2001, 1}};
        QTest::newRow("late wake-ups catch up")
            << Steps{{'e', 0}, {'w', 3500, 3}, {'w', 7200, 4}, {'w', 7900, 0}, {'w', 8000, 1}};
        QTest::newRow("periods counted from the enable")
            << Steps{{'e', 600}, {'w', 1500, 0}, {'w', 1600, 1}, {'w', 4599, 2}, {'w', 4600, 1}};
        QTest::newRow("the count started anew at an enable")
            << Steps{{'e', 0},     {'w', 3000, 3},  {'d', 3000},     {'w', 50000, 0},
                     {'e', 50700}, {'w', 51500, 0}, {'w', 51700, 1}, {'w', 53700, 2}};
        QTest::newRow("an enable while enabled starts anew")
            << Steps{{'e', 0}, {'w', 2000, 2}, {'e', 2500}, {'w', 3000, 0}, {'w', 3500, 1}};
        QTest::newRow("a stall of 16 periods") << Steps{{'e', 0}, {'w', 16000, 16, 0}};
        QTest::newRow("a stall of 17 periods") << Steps{{'e', 0}, {'w', 17000, 16, 1}};
        QTest::newRow("stalls one after another")
            << Steps{{'e', 0}, {'w', 33000, 16, 17}, {'w', 100000, 16, 68}, {'w', 101000, 1, 68}};
        QTest::newRow("a stall of an hour")
            << Steps{{'e', 0}, {'w', 3600000000, 16, 3600000 - 16}, {'w', 3600001000, 1, 3599984}};
        QTest::newRow("missed periods add up over enables") << Steps{
            {'e', 0}, {'w', 20000, 16, 4}, {'d', 20000}, {'e', 20000}, {'w', 40000, 16, 8}};
        QTest::newRow("no tick while disabled")
            << Steps{{'w', 5000, 0}, {'e', 5000}, {'d', 6500}, {'w', 30000, 0}};
    }
    void wakeUps()
    {
        QFETCH(Steps, steps);
        ManualClock clock;
        TickSource source;
        clock.attach(source);
        int delivered = 0;
        connect(&source, &TickSource::timeout, this, [&delivered] { ++delivered; });
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Step &step = steps[i];
            clock.setElapsed(std::chrono::microseconds(step.atUs));
            delivered = 0;
            if (step.action == 'e' || step.action == 'd') {
                source.setEnabled(step.action == 'e');
                continue;
            }
            source.wakeUp();
            const QByteArray where = "step " + QByteArray::number(i);
            QVERIFY2(delivered == step.ticks, where + ": " + QByteArray::number(delivered));
            QVERIFY2(source.missedPeriods() == step.missed,
                     where + ": " + QByteArray::number(source.missedPeriods()));
        }
        source.setEnabled(false);
    }

    // A wake-up `periods` periods after the enable: a tick for each up to 16, each a delivery
    // of its own; a tick that disables the source (the tick that finishes a run, or a Stop it
    // sets off) is the burst's last, also when it enables the source again at once.
    void aBurst_data()
    {
        QTest::addColumn<int>("periods");
        QTest::addColumn<int>("disabledBy");   // the tick that disables the source; 0: none
        QTest::addColumn<bool>("enableAgain"); // that tick enables it again at once
        QTest::addColumn<int>("ticks");
        QTest::addColumn<quint64>("missed");
        QTest::newRow("no period") << 0 << 0 << false << 0 << quint64(0);
        QTest::newRow("five periods") << 5 << 0 << false << 5 << quint64(0);
        QTest::newRow("fifteen periods") << 15 << 0 << false << 15 << quint64(0);
        QTest::newRow("sixteen periods") << 16 << 0 << false << 16 << quint64(0);
        QTest::newRow("a 100 ms stall") << 100 << 0 << false << 16 << quint64(84);
        QTest::newRow("disabled by the first tick") << 5 << 1 << false << 1 << quint64(0);
        QTest::newRow("disabled inside the burst") << 10 << 3 << false << 3 << quint64(0);
        QTest::newRow("disabled by the last tick") << 16 << 16 << false << 16 << quint64(0);
        QTest::newRow("disabled inside a long stall's burst")
            << 100 << 4 << false << 4 << quint64(84);
        QTest::newRow("disabled and enabled again inside the burst")
            << 10 << 3 << true << 3 << quint64(0);
    }
    void aBurst()
    {
        QFETCH(int, periods);
        QFETCH(int, disabledBy);
        QFETCH(bool, enableAgain);
        QFETCH(int, ticks);
        QFETCH(quint64, missed);
        ManualClock clock;
        TickSource source;
        clock.attach(source);
        int delivered = 0;
        int depth = 0;
        int nested = 0;
        connect(&source, &TickSource::timeout, this, [&] {
            nested = std::max(nested, ++depth);
            if (++delivered == disabledBy) {
                source.setEnabled(false);
                if (enableAgain)
                    source.setEnabled(true);
            }
            --depth;
        });
        source.setEnabled(true);
        clock.advance(std::chrono::milliseconds(periods));
        source.wakeUp();
        QCOMPARE(delivered, ticks);
        QCOMPARE(source.missedPeriods(), missed);
        QCOMPARE(nested, ticks > 0 ? 1 : 0);
        QCOMPARE(source.isEnabled(), disabledBy == 0 || enableAgain);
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
        TickSource *timer = m_form->timer();
        ManualClock clock;
        clock.attach(*timer);
        if (stopAt > 0) {
            connect(timer, &TickSource::timeout, this, [this, stopAt] {
                if (m_form->text(Label5) == std::to_string(stopAt))
                    static_cast<QPushButton *>(m_form->widget(Command2))->click();
            });
        }
        // The buttons pressed without running the event loop, which could serve a wake-up.
        static_cast<QPushButton *>(m_form->widget(Command1))->click();
        QCOMPARE(flagsOf(*m_form), kRunning);
        clock.advance(std::chrono::milliseconds(periods));
        timer->wakeUp();
        QCOMPARE(m_form->text(Label5), std::to_string(total));
        QCOMPARE(flagsOf(*m_form), flags);
        clock.advance(10ms);
        timer->wakeUp();
        QCOMPARE(m_form->text(Label5), std::to_string(total));
    }
};

QTEST_MAIN(TickSourceTest)
#include "tick_source_test.moc"
