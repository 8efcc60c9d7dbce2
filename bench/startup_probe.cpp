// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// Start-up probe: opens a window and, at its first paint, prints the wall-clock time in
// nanoseconds (CLOCK_REALTIME) and exits. The bench script takes the time before it starts the
// process, so the difference is process start to first paint.
// Usage: startup_probe velorand|bare|label   ("bare" is a plain QWidget of the same size,
// "label" the same with one QLabel, so it pays Qt's first font lookup as any window with text)
#include "ui/form1.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const char *kind = argc > 1 ? argv[1] : "velorand";
    std::unique_ptr<QWidget> window;
    if (std::strcmp(kind, "bare") == 0 || std::strcmp(kind, "label") == 0) {
        window = std::make_unique<QWidget>();
        window->setFixedSize(977, 873);
        if (std::strcmp(kind, "label") == 0)
            new QLabel(QStringLiteral("0"), window.get());
    } else {
        window = std::make_unique<velorand::Form1>();
    }
    FirstPaint probe;
    window->installEventFilter(&probe);
    window->show();
    return app.exec();
}
