// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// Runs the window in a real event loop, on whatever display the environment gives, and checks
// one way a session with it goes. Exits 0 when the check holds.
//   quit              presses Quit in the middle of a run: exec() returns 0
//   close             closes the window in the middle of a run, as a platform would: 0
//   wm-close          asks the window manager to close it (wmctrl -c, _NET_CLOSE_WINDOW): 0
//   finish [GAMES]    plays a run of GAMES games (1000 unless given) to its finish transition
//   placement X Y [AREA]
//                     the window's frame stands within 1 px of (X, Y) once it is mapped, and
//                     the X server holds its icon (_NET_WM_ICON); given AREA (X,Y,WIDTH,HEIGHT),
//                     the root window's work area is that, as beside a desktop's panels
//   placement centred the same, the frame centred on the screen by the frame the window
//                     manager sets, whatever it is (its size changes between KWin's releases)
//   screenshot FILE   plays the default run to its end and saves the window as the display
//                     shows it (scripts/screenshot)
//   no-maximise       under a window manager: the window's hints offer no maximise, by button
//                     or function, and a request to maximise it leaves it as it stands
//   stays-whole STATE under a window manager: another program's request for STATE
//                     (fullscreen, or maximized_vert,maximized_horz) leaves the window whole,
//                     centred where it stood
//   compositor-whole STATE
//                     on Wayland: the window is made STATE (maximised, as the maximise button
//                     of Qt's own title bar asks; fullscreen, as KWin's window menu or a sway
//                     binding sets it, or as the window asks elsewhere), twice; each time the
//                     compositor's state is left at once and the window stands 977x873
//                     (under wayland_session.sh --trace)
//   late-extents PRESS X Y [zero-answer]
//                     on X11 under a window manager that answers no frame request (one faked
//                     on the root window, with nothing behind it), or with zero-answer one
//                     that answers it at once with no frame (0, 0, 0, 0), as mutter 48 does:
//                     after PRESS (key, button or none) on the window, or while a button
//                     pressed on it is still held (held), another client sets its frame late;
//                     the client area then stands within 1 px of (X, Y), and where it stood
//                     after a press
//   scale-change [--resolution=WxH] [READER...]
//                     on Wayland (sway or mutter, under wayland_session.sh --trace), on the
//                     platform QT_QPA_PLATFORM names (wayland or wayland-egl): the
//                     screen's scale goes from 1 to 2 during a run with the focus in the
//                     report (under sway with the output's resolution set to WxH in the same
//                     command); the window then draws at 2x, as its compositor is told, its run,
//                     focus, title, app_id, size and state as they were; given READER (python3
//                     tests/atspi_reader.py, under atspi_session.sh), a screen reader reads and
//                     hears the window as before
//   clipboard         copies the whole report with Ctrl+A, Ctrl+C during a run; another X
//                     client (xclip) finds plain text alone on the clipboard, and its bytes are
//                     the report as the box held it, CR LF breaks and all
// A watchdog ends a session that hangs, with status 3. It is set far beyond what the slowest
// machine that runs the suite needs (2 cores, the sanitizers, the suite beside it), and below
// the session's CTest timeout, so that a hung session still ends itself and its servers.
#include "patience.h"
#include "ui/accessible_factory.h"
#include "ui/application_identity.h"
#include "ui/form1.h"
#include "ui/report_box.h"
#include "ui/tick_source.h"
#include "wayland_trace.h"
#include "window_fixture.h"

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QApplication>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <xcb/xcb.h>

using namespace velorand;
using namespace velorand::testing;

