// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace velorand {

// Limits a top-level widget's repaints after a change that comes many times a second, such as
// a tick, to one per frame. Qt repaints a window on the first event-loop pass after any change;
// a run changes the window every millisecond, so without a limit it would repaint a thousand
// times a second while the screen shows sixty. After each such change the window calls
// holdRepaint(): when a frame has passed since the last one, the window repaints at once;
// otherwise the repaint Qt has posted is taken back and delivered when the next frame is due.
// Nothing is lost: the widgets stay dirty until then. Any other repaint, a repaint() above all,
// goes through as Qt sends it.
//
// Work that only the screen needs, such as catching a display up with its text, can wait for
// the frame: frameStarting() comes right before each repaint the pacer delivers, and
// requestFrame() asks for one.
class FramePacer : public QObject {
    Q_OBJECT

public:
    // Paces `window`'s repaints at `framesPerSecond` (the screen's rate when 0 or less).
    explicit FramePacer(QWidget *window, qreal framesPerSecond = 0);

    // The clock the pacer tells the time by, in nanoseconds since it was made: a monotonic
    // clock unless a test sets one to drive it. The frame timer still runs in real time.
    void setClock(std::function<qint64()> nanoseconds) { m_now = std::move(nanoseconds); }

public slots:
    // After a change: the window repaints now if a frame is due, else when the next one is.
    void holdRepaint();
    // Asks for a frame: frameStarting() and a repaint follow when the next frame is due.
    void requestFrame();

signals:
    // The window is about to repaint what is dirty; whatever this makes dirty is painted too.
    void frameStarting();

private:
    void deliverFrame();

    QWidget *m_window;
    qint64 m_intervalNs;
    QElapsedTimer m_clock;
    std::function<qint64()> m_now;
    qint64 m_lastFrameNs;
    QTimer m_due;
};

} // namespace velorand
