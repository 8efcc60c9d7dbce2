// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/frame_extents_watcher.h"

#include "ui/frame_extents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#ifdef VELORAND_HAVE_XCB
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace velorand {

#ifdef VELORAND_HAVE_XCB
namespace {

// The XInput 2 events a hand's press comes as (XI2.h): Qt takes the pointer, tablets and
// touch screens through XInput 2, so a mouse button press never comes as a core event.
constexpr std::uint16_t kXiKeyPress = 2;
constexpr std::uint16_t kXiButtonPress = 4;
constexpr std::uint16_t kXiTouchBegin = 18;

// The major opcode of the X server's XInput extension, 0 without one.
std::uint8_t xinputOpcode()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return 0;
    xcb_connection_t *connection = x11->connection();
    constexpr char kName[] = "XInputExtension";
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr);
    const std::uint8_t opcode = reply && reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return opcode;
}

} // namespace
#endif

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
    m_xinputOpcode = xinputOpcode();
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
    case XCB_GE_GENERIC: {
        const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
        if (m_xinputOpcode && generic->extension == m_xinputOpcode &&
            (generic->event_type == kXiKeyPress || generic->event_type == kXiButtonPress ||
             generic->event_type == kXiTouchBegin))
            stop();
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window != m_windowId || notify->atom != m_extentsAtom ||
            notify->state != XCB_PROPERTY_NEW_VALUE)
            break;
        // A frame of nothing is what some window managers set before the real one.
        if (const std::optional<QMargins> extents = currentFrameExtents(m_window);
            extents && !extents->isNull()) {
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