namespace {

constexpr int kWatchdogMs = 240'000;

int fail(const char *what)
{
    std::fprintf(stderr, "window_session: %s\n", what);
    return 1;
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

// The window's frame as the X server has it: the client's place less the frame's thickness
// the window manager set (_NET_FRAME_EXTENTS: left, right, top, bottom), none without one.
std::optional<QRect> serverFrame(const Form1 &window)
{
    const QByteArray info = outputOf(QStringLiteral("xwininfo"),
                                     {QStringLiteral("-id"), QString::number(window.winId())})
                                .value_or(QByteArray());
    QRect client;
    for (const QByteArray &line : info.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(':');
        if (parts.size() != 2)
            continue;
        const int value = parts[1].trimmed().toInt();
        if (parts[0] == "Absolute upper-left X")
            client.moveLeft(value);
        else if (parts[0] == "Absolute upper-left Y")
            client.moveTop(value);
        else if (parts[0] == "Width")
            client.setWidth(value);
        else if (parts[0] == "Height")
            client.setHeight(value);
    }
    if (client.isEmpty())
        return std::nullopt;
    const QByteArray extents = windowProperty(window, "_NET_FRAME_EXTENTS");
    const QList<QByteArray> fields = extents.mid(extents.indexOf('=') + 1).split(',');
    if (fields.size() != 4)
        return qEnvironmentVariableIsEmpty("X11_SESSION_WM") ? std::optional(client) : std::nullopt;
    const auto field = [&fields](int n) { return fields[n].trimmed().toInt(); };
    return client.adjusted(-field(0), -field(2), field(1), field(3));
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Sets the root window's work area (_NET_WORKAREA: x, y, width, height), as a desktop sets it
// beside its panels, and waits until the screen's available geometry is that area.
bool setWorkArea(const QRect &area)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t values[] = {std::uint32_t(area.x()), std::uint32_t(area.y()),
                                    std::uint32_t(area.width()), std::uint32_t(area.height())};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root,
                        internAtom(connection, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32, 4, values);
    xcb_flush(connection);
    return QTest::qWaitFor(
        [&] { return QGuiApplication::primaryScreen()->availableGeometry() == area; }, kPatienceMs);
}

// `x` and `y` NaN: the frame stands centred on the screen, whatever frame the window manager
// put around the window, so long as it put one.
int placement(Form1 &window, double x, double y, const std::optional<QRect> &workArea)
{
    if (workArea && !setWorkArea(*workArea))
        return fail("the screen's available geometry never became the work area");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, kPatienceMs))
        return fail("the window was never exposed");
    // A window manager frames the window after mapping it, and one that tells the frame only
    // then has the window moved once more: wait for the frame to stand where it should.
    const bool centred = std::isnan(x) || std::isnan(y);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::optional<QRect> frame;
    const bool placed = QTest::qWaitFor(
        [&] {
            frame = serverFrame(window);
            if (!frame || (centred && frame->size() == window.size()))
                return false;
            const double left = centred ? (screen.width() - frame->width()) / 2.0 : x;
            const double top = centred ? (screen.height() - frame->height()) / 2.0 : y;
            return qAbs(frame->x() - left) <= 1 && qAbs(frame->y() - top) <= 1;
        },
        kPatienceMs);
    if (!frame)
        return fail("the window manager never framed the window");
    std::printf(
        "frame %d,%d %dx%d client %d,%d under %s\n", frame->x(), frame->y(), frame->width(),
        frame->height(), window.geometry().x(), window.geometry().y(),
        qPrintable(qEnvironmentVariable("X11_SESSION_WM", QStringLiteral("no window manager"))));
    if (!placed)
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

// Asks the window manager, as another program does (`wmctrl -b add,STATE`), for `state` of
// `window`. It handles requests in order, so once the next one (to keep the window above others)
// shows in _NET_WM_STATE, it has answered the first: that _NET_WM_STATE, or nullopt.
std::optional<QByteArray> requestState(Form1 &window, const QString &state)
{
    const QString id = QString::number(window.winId());
    for (const QString &request : {QStringLiteral("add,") + state, QStringLiteral("add,above")}) {
        if (!outputOf(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), id,
                                                 QStringLiteral("-b"), request}))
            return std::nullopt;
    }
    QByteArray netState;
    if (!QTest::qWaitFor(
            [&] {
                netState = windowProperty(window, "_NET_WM_STATE");
                return netState.contains("_NET_WM_STATE_ABOVE");
            },
            kPatienceMs))
        return std::nullopt;
    return netState;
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
    const std::optional<QByteArray> state =
        requestState(window, QStringLiteral("maximized_vert,maximized_horz"));
    if (!state)
        return fail("the window manager did not answer");
    const QByteArray after = serverGeometry(window);
    std::printf("%s\nbefore: %s\nafter:  %s\n", state->constData(), before.constData(),
                after.constData());
    if (state->contains("MAXIMIZED"))
        return fail("the window is maximised");
    if (after != before)
        return fail("the window's geometry changed");
    const QByteArray actions = windowProperty(window, "_NET_WM_ALLOWED_ACTIONS");
    std::printf("%s\n", actions.constData());
    if (!actions.contains("_NET_WM_ACTION_CLOSE") || actions.contains("_NET_WM_ACTION_MAXIMIZE"))
        return fail("the window manager offers to maximise the window");
    return 0;
}

// The states the platform reports for a window, as its compositor or window manager set them,
// in order, and those the window then asks itself. Made before the window is first shown, it
// hears each change before the window's own slots, which may leave a state at once: by the new
// state Qt tells, and by the window's state at the spontaneous event that follows (from Qt 6.8
// the window has left it by then; Qt 6.4 may tell the state by that event alone).
class ReportedStates : public QObject {
public:
    explicit ReportedStates(QWindow *window)
        : m_window(window)
    {
        connect(window, &QWindow::windowStateChanged, this, &ReportedStates::told);
        window->installEventFilter(this);
    }
    QList<Qt::WindowStates> states;
    // Set while the session itself asks for a state, whose change is not the platform's.
    bool asking = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowStateChange &&
            event->spontaneous())
            states.append(m_window->windowStates());
        return false;
    }

private:
    void told(Qt::WindowState state)
    {
        if (!asking)
            states.append(state);
    }

    QWindow *m_window;
};

// Under a window manager: another program asks for the window to be made `state` (fullscreen,
// or maximised both ways), as `wmctrl -b add,STATE` asks; the window leaves that state and
// stands whole where it stood, centred.
int staysWhole(Form1 &window, const QString &state)
{
    window.show();
    QWindow *handle = window.windowHandle();
    ReportedStates reported(handle);
    if (!QTest::qWaitForWindowExposed(&window, kPatienceMs))
        return fail("the window was never exposed");
    const QSize screen(1920, 1080);
    std::optional<QRect> frame;
    const auto centred = [&] {
        frame = serverFrame(window);
        return frame && frame->size() != window.size() &&
               qAbs(frame->x() - (screen.width() - frame->width()) / 2.0) <= 1 &&
               qAbs(frame->y() - (screen.height() - frame->height()) / 2.0) <= 1;
    };
    const auto text = [](const std::optional<QRect> &rect) {
        return rect ? QStringLiteral("%1,%2 %3x%4")
                          .arg(rect->x())
                          .arg(rect->y())
                          .arg(rect->width())
                          .arg(rect->height())
                    : QStringLiteral("none");
    };
    if (!QTest::qWaitFor(centred, kPatienceMs)) {
        std::printf("frame %s, window %s\n", qPrintable(text(frame)),
                    qPrintable(text(window.geometry())));
        return fail("the window never stood framed and centred");
    }
    const QRect before = *frame;

    if (!requestState(window, state))
        return fail("the window manager did not answer");
    QByteArray netState;
    const bool whole = QTest::qWaitFor(
        [&] {
            netState = windowProperty(window, "_NET_WM_STATE");
            frame = serverFrame(window);
            return !netState.contains("FULLSCREEN") && !netState.contains("MAXIMIZED") && frame &&
                   *frame == before;
        },
        kPatienceMs);
    // Which side kept the state: Qt never told it (nothing reported), or the window left it
    // (the state reported, then none) and the window manager kept it.
    QStringList told;
    for (const Qt::WindowStates reportedState : reported.states)
        told.append(QString::number(int(reportedState), 16));
    std::printf("asked for %s under %s: %s\nframe before %s, after %s\n"
                "states reported 0x%s, now 0x%x\n",
                qPrintable(state), qPrintable(qEnvironmentVariable("X11_SESSION_WM")),
                netState.constData(), qPrintable(text(before)), qPrintable(text(frame)),
                qPrintable(told.join(QStringLiteral(", 0x"))), int(handle->windowStates()));
    return whole ? 0 : fail("the window did not stand whole where it stood");
}

