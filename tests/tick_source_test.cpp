// The 1 ms tick source: every period a tick, each a delivery of its own, up to a bound per
// wake-up; no tick once disabled, also inside a burst; and a run whose finish falls inside a
// burst ends at exactly its total. The thread is held busy with a sleep, as a frame's paint
// holds it, so that periods pass without a wake-up.
#include "ui/tick_source.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

using namespace velorand;
using namespace velorand::testing;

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
        QTest::newRow("best") << int(TickSource::Kind::Best);
        QTest::newRow("precise timer") << int(TickSource::Kind::PreciseTimer);
        QTest::newRow("coarse timer") << int(TickSource::Kind::CoarseTimer);
    }
    // Ticks come while enabled; none once disabled, not even those already due.
    void kindsOfSource()
    {
        QFETCH(int, kind);
        TickSource source{TickSource::Kind(kind)};
#ifdef Q_OS_LINUX
        QCOMPARE(source.isTimerFd(), TickSource::Kind(kind) == TickSource::Kind::Best);
#endif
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
        QVERIFY(ticks <= TickSource::kMaxTicksPerWakeUp);
        QCOMPARE(source.missedPeriods(), missed);
        QCOMPARE(nested, 1);
        source.setEnabled(false);
    }

    // A stall far longer than the bound: one wake-up delivers the bound, and the rest of the
    // periods count as missed.
    void aLongStallDeliversTheBound()
    {
        TickSource source;
        if (!source.isTimerFd())
            QSKIP("the QTimer fallback drops the periods of a busy thread");
        int ticks = 0;
        connect(&source, &TickSource::timeout, this, [&ticks] { ++ticks; });
        source.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 1, kPatienceMs);
        serveOneWakeUp();
        ticks = 0;
        const quint64 missed = source.missedPeriods();
        constexpr int kStallMs = 100;
        QThread::msleep(kStallMs);
        serveOneWakeUp();
        QCOMPARE(ticks, TickSource::kMaxTicksPerWakeUp);
        QVERIFY2(source.missedPeriods() - missed >= kStallMs - TickSource::kMaxTicksPerWakeUp,
                 qPrintable(QString::number(source.missedPeriods() - missed)));
        source.setEnabled(false);
    }

    // A tick that disables the source ends the burst it is in.
    void aDisableEndsTheBurst()
    {
        TickSource source;
        if (!source.isTimerFd())
            QSKIP("the QTimer fallback has no bursts");
        int ticks = 0;
        connect(&source, &TickSource::timeout, this, [&] {
            if (++ticks == 2)
                source.setEnabled(false);
        });
        source.setEnabled(true);
        QThread::msleep(10);
        serveOneWakeUp();
        QCOMPARE(ticks, 2);
        serveOneWakeUp();
        QCOMPARE(ticks, 2);
    }

    // A run whose last game falls inside a burst ends at exactly its total, Timer1 off, and no
    // tick comes after; a Stop after a burst leaves no tick behind either.
    void aRunEndsInsideABurst()
    {
        newForm();
        if (!m_form->timer()->isTimerFd())
            QSKIP("the QTimer fallback has no bursts");
        m_form->setText(Text3, "3");
        click(Command1);
        QThread::msleep(10);
        serveOneWakeUp();
        QCOMPARE(m_form->text(Label5), "3");
        QCOMPARE(flagsOf(*m_form), kFinished);
        serveOneWakeUp();
        QCOMPARE(m_form->text(Label5), "3");

        click(Command3);
        m_form->setText(Text3, "");
        click(Command1);
        QThread::msleep(10);
        serveOneWakeUp();
        QVERIFY(std::stoi(m_form->text(Label5)) >= 10);
        click(Command2);
        const std::string stoppedAt = m_form->text(Label5);
        QThread::msleep(5);
        serveOneWakeUp();
        QCOMPARE(m_form->text(Label5), stoppedAt);
        QCOMPARE(flagsOf(*m_form), kStartup);
    }
};

QTEST_MAIN(TickSourceTest)
#include "tick_source_test.moc"
