// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// Runs the window in a real event loop, on whatever display the environment gives, and checks
// one way a session with it goes. Exits 0 when the check holds.
//   quit              presses Quit in the middle of a run: exec() returns 0
//   close             closes the window in the middle of a run, as a platform would: 0
//   wm-close          asks the window manager to close it (wmctrl -c, _NET_CLOSE_WINDOW): 0
//   finish [GAMES]    plays a run of GAMES games (1000 unless given) to its finish transition
//   placement X Y     the window's frame stands within 1 px of (X, Y) once it is mapped, and
//                     the X server holds its icon (_NET_WM_ICON)
//   screenshot FILE   plays the default run to its end and saves the window as the display
//                     shows it (scripts/screenshot)
//   no-maximise       under a window manager: the window's hints offer no maximise, by button
//                     or function, and a request to maximise it leaves it as it stands
//   clipboard         copies the whole report with Ctrl+A, Ctrl+C during a run; another X
//                     client (xclip) finds plain text alone on the clipboard, and its bytes are
//                     the report as the box held it, CR LF breaks and all
// A watchdog ends a session that hangs, with status 3. It is set far beyond what the slowest
// machine that runs the suite needs (2 cores, the sanitizers, the suite beside it), and below
// the session's CTest timeout, so that a hung session still ends itself and its servers.
#include "patience.h"
#include "ui/form1.h"
#include "ui/report_box.h"
#include "ui/tick_source.h"
#include "window_fixture.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace velorand;
using namespace velorand::testing;

namespace {

constexpr int kWatchdogMs = 240'000;

int fail(const char *what)
{
    std::fprintf(stderr, "window_session: %s\n", what);
    return 1;
}

int placement(Form1 &window, double x, double y)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, kPatienceMs))
        return fail("the window was never exposed");
    // A window manager frames the window after mapping it; give Qt the time to learn of it.
    // Without one (the session says so) there is no frame to wait for.
    if (!qEnvironmentVariableIsEmpty("X11_SESSION_WM") &&
        !QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, kPatienceMs))
        return fail("the window manager never framed the window");
    const QRect frame = window.frameGeometry();
    std::printf("frame %d,%d %dx%d client %d,%d\n", frame.x(), frame.y(), frame.width(),
                frame.height(), window.geometry().x(), window.geometry().y());
    if (qAbs(frame.x() - x) > 1 || qAbs(frame.y() - y) > 1)
        return fail("the frame is not where it should stand");

    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_NET_WM_ICON")});
    if (!xprop.waitForFinished(kPatienceMs))
        return fail("xprop did not answer");
    const QByteArray icon = xprop.readAllStandardOutput();
    if (!icon.contains("Icon ("))
        return fail(("no window icon: " + icon).constData());
    return 0;
}

// The standard output of `program`, or nothing if it fails.
std::optional<QByteArray> outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kPatienceMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QByteArray windowProperty(const Form1 &window, const char *property)
{
    return outputOf(
               QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(window.winId()), QLatin1String(property)})
        .value_or(QByteArray())
        .trimmed();
}

// The window's place and size as the X server has them.
QByteArray serverGeometry(const Form1 &window)
{
    QByteArray geometry;
    const QByteArray info = outputOf(QStringLiteral("xwininfo"),
                                     {QStringLiteral("-id"), QString::number(window.winId())})
                                .value_or(QByteArray());
    for (const QByteArray &line : info.split('\n')) {
        const QByteArray field = line.trimmed();
        if (field.startsWith("Absolute") || field.startsWith("Width") || field.startsWith("Height"))
            geometry += field + ' ';
    }
    return geometry.trimmed();
}