// Has KWin make the window titled Velorand fullscreen, as its window menu does: a script loaded
// through its D-Bus scripting interface and run. `name` tells the script from others loaded.
bool kwinFullScreen(const QString &name)
{
    QTemporaryDir folder;
    QFile script(folder.filePath(QStringLiteral("fullscreen.js")));
    if (!folder.isValid() || !script.open(QIODevice::WriteOnly))
        return false;
    // KWin 6 lists its windows in windowList(), KWin 5 in clientList().
    script.write("var windows = workspace.windowList ? workspace.windowList()\n"
                 "                                   : workspace.clientList();\n"
                 "for (var i = 0; i < windows.length; ++i) {\n"
                 "    if (windows[i].caption == 'Velorand')\n"
                 "        windows[i].fullScreen = true;\n"
                 "}\n");
    script.close();
    const QString service = QStringLiteral("org.kde.KWin");
    QDBusInterface scripting(service, QStringLiteral("/Scripting"),
                             QStringLiteral("org.kde.kwin.Scripting"));
    const QDBusReply<int> id =
        scripting.call(QStringLiteral("loadScript"), script.fileName(), name);
    if (!id.isValid() || id.value() < 0) {
        std::fprintf(stderr, "window_session: KWin did not load the script: %s\n",
                     qPrintable(id.error().message()));
        return false;
    }
    // The loaded script's object: /Scripting/Script<id> in KWin 6, /<id> in KWin 5, as KWin's
    // own tree of objects lists it.
    const auto children = [&](const QString &path) {
        QDBusInterface node(service, path, QStringLiteral("org.freedesktop.DBus.Introspectable"));
        const QDBusReply<QString> xml = node.call(QStringLiteral("Introspect"));
        return xml.isValid() ? xml.value() : QString();
    };
    QString path = QStringLiteral("/%1").arg(id.value());
    if (children(QStringLiteral("/Scripting"))
            .contains(QStringLiteral("<node name=\"Script%1\"").arg(id.value())))
        path = QStringLiteral("/Scripting/Script%1").arg(id.value());
    QDBusInterface loaded(service, path, QStringLiteral("org.kde.kwin.Script"));
    const QDBusReply<void> ran = loaded.call(QStringLiteral("run"));
    if (!ran.isValid())
        std::fprintf(stderr, "window_session: KWin did not run the script: %s\n",
                     qPrintable(ran.error().message()));
    return ran.isValid();
}

