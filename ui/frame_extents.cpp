// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/frame_extents.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef VELORAND_HAVE_XCB
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#endif

namespace velorand {

#ifdef VELORAND_HAVE_XCB
namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit items of a property, empty when it is not set.
std::vector<std::uint32_t> property(xcb_connection_t *connection, xcb_window_t window,
                                    xcb_atom_t name, xcb_atom_t type)
{
    const auto cookie = xcb_get_property(connection, 0, window, name, type, 0, 1024);
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *items = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11)
        return nullptr;
    return x11->connection();
}

// left, right, top, bottom, as the property holds them
std::optional<QMargins> extentsFrom(const std::vector<std::uint32_t> &values)
{
    if (values.size() != 4)
        return std::nullopt;
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

} // namespace
#endif

std::optional<QMargins> currentFrameExtents(QWidget *window)
{
#ifdef VELORAND_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection()) {
        return extentsFrom(property(connection, xcb_window_t(window->winId()),
                                    atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL));
    }
#else
    Q_UNUSED(window);
#endif
    return std::nullopt;
}

unsigned frameExtentsAtom()
{
#ifdef VELORAND_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection())
        return atom(connection, "_NET_FRAME_EXTENTS");
#endif
    return 0;
}

std::optional<QMargins> frameExtentsBeforeShow(QWidget *window, int timeoutMs)
{
#ifdef VELORAND_HAVE_XCB
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return std::nullopt;
    const xcb_window_t client = xcb_window_t(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    // No window manager: nothing frames the window, so its outer size is its client size.
    if (property(connection, root, check, XCB_ATOM_WINDOW).empty())
        return QMargins();
    const auto features = property(connection, root, supported, XCB_ATOM_ATOM);
    if (std::find(features.begin(), features.end(), request) == features.end())
        return std::nullopt;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = client;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);

    // The answer is a property on our own window; Qt's event reader owns the event queue, so
    // read the property until it appears.
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (const auto margins =
                extentsFrom(property(connection, client, extents, XCB_ATOM_CARDINAL)))
            return margins;
        QThread::msleep(2);
    } while (!deadline.hasExpired());
#else
    Q_UNUSED(window);
    Q_UNUSED(timeoutMs);
#endif
    return std::nullopt;
}

} // namespace velorand
