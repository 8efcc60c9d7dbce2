// The frame pacer: a change made many times a second is painted once a frame and never lost;
// a repaint() is painted at once; a frame asked for comes with frameStarting() first, and what
// that makes dirty is painted in it. The window holds its ticks' repaints to frames.
#include "ui/frame_pacer.h"
#include "ui/tick_source.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace velorand;
using namespace velorand::testing;

class FramePacerTest : public WindowTest {
    Q_OBJECT

private:
    // A window with a child, paced at two frames a second so that the next frame is not due
    // while a test makes its changes.
    std::unique_ptr<QWidget> m_window;
    QLabel *m_child = nullptr;
    FramePacer *m_pacer = nullptr;
    PaintCounter m_counter;

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(100, 100);
        m_child = new QLabel(QStringLiteral("0"), m_window.get());
        m_child->installEventFilter(&m_counter);
        m_pacer = new FramePacer(m_window.get(), 2);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kPatienceMs));
        // The first change finds a frame due and is painted at once; the next frame is half a
        // second away.
        m_counter.paints = 0;
        m_child->setText(QStringLiteral("1"));
        m_pacer->holdRepaint();
        QCOMPARE(m_counter.paints, 1);
    }
    void cleanup()
    {
        m_window.reset();
        m_form.reset();
    }

    // Changes between two frames are held, then painted together at the next frame, last
    // change included, right after frameStarting().
    void changesWaitForTheFrame()
    {
        QSignalSpy starting(m_pacer, &FramePacer::frameStarting);
        int paintsAtFrameStart = -1;
        connect(m_pacer, &FramePacer::frameStarting, this,
                [&] { paintsAtFrameStart = m_counter.paints; });
        for (int change = 2; change <= 20; ++change) {
            m_child->setText(QString::number(change));
            m_pacer->holdRepaint();
            QCoreApplication::processEvents();
        }
        // Every paint since the first is a frame's: however slowly the loop ran, no change
        // painted on its own.
        const qsizetype framesDuringChanges = starting.count();
        QCOMPARE(m_counter.paints, 1 + framesDuringChanges);
        QTRY_VERIFY_WITH_TIMEOUT(starting.count() > framesDuringChanges, kPatienceMs);
        QCOMPARE(m_counter.paints, 1 + starting.count());
        QCOMPARE(paintsAtFrameStart, m_counter.paints - 1);
        QCOMPARE(m_counter.paintedText, QStringLiteral("20"));
    }

    // A repaint() paints before it returns, also while a change is held.
    void repaintIsSynchronous()
    {
        m_child->repaint();
        QCOMPARE(m_counter.paints, 2);
        m_child->setText(QStringLiteral("2"));
        m_pacer->holdRepaint();
        QCoreApplication::processEvents();
        QCOMPARE(m_counter.paints, 2);
        m_child->repaint();
        QCOMPARE(m_counter.paints, 3);
    }

    // A frame asked for with nothing dirty comes, and paints what its frameStarting() changes.
    void aRequestedFrameComes()
    {
        connect(m_pacer, &FramePacer::frameStarting, m_child,
                [this] { m_child->setText(QStringLiteral("at the frame")); });
        m_pacer->requestFrame();
        m_pacer->requestFrame();
        QCOMPARE(m_counter.paints, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_counter.paints, 2, kPatienceMs);
        QCOMPARE(m_child->text(), QStringLiteral("at the frame"));
    }

    // The window's ticks go through its pacer: a burst of ticks, the loop run after each,
    // paints the total far fewer times than it ticks.
    void windowTicksArePaintedByFrame()
    {
        newForm();
        auto *pacer = m_form->findChild<FramePacer *>();
        QVERIFY(pacer);
        QSignalSpy frames(pacer, &FramePacer::frameStarting);
        PaintCounter counter;
        m_form->widget(Label5)->installEventFilter(&counter);
        constexpr int kTicks = 20;
        for (int tick = 0; tick < kTicks; ++tick) {
            emit m_form->timer()->timeout();
            QCoreApplication::processEvents();
        }
        QCOMPARE(m_form->text(Label5), std::to_string(kTicks));
        // The total is painted at frames only, at most once each, however many frames the
        // machine's pace let pass during the ticks.
        QVERIFY2(
            counter.paints <= frames.count(),
            qPrintable(
                QStringLiteral("%1 paints, %2 frames").arg(counter.paints).arg(frames.count())));
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints >= 1, kPatienceMs);
    }
};

QTEST_MAIN(FramePacerTest)
#include "frame_pacer_test.moc"
