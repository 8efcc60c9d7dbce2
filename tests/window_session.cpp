// Runs the window in a real event loop, on whatever display the environment gives, and checks
// one way a session with it goes. Exits 0 when the check holds.
//   quit              presses Quit in the middle of a run: exec() returns 0
//   close             closes the window in the middle of a run, as a platform would: 0
//   wm-close          asks the window manager to close it (wmctrl -c, _NET_CLOSE_WINDOW): 0
//   finish            plays a 1000-game run to its finish transition
//   placement X Y     the window's frame stands within 1 px of (X, Y) once it is mapped, and
//                     the X server holds its icon (_NET_WM_ICON)
//   screenshot FILE   plays the default run to its end and saves the window as the display
//                     shows it (scripts/screenshot)
// A watchdog ends any session that has not ended within 50 s, with status 3: a hang, not a slow
// run (a 1000-game run under AddressSanitizer on a loaded 2-core machine takes over 20 s), and
// before CTest's own 60 s.
#include "ui/form1.h"
#include "ui/report_box.h"
#include "ui/tick_source.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace velorand;

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "window_session: %s\n", what);
    return 1;
}

int placement(Form1 &window, double x, double y)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return fail("the window was never exposed");
    // A window manager frames the window after mapping it; give Qt the time to learn of it.
    if (!QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 2000))
        std::printf("no frame around the window\n");
    const QRect frame = window.frameGeometry();
    std::printf("frame %d,%d %dx%d client %d,%d\n", frame.x(), frame.y(), frame.width(),
                frame.height(), window.geometry().x(), window.geometry().y());
    if (qAbs(frame.x() - x) > 1 || qAbs(frame.y() - y) > 1)
        return fail("the frame is not where it should stand");

    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_NET_WM_ICON")});
    if (!xprop.waitForFinished(5000))
        return fail("xprop did not answer");
    const QByteArray icon = xprop.readAllStandardOutput();
    if (!icon.contains("Icon ("))
        return fail(("no window icon: " + icon).constData());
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

    QTimer::singleShot(50000, &app, [] {
        std::fprintf(stderr, "window_session: the event loop did not end\n");
        QCoreApplication::exit(3);
    });
    if (mode == "finish" || (mode == "screenshot" && argc == 3)) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return fail("the window was never exposed");
        const QString file = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
        QObject::connect(window.timer(), &TickSource::timeout, &window, [&window, mode, file] {
            if (window.isEnabled(Timer1))
                return;
            if (window.text(Label5) != "1000" || window.isEnabled(Command1)) {
                std::fprintf(stderr, "window_session: the run did not finish at 1000\n");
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
            if (!QTest::qWaitFor([box] { return box->display() == ReportBox::Display::Document; }))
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
        std::fprintf(stderr, "usage: window_session quit|close|wm-close|finish|placement X Y|"
                             "screenshot FILE\n");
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
