#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace velorand {

// Limits a top-level widget's repaints to one per frame. Qt repaints a window on the first
// event-loop pass after any change; a run changes the window every millisecond, so without a
// limit it would repaint a thousand times a second while the screen shows sixty. The pacer
// lets an update request through when a frame has passed since the last repaint and otherwise
// holds it back until the next frame is due. Nothing is lost: the widgets stay dirty until then.
//
// Work that only the screen needs, such as catching a display up with its text, can wait for
// the frame: frameStarting() comes right before each repaint, and requestFrame() asks for one
// when nothing on the window is dirty yet.
class FramePacer : public QObject {
    Q_OBJECT

public:
    // Paces `window`'s repaints at `framesPerSecond` (the screen's rate when 0 or less).
    explicit FramePacer(QWidget *window, qreal framesPerSecond = 0);

    qint64 frameIntervalNs() const { return m_intervalNs; }

public slots:
    // Asks for a frame, paced like any repaint: frameStarting() follows within one frame.
    void requestFrame();

signals:
    // The window is about to repaint what is dirty; whatever this makes dirty is painted too.
    void frameStarting();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deliverHeldUpdate();

    QWidget *m_window;
    qint64 m_intervalNs;
    QElapsedTimer m_clock;
    qint64 m_lastFrameNs = 0;
    QTimer m_held;
    bool m_delivering = false;
    bool m_frameRequested = false;
};

} // namespace velorand
