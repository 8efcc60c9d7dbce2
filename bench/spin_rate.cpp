// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// Times a real run in a real window: opens Form1, clicks Start on a run of N games and waits
// for the finish transition. Prints one line per run:
//   <run> games=<N> seconds=<s> spins_per_s=<r> of_limit=<r/1000> frames_per_s=<f> missed=<m>
// "frames" counts the repaints of the window itself during the run. Needs a display (the
// bench script runs it on an Xvfb of its own). Usage:
//   spin_rate [games] [best|coarse|focused|plain|bare|ceiling|hold ...]
//   best      the window as it is: every 1 ms period on the steady clock a tick
//   coarse    the window ticked by a stock 1 ms QTimer, a tick a wake-up
//   focused   best, with the keyboard focus in the report box during the run
//   plain     best, with the report box shown as a plain document refreshed every 100 ms
//             instead of following its text every frame: the display it had before
//   bare      a bare window with one label that the same ticks rewrite, N times
//   ceiling   the window's tick source with an empty slot for as long as N ticks take at the
//             limit
// Each run prints "running <run>" when it starts, so that a caller can read the process's CPU
// time from outside over exactly the run; "hold" waits for the end of its input before going on.
#include "ui/form1.h"
#include "ui/frame_pacer.h"
#include "ui/report_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <string>

namespace {

class FrameCounter : public QObject {
public:
    int frames = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++frames;
        return QObject::eventFilter(watched, event);
    }
};

void timeRun(const std::string &name, velorand::TickSource::Kind kind, int games)
{
    velorand::Form1 window(nullptr, kind);
    window.setText(velorand::Text3, std::to_string(games));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was never exposed\n");
        return;
    }
    velorand::ReportBox *box = window.reportBox();
    QTimer refresh;
    if (name == "plain") {
        auto *pacer = window.findChild<velorand::FramePacer *>();
        QObject::disconnect(pacer, &velorand::FramePacer::frameStarting, box,
                            &velorand::ReportBox::showFrame);
        QObject::connect(&refresh, &QTimer::timeout, box, &velorand::ReportBox::syncDocument);
        refresh.start(100);
    }
    QTest::qWait(200);

    FrameCounter counter;
    window.installEventFilter(&counter);
    QElapsedTimer clock;
    std::printf("running %s\n", name.c_str());
    std::fflush(stdout);
    QTest::mouseClick(window.widget(velorand::Command1), Qt::LeftButton);
    clock.start();
    if (name == "focused") {
        window.activateWindow();
        box->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([box] { return box->hasFocus(); }))
            std::fprintf(stderr, "the report box did not take the focus\n");
    }
    while (window.isControlEnabled(velorand::Timer1))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double rate = games / seconds;
    std::printf("%-8s games=%d seconds=%.3f spins_per_s=%.1f of_limit=%.3f frames_per_s=%.1f "
                "missed=%llu\n",
                name.c_str(), games, seconds, rate, rate / 1000.0, counter.frames / seconds,
                static_cast<unsigned long long>(window.timer()->missedPeriods()));
    std::fflush(stdout);
}

// The machine's own ceiling: the same tick source with an empty slot, over the same time a
// run of `games` takes at the limit.
void timeEmptyTicks(int games)
{
    velorand::TickSource source;
    long ticks = 0;
    QObject::connect(&source, &velorand::TickSource::timeout, [&ticks] { ++ticks; });
    QElapsedTimer clock;
    std::printf("running ceiling\n");
    std::fflush(stdout);
    clock.start();
    source.setEnabled(true);
    while (clock.elapsed() < games)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    source.setEnabled(false);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double rate = ticks / seconds;
    std::printf("%-8s ticks=%ld seconds=%.3f spins_per_s=%.1f of_limit=%.3f missed=%llu\n",
                "ceiling", ticks, seconds, rate, rate / 1000.0,
                static_cast<unsigned long long>(source.missedPeriods()));
    std::fflush(stdout);
}

// The floor of a window that ticks: a bare window whose one label the window's ticks rewrite,
// `games` times.
void timeBareWindow(int games)
{
    QWidget window;
    window.resize(977, 873);
    auto *label = new QLabel(QStringLiteral("0"), &window);
    label->setGeometry(440, 136, 89, 33);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was never exposed\n");
        return;
    }
    QTest::qWait(200);
    velorand::TickSource source;
    int ticks = 0;
    QObject::connect(&source, &velorand::TickSource::timeout, label, [&] {
        label->setText(QString::number(++ticks));
        if (ticks == games)
            source.setEnabled(false);
    });
    QElapsedTimer clock;
    std::printf("running bare\n");
    std::fflush(stdout);
    clock.start();
    source.setEnabled(true);
    while (source.isEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double rate = games / seconds;
    std::printf("%-8s games=%d seconds=%.3f spins_per_s=%.1f of_limit=%.3f missed=%llu\n", "bare",
                games, seconds, rate, rate / 1000.0,
                static_cast<unsigned long long>(source.missedPeriods()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int games = argc > 1 ? std::stoi(argv[1]) : 5000;
    std::vector<std::string> sources;
    for (int i = 2; i < argc; ++i)
        sources.emplace_back(argv[i]);
    if (sources.empty())
        sources = {"best", "coarse"};
    for (const std::string &source : sources) {
        if (source == "hold") {
            // Stays until its input closes, so that a caller can still read its CPU time from
            // /proc once the result line is out.
            while (std::getchar() != EOF) {
            }
            continue;
        }
        if (source == "ceiling") {
            timeEmptyTicks(games);
            continue;
        }
        if (source == "bare") {
            timeBareWindow(games);
            continue;
        }
        const auto kind = source == "coarse" ? velorand::TickSource::Kind::CoarseTimer
                                             : velorand::TickSource::Kind::EveryPeriod;
        timeRun(source, kind, games);
    }
    return 0;
}
