// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/frame_callback_wait.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace velorand {

namespace {

// Takes the window's updates and holds back the widget's paints while the wait lasts.
class UpdateCatcher : public QObject {
public:
    UpdateCatcher(QWindow *window, QEventLoop *loop)
        : m_window(window)
        , m_loop(loop)
    {}

    int updates() const { return m_updates; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest) {
            if (++m_updates == 1)
                m_window->requestUpdate();
            else
                m_loop->quit();
            return true;
        }
        // A paint would commit a frame and ask for a callback of its own.
        return event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose;
    }

private:
    QWindow *m_window;
    QEventLoop *m_loop;
    int m_updates = 0;
};

} // namespace

bool waitForFrameCallbacks(QWidget *window, std::chrono::milliseconds bound)
{
    QWindow *handle = window->windowHandle();
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || !handle ||
        !handle->handle() || !window->isVisible())
        return true;
    QEventLoop loop;
    UpdateCatcher catcher(handle, &loop);
    handle->installEventFilter(&catcher);
    window->installEventFilter(&catcher);
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    handle->requestUpdate();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return catcher.updates() >= 2;
}

} // namespace velorand