int noMaximise(Form1 &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, kPatienceMs))
        return fail("the window was never exposed");
    if (!QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, kPatienceMs))
        return fail("no window manager frames the window");

    // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status. The functions and the
    // decorations are listed one by one (the "all" bit would make the list the exceptions).
    constexpr unsigned kFunctions = 1, kDecorations = 2;
    constexpr unsigned kAll = 1, kFunctionMinimise = 8, kFunctionMaximise = 16, kClose = 32;
    constexpr unsigned kTitle = 8, kDecorMinimise = 32, kDecorMaximise = 64;
    const QByteArray hints = windowProperty(window, "_MOTIF_WM_HINTS");
    std::printf("%s\n", hints.constData());
    const QList<QByteArray> fields = hints.mid(hints.indexOf('=') + 1).split(',');
    if (fields.size() != 5)
        return fail("no _MOTIF_WM_HINTS");
    const auto field = [&fields](int n) { return fields[n].trimmed().toUInt(nullptr, 0); };
    const unsigned flags = field(0), functions = field(1), decorations = field(2);
    if (flags != (kFunctions | kDecorations) || (functions & kAll) || (decorations & kAll))
        return fail("the hints do not list the functions and the decorations");
    if ((functions & kFunctionMaximise) || (decorations & kDecorMaximise))
        return fail("the hints offer a maximise function or button");
    if (!(functions & kFunctionMinimise) || !(functions & kClose) || !(decorations & kTitle) ||
        !(decorations & kDecorMinimise))
        return fail("the hints take away the title bar, minimise or close");

    // Asked to maximise it, the window manager leaves it as it stands. It handles requests in
    // order, so once the next one (to keep the window above others) shows in _NET_WM_STATE, it
    // has answered the first.
    const QByteArray before = serverGeometry(window);
    const QString id = QString::number(window.winId());
    for (const char *state : {"add,maximized_vert,maximized_horz", "add,above"}) {
        if (!outputOf(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), id,
                                                 QStringLiteral("-b"), QLatin1String(state)}))
            return fail("wmctrl failed");
    }
    QByteArray state;
    if (!QTest::qWaitFor(
            [&] {
                state = windowProperty(window, "_NET_WM_STATE");
                return state.contains("_NET_WM_STATE_ABOVE");
            },
            20000))
        return fail("the window manager did not answer");
    const QByteArray after = serverGeometry(window);
    std::printf("%s\nbefore: %s\nafter:  %s\n", state.constData(), before.constData(),
                after.constData());
    if (state.contains("MAXIMIZED"))
        return fail("the window is maximised");
    if (after != before)
        return fail("the window's geometry changed");
    const QByteArray actions = windowProperty(window, "_NET_WM_ALLOWED_ACTIONS");
    std::printf("%s\n", actions.constData());
    if (!actions.contains("_NET_WM_ACTION_CLOSE") || actions.contains("_NET_WM_ACTION_MAXIMIZE"))
        return fail("the window manager offers to maximise the window");
    return 0;
}

// What another X client reads from the clipboard as `target`, while this one serves it.
QByteArray readClipboard(const QString &target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), target});
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, kPatienceMs)) {
        xclip.kill();
        xclip.waitForFinished();
    }
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

int clipboard(Form1 &window)
{
    const auto total = [&window] { return std::stoll(window.text(Label5)); };
    window.setText(Text3, "");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, kPatienceMs))
        return fail("the window was never exposed");
    window.StartRun();
    ReportBox *box = window.reportBox();
    if (!QTest::qWaitFor([&] { return total() >= 50; }, kPatienceMs))
        return fail("the run does not go on");
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    const qint64 selected = total();
    if (!QTest::qWaitFor([&] { return total() >= selected + 100; }, kPatienceMs))
        return fail("the run does not go on");
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    const QByteArray copied = box->text().toUtf8();

    // The selection's own targets and the forms of plain text, nothing else.
    const QByteArray targets = readClipboard(QStringLiteral("TARGETS"));
    std::printf("targets: %s\n", targets.simplified().constData());
    static const QSet<QByteArray> plainText = {
        "TARGETS", "MULTIPLE", "TIMESTAMP",     "SAVE_TARGETS", "UTF8_STRING",
        "STRING",  "TEXT",     "COMPOUND_TEXT", "text/plain",   "text/plain;charset=utf-8"};
    const QList<QByteArray> offered = targets.trimmed().split('\n');
    for (const QByteArray &target : offered) {
        if (!plainText.contains(target.trimmed()))
            return fail(("the clipboard offers " + target).constData());
    }
    if (!offered.contains("UTF8_STRING"))
        return fail("the clipboard offers no UTF8_STRING");
    for (const char *target : {"UTF8_STRING", "text/plain"}) {
        const QByteArray bytes = readClipboard(QLatin1String(target));
        const QString fault = testing::reportFault(QString::fromUtf8(bytes));
        if (!fault.isEmpty())
            return fail(qPrintable(QStringLiteral("%1: %2").arg(target, fault)));
        if (bytes != copied)
            return fail(qPrintable(QStringLiteral("%1 is not the box's text").arg(target)));
    }
    std::printf("copied at %s games, read at %lld\n",
                qPrintable(testing::reportLines(QString::fromUtf8(copied)).last()), total());
    window.StopRun();
    return 0;
}

