// Runs the window in a real event loop and ends it the way the argument says: "quit" presses
// Quit, "close" closes the window as a window manager would. Either way exec() must return 0
// promptly, in the middle of a run.
#include "ui/form1.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2 || (std::strcmp(argv[1], "quit") != 0 && std::strcmp(argv[1], "close") != 0)) {
        std::fprintf(stderr, "usage: quit_test quit|close\n");
        return 2;
    }
    const bool pressQuit = std::strcmp(argv[1], "quit") == 0;

    velorand::Form1 window;
    window.setText(velorand::Text3, "");
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.StartRun(); });
    QTimer::singleShot(200, &window, [&window, pressQuit] {
        if (pressQuit) {
            window.StopRun();
            static_cast<QPushButton *>(window.widget(velorand::Command4))->click();
        } else {
            window.close();
        }
    });
    QTimer::singleShot(10000, &app, [] {
        std::fprintf(stderr, "the event loop did not end\n");
        QCoreApplication::exit(3);
    });
    return app.exec();
}