// On Wayland: the window is made `state` (maximised or fullscreen) twice over, each time as a
// user would; the compositor's state must be left at once, and the window stand 977x873. The
// second request is answered after anything the compositor sent about the first, so the first
// leave is seen to hold. Where the compositor sets the state (KWin's menu, a sway binding), it
// must be seen set and then left. Where the window itself asks (Qt's maximise button), the
// program takes the request back at once; Qt tells the compositor only what differs from the
// state it last took from it, so the taking back reaches the compositor once its maximised
// answer is in (so from Qt 6.4 to 6.11, under mutter 43 to 51). The request and its taking back
// must both reach the compositor, in that order, and the compositor's answers after them leave
// the window in neither state.
int compositorWhole(Form1 &window, const QString &state)
{
    const QString compositor = qEnvironmentVariable("WAYLAND_SESSION_COMPOSITOR");
    WaylandTrace trace;
    if (!trace.open())
        return fail("no trace of the requests to the compositor (WAYLAND_TRACE)");
    window.show();
    QWindow *handle = window.windowHandle();
    ReportedStates reported(handle);
    if (!QTest::qWaitForWindowExposed(&window, kPatienceMs))
        return fail("the window was never exposed");
    const QSize whole(977, 873);
    // Active once the compositor manages it, as a user finds it.
    if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == handle; }, kPatienceMs))
        return fail("the window was never active");
    if (!QTest::qWaitFor([&] { return window.size() == whole; }, kPatienceMs))
        return fail("the window never stood 977x873");
    const Qt::WindowState asked =
        state == QLatin1String("fullscreen") ? Qt::WindowFullScreen : Qt::WindowMaximized;
    const QString request = asked == Qt::WindowFullScreen ? QStringLiteral("set_fullscreen")
                                                          : QStringLiteral("set_maximized");
    constexpr Qt::WindowStates kSizeChanging = Qt::WindowMaximized | Qt::WindowFullScreen;
    const auto requests = [&] {
        const std::optional<WaylandTrace::Toplevel> toplevel =
            trace.toplevel(QStringLiteral("Velorand"));
        return toplevel ? toplevel->stateRequests : QStringList();
    };
    for (int round = 1; round <= 2; ++round) {
        const qsizetype before = reported.states.size();
        const qsizetype requestsBefore = requests().size();
        bool windowAsks = false;
        if (asked == Qt::WindowMaximized) {
            // What the maximise button of Qt's own title bar does (the bradient decoration).
            reported.asking = windowAsks = true;
            handle->setWindowStates(handle->windowStates() ^ Qt::WindowMaximized);
            reported.asking = false;
        } else if (compositor == QLatin1String("kwin_wayland")) {
            if (!kwinFullScreen(QStringLiteral("velorand-fullscreen-%1").arg(round)))
                return fail("KWin did not take the script");
        } else if (compositor == QLatin1String("sway")) {
            // As a binding (Mod+f) does.
            if (!outputOf(QStringLiteral("swaymsg"),
                          {QStringLiteral("[title=\"^Velorand$\"] fullscreen enable")}))
                return fail("swaymsg failed");
        } else {
            reported.asking = windowAsks = true;
            handle->setWindowStates(handle->windowStates() | Qt::WindowFullScreen);
            reported.asking = false;
        }
        const auto seen = [&] {
            for (qsizetype n = before; n < reported.states.size(); ++n) {
                if (reported.states[n] & asked)
                    return true;
            }
            return false;
        };
        // The window's request, its taking back and a configure acknowledged after both.
        const auto askedAndTakenBack = [&] {
            const QStringList sent = requests().mid(requestsBefore);
            const qsizetype set = sent.indexOf(request);
            const qsizetype unset = sent.indexOf(QStringLiteral("un") + request, set + 1);
            return set >= 0 && unset > set &&
                   sent.indexOf(QStringLiteral("ack_configure"), unset + 1) > unset;
        };
        const bool answered = QTest::qWaitFor(windowAsks ? std::function<bool()>(askedAndTakenBack)
                                                         : std::function<bool()>(seen),
                                              kPatienceMs);
        const bool left = answered && QTest::qWaitFor(
                                          [&] {
                                              return reported.states.size() > before &&
                                                     !(reported.states.last() & kSizeChanging) &&
                                                     !(handle->windowStates() & kSizeChanging) &&
                                                     window.size() == whole;
                                          },
                                          kPatienceMs);
        QStringList told;
        for (qsizetype n = before; n < reported.states.size(); ++n)
            told.append(QString::number(int(reported.states[n]), 16));
        std::printf("round %d, %s under %s: states reported 0x%s, now 0x%x, size %dx%d; "
                    "requests %s\n",
                    round, qPrintable(state), qPrintable(compositor),
                    qPrintable(told.join(QStringLiteral(", 0x"))), int(handle->windowStates()),
                    window.width(), window.height(),
                    qPrintable(requests().mid(requestsBefore).join(QLatin1Char(' '))));
        if (!answered && windowAsks)
            return fail("the request and its taking back did not both reach the compositor, "
                        "or it never answered them");
        if (!answered)
            return fail("the compositor never set the state");
        if (!left)
            return fail("the window did not leave the state and stand 977x873");
    }
    return 0;
}

// Sets the scale of the compositor's one screen as its own tools do: sway's output command,
// which given a `resolution` (WIDTHxHEIGHT) sets that in the same command; mutter's display
// configuration over D-Bus, as GNOME's settings apply it.
bool setScreenScale(const QString &compositor, int scale, const QString &resolution)
{
    if (compositor == QLatin1String("sway")) {
        const QString mode =
            resolution.isEmpty() ? QString() : QStringLiteral("resolution %1 ").arg(resolution);
        return bool(
            outputOf(QStringLiteral("swaymsg"),
                     {QStringLiteral("output HEADLESS-1 %1scale %2").arg(mode).arg(scale)}));
    }
    if (compositor != QLatin1String("mutter") || !resolution.isEmpty())
        return false;
    // On the compositor's own bus, which a private accessibility session's bus hides.
    const QString bus = qEnvironmentVariable("WAYLAND_SESSION_BUS");
    const QStringList call = {QStringLiteral("call"),
                              bus.isEmpty() ? QStringLiteral("--session")
                                            : QStringLiteral("--address=") + bus,
                              QStringLiteral("--dest"),
                              QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                              QStringLiteral("--object-path"),
                              QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
                              QStringLiteral("--method")};
    const QString state = QString::fromUtf8(
        outputOf(QStringLiteral("gdbus"),
                 call +
                     QStringList{QStringLiteral("org.gnome.Mutter.DisplayConfig.GetCurrentState")})
            .value_or(QByteArray()));
    // (uint32 SERIAL, [(('CONNECTOR', vendor, product, serial), [('MODE', ...
    static const QRegularExpression current(
        QStringLiteral(R"(^\(uint32 (\d+), \[\(\('([^']*)'.*?\), \[\('([^']*)')"));
    const QRegularExpressionMatch monitor = current.match(state);
    if (!monitor.hasMatch())
        return false;
    // The one logical monitor at (0, 0), primary, unrotated; applied until mutter ends.
    const QString logical =
        QStringLiteral("[(0, 0, %1.0, uint32 0, true, [('%2', '%3', @a{sv} {})])]")
            .arg(scale)
            .arg(monitor.captured(2), monitor.captured(3));
    return bool(outputOf(
        QStringLiteral("gdbus"),
        call + QStringList{QStringLiteral("org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig"),
                           monitor.captured(1), QStringLiteral("1"), logical,
                           QStringLiteral("@a{sv} {}")}));
}

// A screen reader's client beside the program (tests/atspi_reader.py follow): the lines of what
// it hears and reads over AT-SPI, gathered while the program's event loop answers its queries.
class Reader {
public:
    ~Reader()
    {
        // It ends with its standard input.
        m_process.closeWriteChannel();
        m_process.waitForFinished(kPatienceMs);
    }