// Runs `action` once the run has gone on for a while: after 50 games.
void whenRunning(Form1 &window, std::function<void()> action)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window.timer(), &TickSource::timeout, &window,
                                   [&window, connection, action] {
                                       if (std::stoi(window.text(Label5)) >= 50) {
                                           QObject::disconnect(*connection);
                                           action();
                                       }
                                   });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    Form1 window;

    if (mode == "placement" && argc == 4)
        return placement(window, std::stod(argv[2]), std::stod(argv[3]));
    if (mode == "clipboard")
        return clipboard(window);
    if (mode == "no-maximise")
        return noMaximise(window);

    QTimer::singleShot(kWatchdogMs, &app, [] {
        std::fprintf(stderr, "window_session: the event loop did not end\n");
        QCoreApplication::exit(3);
    });
    if ((mode == "finish" && argc <= 3) || (mode == "screenshot" && argc == 3)) {
        const std::string games = mode == "finish" && argc == 3 ? argv[2] : "1000";
        const QString file = mode == "screenshot" ? QString::fromLocal8Bit(argv[2]) : QString();
        window.setText(Text3, games);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, kPatienceMs))
            return fail("the window was never exposed");
        QObject::connect(
            window.timer(), &TickSource::timeout, &window, [&window, mode, file, games] {
                if (window.isControlEnabled(Timer1))
                    return;
                if (window.text(Label5) != games || window.isControlEnabled(Command1)) {
                    std::fprintf(stderr, "window_session: the run did not finish at %s\n",
                                 games.c_str());
                    QCoreApplication::exit(1);
                    return;
                }
                std::printf("finished: %s games on %s\n", window.text(Label5).c_str(),
                            qPrintable(QGuiApplication::platformName()));
                if (mode == "finish") {
                    QCoreApplication::exit(0);
                    return;
                }
                // The last frame shows the report as its document draws it.
                auto *box = window.reportBox();
                if (!QTest::qWaitFor(
                        [box] { return box->display() == ReportBox::Display::Document; },
                        kPatienceMs))
                    QCoreApplication::exit(1);
                // Painted and flushed now; the X server takes the flush before the grab.
                window.repaint();
                const bool saved = window.screen()->grabWindow(window.winId()).save(file, "PNG");
                std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
                QCoreApplication::exit(saved ? 0 : 1);
            });
        QTest::mouseClick(window.widget(Command1), Qt::LeftButton);
        return app.exec();
    }
    if (mode != "quit" && mode != "close" && mode != "wm-close") {
        std::fprintf(stderr,
                     "usage: window_session quit|close|wm-close|finish [GAMES]|placement X Y|"
                     "screenshot FILE|clipboard|no-maximise\n");
        return 2;
    }
    window.setText(Text3, "");
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.StartRun(); });
    whenRunning(window, [&window, mode] {
        if (mode == "quit") {
            window.StopRun();
            static_cast<QPushButton *>(window.widget(Command4))->click();
        } else if (mode == "close") {
            window.close();
        } else {
            QProcess::startDetached(QStringLiteral("wmctrl"),
                                    {QStringLiteral("-c"), QStringLiteral("Velorand")});
        }
    });
    return app.exec();
}
