// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// Destroys a window while its frames are in flight, again and again, on Wayland (run it under
// tests/wayland_session.sh):
//   destroyed CYCLES DELAY_US
//                           CYCLES times the program's window is made and shown, a run paints
//                           frame after frame, and the window is destroyed at the tick on which
//                           the run's total reaches a value that moves through 41 games from one
//                           cycle to the next, so that the destruction falls at every moment of
//                           the compositor's frame: exits 0 once every cycle has run
//   closed CYCLES DELAY_US  the same with the window closed as a compositor closes it (Qt's
//                           Wayland platform closes the QWindow), and destroyed hidden
//   stock CYCLES DELAY_US   the same as destroyed with a bare QLabel that counts as fast as it can
//   canary CYCLES DELAY_US  runs stock in a child, and exits 0 only if the child crashes
// Qt 6.3 to 6.4.2 destroy a frame callback on their frame thread and on the main thread at
// once when a window is hidden as its frame comes in. The thread's few instructions between
// the two are stretched here: each wl_callback destroyed on a thread other than the main one
// waits DELAY_US microseconds first (0: as libwayland runs), which turns a crash in thousands
// of closes into one in tens, for a stock window.
#include "patience.h"
#include "ui/form1.h"
#include "ui/tick_source.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace velorand;
using namespace velorand::testing;

namespace {

std::chrono::microseconds frameThreadDelay{0};

// The stock child's cycles, each a tenth of a second here, several times that under the
// sanitizers: a hang, not a slow machine, ends the wait, below the session's CTest timeout.
constexpr int kChildPatienceMs = 240'000;

int fail(int cycle, const char *what)
{
    std::fprintf(stderr, "close_in_frames: cycle %d: %s\n", cycle, what);
    return 1;
}

int destroyWindows(int cycles, bool closeFirst)
{
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        std::fprintf(stderr, "cycle %d\n", cycle);
        auto window = std::make_unique<Form1>();
        window->setText(Text3, "1000000");
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), kPatienceMs))
            return fail(cycle, "the window was never exposed");
        const long long last = 30 + (cycle * 7) % 41;
        QEventLoop loop;
        QObject::connect(window->timer(), &TickSource::timeout, &loop, [&window, &loop, last] {
            if (std::stoll(window->text(Label5)) >= last)
                loop.quit();
        });
        QTimer::singleShot(kPatienceMs, &loop, [&loop] { loop.exit(1); });
        window->StartRun();
        if (loop.exec() != 0)
            return fail(cycle, "the run never reached its games");
        if (closeFirst && (!window->windowHandle()->close() || window->isVisible()))
            return fail(cycle, "the window stayed open");
        window.reset();
    }
    std::printf("%d windows %s in their frames\n", cycles, closeFirst ? "closed" : "destroyed");
    return 0;
}

int destroyStockLabels(int cycles)
{
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        std::fprintf(stderr, "cycle %d\n", cycle);
        auto label = std::make_unique<QLabel>(QStringLiteral("0"));
        label->resize(400, 300);
        label->show();
        if (!QTest::qWaitForWindowExposed(label.get(), kPatienceMs))
            return fail(cycle, "the label was never exposed");
        const int last = 30 + (cycle * 7) % 41;
        QEventLoop loop;
        QTimer counter;
        counter.setTimerType(Qt::PreciseTimer);
        int count = 0;
        QObject::connect(&counter, &QTimer::timeout, &loop, [&] {
            label->setNum(++count);
            if (count >= last)
                loop.quit();
        });
        counter.start(1);
        loop.exec();
        label.reset();
    }
    std::printf("%d stock labels destroyed in their frames\n", cycles);
    return 0;
}

} // namespace

// Exported from the executable (close_in_frames' link options), so Qt's Wayland platform calls
// this one; it passes the call on to libwayland's.
extern "C" void wl_proxy_destroy(struct wl_proxy *proxy)
{
    using Destroy = void (*)(struct wl_proxy *);
    using ClassOf = const char *(*)(struct wl_proxy *);
    static void *const library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    static const auto destroy = reinterpret_cast<Destroy>(dlsym(library, "wl_proxy_destroy"));
    static const auto classOf = reinterpret_cast<ClassOf>(dlsym(library, "wl_proxy_get_class"));
    if (frameThreadDelay.count() > 0 && syscall(SYS_gettid) != getpid() &&
        std::strcmp(classOf(proxy), "wl_callback") == 0)
        std::this_thread::sleep_for(frameThreadDelay);
    destroy(proxy);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::string mode = argc == 4 ? argv[1] : "";
    if (mode != "destroyed" && mode != "closed" && mode != "stock" && mode != "canary") {
        std::fprintf(stderr,
                     "usage: close_in_frames destroyed|closed|stock|canary CYCLES DELAY_US\n");
        return 2;
    }
    const int cycles = std::stoi(argv[2]);
    frameThreadDelay = std::chrono::microseconds(std::stoi(argv[3]));
    if (mode == "destroyed" || mode == "closed")
        return destroyWindows(cycles, mode == "closed");
    if (mode == "stock")
        return destroyStockLabels(cycles);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"stock", argv[2], argv[3]});
    if (!child.waitForStarted(kPatienceMs) || !child.waitForFinished(kChildPatienceMs))
        return fail(0, "the stock child never ran");
    if (child.exitStatus() == QProcess::CrashExit) {
        std::printf("the stock label crashed, as it does up to Qt 6.4.2\n");
        return 0;
    }
    std::fprintf(stderr,
                 "close_in_frames: a stock window destroyed in its frames %d times "
                 "survived (exit %d): Qt no longer destroys a frame callback twice, and "
                 "Form1 need not wait for its last frame\n",
                 cycles, child.exitCode());
    return 1;
}
