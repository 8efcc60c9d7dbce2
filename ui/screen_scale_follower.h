// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QWidget;

namespace velorand {

// Built for Qt 6.4 up to 6.7 (seen in 6.4.2; Qt 6.8.2 follows by itself, on the same surface).
// Keeps a shown top-level widget drawn at its screen's scale when that scale changes while it
// is open. Qt 6.4's Wayland platform takes a window's buffer scale only when it makes the
// platform window or the window moves to another screen, so a change on the same screen would
// leave it drawing at the old scale, stretched by the compositor. Once the screen's scale
// differs from the window's, seen at the next pass of the event loop, the platform window is made
// anew and shown again: the widgets, their state and the focus stay as they were. Does nothing off
// Wayland.
class ScreenScaleFollower : public QObject {
    Q_OBJECT

public:
    // Follows `window`, which must have been shown.
    explicit ScreenScaleFollower(QWidget *window);

private:
    void look();
    bool differs() const;
    void follow();

    QWidget *m_window;
};

} // namespace velorand
