// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace velorand {

// The thickness of the frame a window manager will put around `window`, learnt before the
// window is first shown: on X11 through the EWMH request _NET_REQUEST_FRAME_EXTENTS, answered
// in the window's _NET_FRAME_EXTENTS. Creates the native window if it has none yet.
//
// Returns zero margins where there is no frame (X11 without a window manager), and nullopt where
// the platform cannot tell (not X11, or a window manager that did not answer within
// `timeoutMs` milliseconds).
std::optional<QMargins> frameExtentsBeforeShow(QWidget *window, int timeoutMs = 500);

// The frame's thickness as the window manager last set it on `window` (_NET_FRAME_EXTENTS), or
// nullopt where it has set none or the platform is not X11.
std::optional<QMargins> currentFrameExtents(QWidget *window);

// The X11 atom _NET_FRAME_EXTENTS, 0 off X11.
unsigned frameExtentsAtom();

} // namespace velorand
