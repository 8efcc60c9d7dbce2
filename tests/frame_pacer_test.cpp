// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// The frame pacer: a change made many times a second is painted once a frame and never lost;
// a repaint() is painted at once; a frame asked for comes with frameStarting() first, and what
// that makes dirty is painted in it. The window holds its ticks' repaints to frames.
#include "ui/frame_pacer.h"
#include "ui/tick_source.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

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
        // Not before it is due, half a second after the last.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(m_counter.paints, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_counter.paints, 2, kPatienceMs);
        QCOMPARE(m_child->text(), QStringLiteral("at the frame"));
    }

    // On a clock of the test's own: a change one nanosecond before the next frame is due is
    // held, one at the moment it is due is painted at once, and so on frame after frame, one
    // interval apart; the interval is the given rate's, the screen's when none is given.
    void framesAreOneIntervalApart_data()
    {
        QTest::addColumn<qreal>("rate"); // 0: the screen's
        QTest::addColumn<qint64>("intervalNs");
        const qreal screen = QGuiApplication::primaryScreen()->refreshRate();
        QTest::newRow("50 frames a second") << 50.0 << qint64(20'000'000);
        QTest::newRow("144 frames a second") << 144.0 << qint64(6'944'444);
        QTest::newRow("the screen's rate") << 0.0 << qint64(std::llround(1e9 / screen));
    }
    void framesAreOneIntervalApart()
    {
        QFETCH(qreal, rate);
        QFETCH(qint64, intervalNs);
        QWidget window;
        window.resize(100, 100);
        auto *child = new QLabel(QStringLiteral("0"), &window);
        PaintCounter counter;
        child->installEventFilter(&counter);
        FramePacer pacer(&window, rate);
        qint64 now = 5'000'000'000;
        pacer.setClock([&now] { return now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QSignalSpy starting(&pacer, &FramePacer::frameStarting);
        const auto change = [&](int text) {
            child->setText(QString::number(text));
            pacer.holdRepaint();
        };
        counter.paints = 0;
        change(1); // the first frame is due at once
        QCOMPARE(counter.paints, 1);
        for (int frame = 1; frame <= 3; ++frame) {
            now += intervalNs - 1;
            change(2 * frame);
            QCOMPARE(counter.paints, frame);
            now += 1;
            change(2 * frame + 1);
            QCOMPARE(counter.paints, frame + 1);
            QCOMPARE(counter.paintedText, QString::number(2 * frame + 1));
            QCOMPARE(starting.count(), frame + 1);
        }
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
