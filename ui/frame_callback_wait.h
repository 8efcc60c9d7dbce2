// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

class QWidget;

namespace velorand {

// Qt's own patience with a frame: after 100 ms without its callback Qt takes the window as
// not drawn (QT_WAYLAND_FRAME_CALLBACK_TIMEOUT).
constexpr std::chrono::milliseconds kFrameCallbackBound{100};

// Built for Qt 6.3.0 up to 6.4.2 (Qt 6.4.3 and 6.5.0 lock it). Their Wayland platform hears
// a window's frame callbacks on a thread of its own, whose handler destroys the callback
// while the window's hide may be destroying the same one on the main thread, unlocked: a
// window hidden or destroyed as a frame comes in can abort the process in libwayland
// (wl_proxy_unref: Assertion 'proxy->refcount > 0' failed).
//
// Before a shown top-level widget is hidden, this waits until none of its frames is in
// flight: it asks Qt for an update, which Qt's Wayland platform delivers only once the frame
// callback in flight has been handled (right away when there is none), and then for one more,
// whose request takes the frame lock after that thread has let it go. Meanwhile the widget
// paints nothing, so that no new frame is asked for; user input waits. Returns true once the
// second update came, false after `bound` without it, as from a compositor that has stopped
// drawing the window. Does nothing, and returns true, off Wayland or for a hidden widget.
bool waitForFrameCallbacks(QWidget *window, std::chrono::milliseconds bound = kFrameCallbackBound);

} // namespace velorand
