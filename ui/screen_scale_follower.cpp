// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/screen_scale_follower.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace velorand {

ScreenScaleFollower::ScreenScaleFollower(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    // A scale change reaches Qt with no signal of its own, and not always with a change of the
    // screen's logical size or a configure of the window: sway's "resolution 3840x2160 scale 2"
    // keeps the screen 1920x1080 and a floating window as it is. The dispatcher wakes to deliver
    // the output's events, and says so after a pass of an event loop that waits and before one
    // that does not, so the scales are compared then.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
            &ScreenScaleFollower::look);
}

// The window is made anew later, once the platform has delivered its events, not under them.
void ScreenScaleFollower::look()
{
    if (differs())
        QMetaObject::invokeMethod(this, &ScreenScaleFollower::follow, Qt::QueuedConnection);
}

bool ScreenScaleFollower::differs() const
{
    const QWindow *handle = m_window->windowHandle();
    return handle && handle->handle() && handle->screen() && m_window->isVisible() &&
           handle->devicePixelRatio() != handle->screen()->devicePixelRatio();
}

void ScreenScaleFollower::follow()
{
    if (!differs())
        return;
    // As Qt makes a window anew for another screen: the window's destruction alone hides the
    // widget, and the window's own show shows it again, its focus widget still its own. It
    // takes its scale from the screen it is compared with: once made anew, it no longer differs.
    QWindow *handle = m_window->windowHandle();
    handle->destroy();
    handle->setVisible(true);
}

} // namespace velorand
