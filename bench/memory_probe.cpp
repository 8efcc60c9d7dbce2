// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// Memory probe: drives SpinTick directly on a real Form1 (no timer), letting the event loop
// run between ticks as it would, and prints the resident set size at the checkpoints:
//   spins=<n> rss_kib=<k>
// Usage: memory_probe [spins ...]   (default 10000 1000000)
#include "ui/form1.h"

#include <QApplication>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

long residentKib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::vector<long> checkpoints;
    for (int i = 1; i < argc; ++i)
        checkpoints.push_back(std::stol(argv[i]));
    if (checkpoints.empty())
        checkpoints = {10000, 1000000};

    velorand::Form1 window;
    window.setText(velorand::Text3, "");
    window.show();
    QCoreApplication::processEvents();

    long spins = 0;
    for (long checkpoint : checkpoints) {
        for (; spins < checkpoint; ++spins) {
            window.SpinTick();
            QCoreApplication::processEvents();
        }
        std::printf("spins=%ld rss_kib=%ld\n", spins, residentKib());
        std::fflush(stdout);
    }
    return 0;
}
