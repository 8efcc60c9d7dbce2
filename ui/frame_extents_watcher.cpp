// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/frame_extents_watcher.h"

#include "ui/frame_extents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#ifdef VELORAND_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace velorand {

FrameExtentsWatcher::FrameExtentsWatcher(QWidget *window)
    : QObject(window)
    , m_window(window)
{
#ifdef VELORAND_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_windowId = quint32(window->winId());
    m_extentsAtom = frameExtentsAtom();
    if (!m_extentsAtom)
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_listening = true;
#endif
}

FrameExtentsWatcher::~FrameExtentsWatcher()
{
    stop();
}

void FrameExtentsWatcher::stop()
{
    if (!m_listening)
        return;
    m_listening = false;
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameExtentsWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef VELORAND_HAVE_XCB
    if (!m_listening || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS:
    case XCB_BUTTON_PRESS:
        stop();
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window != m_windowId || notify->atom != m_extentsAtom ||
            notify->state != XCB_PROPERTY_NEW_VALUE)
            break;
        if (const std::optional<QMargins> extents = currentFrameExtents(m_window)) {
            stop();
            emit extentsKnown(*extents);
        }
        break;
    }
    default:
        break;
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

} // namespace velorand