    // Starts `command` (the reader's interpreter and script) and waits until it listens.
    bool start(const QStringList &command)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(command.first(), command.mid(1) << QStringLiteral("follow")
                                                        << QCoreApplication::applicationName());
        const bool listens =
            waitFor([](const QString &line) { return line == QLatin1String("listening"); }) >= 0;
        if (!listens)
            std::fprintf(stderr, "window_session: the reader %s (%s)\n",
                         m_process.state() == QProcess::NotRunning ? "ended" : "is silent",
                         qPrintable(m_process.errorString()));
        return listens;
    }

    // The lines of what the reader reads of the program's windows now, "end" aside.
    std::optional<QStringList> tree()
    {
        const qsizetype from = m_lines.size();
        m_process.write("tree\n");
        const qsizetype end =
            waitFor([](const QString &line) { return line == QLatin1String("end"); }, from);
        if (end < 0)
            return std::nullopt;
        QStringList read;
        for (qsizetype n = from; n < end; ++n) {
            if (!m_lines[n].startsWith(QLatin1String("event ")))
                read.append(m_lines[n]);
        }
        return read;
    }

    // Waits for a line from `from` on that `matches`; its index, or -1. The event loop waits
    // for the reader's output alone, to answer each of its calls at once.
    qsizetype waitFor(const std::function<bool(const QString &)> &matches, qsizetype from = 0)
    {
        QDeadlineTimer patience(kPatienceMs);
        for (qsizetype n = from;; ++n) {
            while (n == m_lines.size()) {
                if (m_process.canReadLine()) {
                    m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
                    continue;
                }
                if (m_process.state() == QProcess::NotRunning || patience.hasExpired())
                    return -1;
                QEventLoop loop;
                QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop,
                                 &QEventLoop::quit);
                QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
                QTimer::singleShot(patience.remainingTime(), &loop, &QEventLoop::quit);
                loop.exec();
            }
            if (matches(m_lines[n]))
                return n;
        }
    }

    // The line of the event told from `from` of `type` on a source named `name` (a name
    // change's source by its description), or -1.
    qsizetype waitForEvent(const QString &type, const QString &name, qsizetype from)
    {
        return waitFor(
            [&](const QString &line) {
                const QStringList fields = line.split(QLatin1Char(' '));
                return fields.size() >= 4 && fields[0] == QLatin1String("event") &&
                       fields[2] == type &&
                       line.section(QLatin1Char(' '), 3).section(QLatin1Char('|'), 1) == name;
            },
            from);
    }

    // When the reader was told the event on `line`, in seconds.
    double timeOf(qsizetype line) const
    {
        return m_lines[line].section(QLatin1Char(' '), 1, 1).toDouble();
    }

    qsizetype lineCount() const { return m_lines.size(); }

    // The events told from `from` on, as the reader printed them.
    QStringList eventsFrom(qsizetype from) const
    {
        return m_lines.mid(from).filter(QRegularExpression(QStringLiteral("^event ")));
    }

private:
    QProcess m_process;
    QStringList m_lines;
};

// Whether the reader reads one window titled Velorand, showing, visible and active, and the
// focus in its report.
bool readsWhole(const QStringList &tree)
{
    QStringList frames;
    for (const QString &line : tree) {
        if (line.startsWith(QLatin1String("frame frame|Velorand ")))
            frames.append(line.section(QLatin1String("states="), 1));
    }
    if (frames.size() != 1)
        return false;
    const QStringList states = frames.first().split(QLatin1Char(','));
    return states.contains(QLatin1String("showing")) && states.contains(QLatin1String("visible")) &&
           states.contains(QLatin1String("active")) &&
           tree.contains(QLatin1String("focused text|Statistics"));
}

void printTree(const char *when, const QStringList &tree)
{
    std::printf("the reader %s:\n  %s\n", when, qPrintable(tree.join(QLatin1String("\n  "))));
}

// Once the window is made anew, the reader reads it as before, and is told as before: the window
// left and came back, the focus came back to the report and moves by Tab, and the total's name
// is told once a second (3 s the loose bound of a loaded machine). `from` is the reader's first
// line after the change.
// Qt 6.4's Wayland platform keeps a window's buffer scale until the window moves to another
// screen, and the program makes its window anew at a new scale; Qt 6.8 follows by itself.
constexpr bool kMadeAnew = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

