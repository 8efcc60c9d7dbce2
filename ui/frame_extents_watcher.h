// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>

class QWidget;

namespace velorand {

// Tells once when the window manager sets the frame's thickness on an X11 window
// (_NET_FRAME_EXTENTS), for a window manager that sets it only as it frames the window, after
// the window is mapped; a frame of nothing (0, 0, 0, 0) is not told. Stops listening once it
// has told, or once the user presses a key, a mouse button or a touch screen, as core or
// XInput 2 events: nothing moves under the user's hand. Does nothing off X11.
class FrameExtentsWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Watches `window`, which must have its native window.
    explicit FrameExtentsWatcher(QWidget *window);
    ~FrameExtentsWatcher() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // The frame's left, top, right and bottom thickness, as the window manager set it.
    void extentsKnown(QMargins extents);

private:
    void stop();

    QWidget *m_window = nullptr;
    quint32 m_windowId = 0;
    quint32 m_extentsAtom = 0;
    quint8 m_xinputOpcode = 0;
    bool m_listening = false;
};

} // namespace velorand
