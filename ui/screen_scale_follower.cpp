// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/screen_scale_follower.h"

#include <QEvent>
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
    QWindow *handle = window->windowHandle();
    handle->installEventFilter(this);
    connect(handle, &QWindow::screenChanged, this, &ScreenScaleFollower::watch);
    watch(handle->screen());
}

// A scale change reaches Qt with no signal of its own: as a change of the screen's logical
// size where the compositor lays screens out in logical pixels (sway, KWin), and otherwise as
// the compositor configures the window anew (mutter), which exposes it. Either is looked at
// later, once the platform has delivered its events, not to make the window anew under it.
bool ScreenScaleFollower::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Expose)
        QMetaObject::invokeMethod(this, &ScreenScaleFollower::follow, Qt::QueuedConnection);
    return false;
}

void ScreenScaleFollower::watch(QScreen *screen)
{
    disconnect(m_screenWatch);
    if (screen)
        m_screenWatch = connect(screen, &QScreen::geometryChanged, this,
                                &ScreenScaleFollower::follow, Qt::QueuedConnection);
}

void ScreenScaleFollower::follow()
{
    QWindow *handle = m_window->windowHandle();
    if (!handle || !handle->handle() || !m_window->isVisible() ||
        handle->devicePixelRatio() == handle->screen()->devicePixelRatio())
        return;
    // As Qt makes a window anew for another screen: the window's destruction alone hides the
    // widget, and the window's own show shows it again, its focus widget still its own.
    handle->destroy();
    handle->setVisible(true);
}

} // namespace velorand