int readerFollows(Reader &reader, const QStringList &before, qsizetype from)
{
    const QString frame = QStringLiteral("Velorand");
    if (kMadeAnew) {
        const qsizetype left =
            reader.waitForEvent(QStringLiteral("window:deactivate"), frame, from);
        const qsizetype back =
            left < 0 ? -1 : reader.waitForEvent(QStringLiteral("window:activate"), frame, left);
        if (back < 0)
            return fail("the reader was not told that the window left and came back");
        if (reader.waitForEvent(QStringLiteral("focus:"), QStringLiteral("Statistics"), back) < 0)
            return fail("the reader was not told that the focus came back to the report");
    }
    const std::optional<QStringList> after = reader.tree();
    if (after)
        printTree("reads after the change", *after);
    if (!after || *after != before)
        return fail("the reader reads the window made anew otherwise than before");

    QWidget *report = QApplication::focusWidget();
    const qsizetype tabbed = reader.lineCount();
    QTest::keyClick(report, Qt::Key_Tab);
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() != report; }, kPatienceMs))
        return fail("Tab did not move the focus");
    const QString nextName =
        QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Name);
    std::printf("Tab moved the focus to %s\n", qPrintable(nextName));
    if (nextName.isEmpty())
        return fail("Tab did not move the focus to a named control");
    if (reader.waitForEvent(QStringLiteral("focus:"), nextName, tabbed) < 0)
        return fail("the reader was not told that the focus moved");
    const std::optional<QStringList> moved = reader.tree();
    if (!moved || moved->contains(QLatin1String("focused text|Statistics")) ||
        moved
            ->filter(QRegularExpression(QStringLiteral("^focused [^|]*\\|") +
                                        QRegularExpression::escape(nextName) + u'$'))
            .isEmpty()) {
        if (moved)
            printTree("reads after Tab", *moved);
        printTree("was told after Tab", reader.eventsFrom(tabbed));
        return fail("the reader does not read the focus where Tab moved it");
    }

    // Told while the reader reads nothing else: the times it gives are when it was told.
    const QString nameChange = QStringLiteral("object:property-change:accessible-name");
    const QString total = QStringLiteral("Total Games");
    QList<double> tells;
    for (qsizetype tell = reader.lineCount();
         tells.size() < 3 && (tell = reader.waitForEvent(nameChange, total, tell)) >= 0; ++tell) {
        // The events of one tell come together.
        if (tells.isEmpty() || reader.timeOf(tell) - tells.last() > 0.2)
            tells.append(reader.timeOf(tell));
    }
    if (tells.size() < 3)
        return fail("the reader was not told the total after the change");
    std::printf("the total told %.2f s and %.2f s apart after the change\n", tells[1] - tells[0],
                tells[2] - tells[1]);
    if (tells[1] - tells[0] > 3 || tells[2] - tells[1] > 3)
        return fail("the total was told more than 3 s apart");
    return 0;
}

