// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// Drives a real Form1 for N ticks (default 10000) straight through SpinTick, the last of which
// finishes the run, with the event loop running after every 16th tick so the window repaints
// about as often as it does at 1000 ticks a second; then presses Reset and quits. Made to run
// under valgrind: any memory error or definite leak fails the test.
#include "ui/form1.h"

#include <QApplication>
#include <QPushButton>
#include <cstdlib>
#include <string>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const long ticks = argc > 1 ? std::stol(argv[1]) : 10000;

    velorand::Form1 window;
    window.setText(velorand::Text3, std::to_string(ticks));
    window.show();
    QCoreApplication::processEvents();
    constexpr long kTicksPerFrame = 16;
    for (long tick = 1; tick <= ticks; ++tick) {
        window.SpinTick();
        if (tick % kTicksPerFrame == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const bool finished = !window.isControlEnabled(velorand::Command1) &&
                          window.text(velorand::Label5) == std::to_string(ticks);
    static_cast<QPushButton *>(window.widget(velorand::Command3))->click();
    QCoreApplication::processEvents();
    return finished ? EXIT_SUCCESS : EXIT_FAILURE;
}