// On Wayland: the screen's scale goes from 1 to 2 while a run goes on and the report has the
// focus, under sway with the output's `resolution` in the same command when given (3840x2160
// keeps the screen's logical size, so only the scale tells the change). The window draws at 2x, as
// its compositor is told: the buffer scale 2, and a buffer twice its geometry. The run goes on with
// its counts, and the focus, title, app_id, fixed size and state stay as they were. A stock window
// beside it keeps 1x, Qt 6.4's own fault that the program mends: once Qt mends it, this canary
// fails, and says so. Given a reader's command (tests/atspi_reader.py, on a private accessibility
// bus), a screen reader finds the window made anew as it found it before, and is told its events as
// before (readerFollows).
int scaleChange(Form1 &window, const QString &resolution, const QStringList &readerCommand)
{
    const QString compositor = qEnvironmentVariable("WAYLAND_SESSION_COMPOSITOR");
    setApplicationIdentity();
    WaylandTrace trace;
    if (!trace.open())
        return fail("no trace of the requests to the compositor (WAYLAND_TRACE)");
    std::printf("on Qt's %s platform\n", qPrintable(QGuiApplication::platformName()));
    if (QGuiApplication::platformName() != qEnvironmentVariable("QT_QPA_PLATFORM"))
        return fail("the platform is not the one the session names");
    // The stock window first, active before the window comes, as each new window is: shown
    // together, both come to the compositor in one frame, and which of the two it then focuses
    // is its own choice (mutter 48 the one shown last, mutter 51 the other).
    QWidget stock;
    stock.setWindowTitle(QStringLiteral("Stock window"));
    stock.resize(300, 200);
    stock.show();
    if (!QTest::qWaitForWindowExposed(&stock, kPatienceMs))
        return fail("the stock window was never exposed");
    if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == stock.windowHandle(); },
                         kPatienceMs))
        return fail("the stock window was never active");
    window.setText(Text3, "");
    window.show();
    QWindow *handle = window.windowHandle();
    if (!QTest::qWaitForWindowExposed(&window, kPatienceMs))
        return fail("the window was never exposed");
    // It takes the focus from the stock window once the compositor manages it.
    if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == handle; }, kPatienceMs))
        return fail("the window was never active");
    if (handle->devicePixelRatio() != 1 || handle->screen()->devicePixelRatio() != 1)
        return fail("the screen's scale is not 1 at the start");
    Reader reader;
    if (!readerCommand.isEmpty() && !reader.start(readerCommand))
        return fail("the reader never listened");

    const auto total = [&window] { return std::stoll(window.text(Label5)); };
    const auto countsAddUp = [&] {
        qint64 sum = 0;
        for (int pocket = 0; pocket < 37; ++pocket)
            sum += std::stoll(window.text(Label2(pocket)));
        return sum == total();
    };
    window.StartRun();
    ReportBox *box = window.reportBox();
    // The program learns from the accessibility registry, type by type and after the reader has
    // listened, which events the reader wants: a focus moved before it knows is told to nobody,
    // and at the next move Qt's bridge takes the focus off the control it last told, not off the
    // report. The name change is the last type the reader asks for, so once it is told, the
    // focus is told too.
    if (!readerCommand.isEmpty()) {
        if (reader.waitForEvent(QStringLiteral("object:property-change:accessible-name"),
                                QStringLiteral("Total Games"), 0) < 0)
            return fail("the reader was not told the total during the run");
    }
    const qsizetype focused = reader.lineCount();
    box->setFocus(Qt::TabFocusReason);
    if (!readerCommand.isEmpty() &&
        reader.waitForEvent(QStringLiteral("focus:"), QStringLiteral("Statistics"), focused) < 0)
        return fail("the reader was not told that the report took the focus");
    if (!QTest::qWaitFor([&] { return total() >= 50; }, kPatienceMs))
        return fail("the run does not go on");
    ReportedStates reported(handle);
    std::optional<QStringList> read;
    if (!readerCommand.isEmpty()) {
        read = reader.tree();
        if (read)
            printTree("reads before the change", *read);
        if (!read || !readsWhole(*read))
            return fail("the reader does not read the window whole before the change");
    }
    const qsizetype heard = reader.lineCount();
    const qint64 before = total();
    if (!setScreenScale(compositor, 2, resolution))
        return fail("the compositor did not take the scale");
    if (!QTest::qWaitFor([&] { return handle->screen()->devicePixelRatio() == 2; }, kPatienceMs))
        return fail("the screen's scale never reached the program");

    std::optional<WaylandTrace::Toplevel> drawn;
    const bool crisp = QTest::qWaitFor(
        [&] {
            drawn = trace.toplevel(QStringLiteral("Velorand"));
            return drawn && drawn->drawnAt(2);
        },
        kPatienceMs);
    if (!drawn)
        return fail("no toplevel titled Velorand in the trace");
    const QSize screen = handle->screen()->size();
    std::printf("under %s at scale %g on a %dx%d screen: the window's surface %d has buffer scale "
                "%d, a %dx%d buffer for its %dx%d geometry (viewport %dx%d), app_id %s\n",
                qPrintable(compositor), handle->screen()->devicePixelRatio(), screen.width(),
                screen.height(), drawn->surfaces, drawn->bufferScale, drawn->buffer.width(),
                drawn->buffer.height(), drawn->geometry.width(), drawn->geometry.height(),
                drawn->viewport.width(), drawn->viewport.height(), qPrintable(drawn->appId));
    if (!crisp)
        return fail("the window does not draw at the new scale");
    if (drawn->appId != QLatin1String("org.velorand.velorand"))
        return fail("the window lost its app_id");

    const qint64 remade = total();
    if (remade < before || !countsAddUp())
        return fail("the run's counts were lost");
    if (!QTest::qWaitFor([&] { return total() >= remade + 100; }, kPatienceMs) ||
        !window.isControlEnabled(Timer1))
        return fail("the run does not go on at the new scale");
    if (!countsAddUp())
        return fail("the counts do not add up to the total");
    std::printf("games: %lld before the change, %lld as the window was made anew, %lld now\n",
                before, remade, total());
    // Made anew once at most for the change, not again as the run goes on (mutter has the
    // window leave its output and enter it again, which Qt 6.4 may follow by itself); from Qt
    // 6.8 the window it has draws at the new scale, made anew by nobody.
    const int surfaces = trace.toplevel(QStringLiteral("Velorand"))->surfaces;
    std::printf("the window has had %d surfaces\n", surfaces);
    if (kMadeAnew && surfaces > 2)
        return fail("the window was made anew more than once for the change");
    if (!kMadeAnew && surfaces != 1)
        return fail("the window was made anew");
    if (window.focusWidget() != box)
        return fail("the report lost the window's focus");
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }, kPatienceMs))
        return fail("the report did not have the focus once the window was active again");
    if (!readerCommand.isEmpty()) {
        if (const int failed = readerFollows(reader, *read, heard))
            return failed;
    }
    const QSize whole(977, 873);
    if (handle->title() != QLatin1String("Velorand") || window.size() != whole ||
        window.minimumSize() != whole || window.maximumSize() != whole)
        return fail("the window's title or fixed size changed");
    for (const Qt::WindowStates states : std::as_const(reported.states)) {
        if (states & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
            return fail("the window's state changed");
    }
    if (handle->windowStates() != Qt::WindowNoState)
        return fail("the window's state changed");

    // A stock window beside it: on Qt 6.4 it stays at 1x (the fault the program mends for its
    // own), on a later Qt it follows.
    std::optional<WaylandTrace::Toplevel> canary;
    const bool followed = QTest::qWaitFor(
        [&] {
            canary = trace.toplevel(stock.windowTitle());
            return canary && canary->drawnAt(2) && stock.windowHandle()->devicePixelRatio() == 2;
        },
        kMadeAnew ? 0 : kPatienceMs);
    std::printf("the stock window: buffer scale %d, viewport %dx%d, device pixel ratio %g\n",
                canary ? canary->bufferScale : 0, canary ? canary->viewport.width() : 0,
                canary ? canary->viewport.height() : 0, stock.windowHandle()->devicePixelRatio());
    if (kMadeAnew && followed)
        return fail("a stock window follows the new scale: Qt now mends its own fault, and the "
                    "program's ScreenScaleFollower need not be built for this Qt");
    if (!kMadeAnew && !followed)
        return fail("a stock window does not follow the new scale on this Qt");
    window.StopRun();
    return 0;
}

// The client area's corner on the screen, asked on the program's own connection: the server
// answers after every request the program made before, a move among them.
std::optional<QPoint> clientCorner(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint corner(reply->dst_x, reply->dst_y);
    std::free(reply);
    return corner;
}

// Counts the notices that a property of one window changed, as the program's own filters see
// them: this one is installed last, so it runs first, and the others in the same turn.
class PropertyNotices : public QAbstractNativeEventFilter {
public:
    PropertyNotices(xcb_window_t window, xcb_atom_t property)
        : m_window(window)
        , m_property(property)
    {}
    int count = 0;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if (eventType != "xcb_generic_event_t" ||
            (event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window == m_window && notify->atom == m_property)
            ++count;
        return false;
    }

private:
    xcb_window_t m_window;
    xcb_atom_t m_property;
};

// Tells whether the program has had a key or a mouse button pressed, from the display.
class PressSeen : public QObject {
public:
    bool pressed = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->spontaneous() &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress))
            pressed = true;
        return false;
    }
};

int lateExtents(Form1 &window, const QString &press, QPointF expected, bool zeroAnswer)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const QStringList presses = {QStringLiteral("key"), QStringLiteral("button"),
                                 QStringLiteral("held"), QStringLiteral("none")};
    if (!x11 || !presses.contains(press))
        return fail("late-extents needs X11 and key, button, held or none");
    // A window manager announced, as KWin announces itself, that does not list the frame
    // request: the window learns its frame only when it is set, and nothing else moves it.
    xcb_connection_t *connection = x11->connection();
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t extentsAtom = internAtom(connection, "_NET_FRAME_EXTENTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root,
                        internAtom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 32, 1,
                        &root);
    const std::array<xcb_atom_t, 2> supported = {
        extentsAtom, internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root,
                        internAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
                        zeroAnswer ? 2 : 1, supported.data());
    if (zeroAnswer) {
        // The answer to the request the window makes before it is first shown, there already.
        const std::array<std::uint32_t, 4> none = {0, 0, 0, 0};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()),
                            extentsAtom, XCB_ATOM_CARDINAL, 32, 4, none.data());
    }
    xcb_flush(connection);

    window.show();
    if (!QTest::qWaitForWindowExposed(&window, kPatienceMs))
        return fail("the window was never exposed");
    const auto id = xcb_window_t(window.winId());
    const std::optional<QPoint> before = clientCorner(connection, id);
    if (!before)
        return fail("the X server does not know the window");

    PressSeen seen;
    qApp->installEventFilter(&seen);
    const QString windowId = QString::number(id);
    QStringList hand = {QStringLiteral("mousemove"), QStringLiteral("--window"), windowId,
                        QStringLiteral("3"), QStringLiteral("3")};
    if (press == QLatin1String("key"))
        hand << QStringLiteral("key") << QStringLiteral("shift");
    else if (press == QLatin1String("button"))
        hand << QStringLiteral("click") << QStringLiteral("1");
    else if (press == QLatin1String("held"))
        hand << QStringLiteral("mousedown") << QStringLiteral("1");
    if (!outputOf(QStringLiteral("xdotool"), hand))
        return fail("xdotool failed");
    if (press != QLatin1String("none") &&
        !QTest::qWaitFor([&] { return seen.pressed; }, kPatienceMs))
        return fail("the press never reached the program");

    // Breeze's frame, as KWin sets it once it frames the window.
    PropertyNotices notices(id, extentsAtom);
    qApp->installNativeEventFilter(&notices);
    if (!outputOf(QStringLiteral("xprop"),
                  {QStringLiteral("-id"), windowId, QStringLiteral("-f"),
                   QStringLiteral("_NET_FRAME_EXTENTS"), QStringLiteral("32c"),
                   QStringLiteral("-set"), QStringLiteral("_NET_FRAME_EXTENTS"),
                   QStringLiteral("0,0,41,0")}))
        return fail("xprop failed");
    if (!QTest::qWaitFor([&] { return notices.count > 0; }, kPatienceMs))
        return fail("the program never heard of the frame");
    const std::optional<QPoint> after = clientCorner(connection, id);
    qApp->removeNativeEventFilter(&notices);
    if (press == QLatin1String("held") &&
        !outputOf(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}))
        return fail("xdotool failed");
    if (!after)
        return fail("the X server does not know the window");
    std::printf("after %s: client at %d,%d before the frame was set, %d,%d after\n",
                qPrintable(press), before->x(), before->y(), after->x(), after->y());
    if (qAbs(after->x() - expected.x()) > 1 || qAbs(after->y() - expected.y()) > 1)
        return fail("the window does not stand where it should");
    if (press != QLatin1String("none") && *after != *before)
        return fail("the window moved after the user's press");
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
    installAccessibility(); // as the program does before it makes its window
    Form1 window;

    if (mode == "placement" && argc == 3 && argv[2] == std::string("centred"))
        return placement(window, std::nan(""), std::nan(""), std::nullopt);
    if (mode == "placement" && (argc == 4 || argc == 5)) {
        std::optional<QRect> workArea;
        if (argc == 5) {
            const QStringList fields = QString::fromLocal8Bit(argv[4]).split(u',');
            if (fields.size() != 4)
                return fail("a work area is X,Y,WIDTH,HEIGHT");
            workArea.emplace(fields[0].toInt(), fields[1].toInt(), fields[2].toInt(),
                             fields[3].toInt());
        }
        return placement(window, std::stod(argv[2]), std::stod(argv[3]), workArea);
    }
    if (mode == "clipboard")
        return clipboard(window);
    if (mode == "late-extents" &&
        (argc == 5 || (argc == 6 && std::string(argv[5]) == "zero-answer")))
        return lateExtents(window, QString::fromLocal8Bit(argv[2]),
                           QPointF(std::stod(argv[3]), std::stod(argv[4])), argc == 6);
    if (mode == "compositor-whole" && argc == 3)
        return compositorWhole(window, QString::fromLocal8Bit(argv[2]));
    if (mode == "no-maximise")
        return noMaximise(window);
    if (mode == "stays-whole" && argc == 3)
        return staysWhole(window, QString::fromLocal8Bit(argv[2]));
    if (mode == "scale-change") {
        QString resolution;
        QStringList reader;
        for (int n = 2; n < argc; ++n)
            reader.append(QString::fromLocal8Bit(argv[n]));
        if (!reader.isEmpty() && reader.first().startsWith(QLatin1String("--resolution=")))
            resolution = reader.takeFirst().section(u'=', 1);
        return scaleChange(window, resolution, reader);
    }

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
                     "screenshot FILE|clipboard|no-maximise|stays-whole STATE|"
                     "placement centred|compositor-whole STATE|late-extents PRESS X Y "
                     "[zero-answer]|scale-change "
                     "[--resolution=WxH] [READER...]\n");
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
