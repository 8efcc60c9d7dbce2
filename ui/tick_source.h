#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace velorand {

// The window's 1 ms timer. It delivers its ticks on the thread that owns it, one tick per
// wake-up: ticks missed while the thread was busy are dropped, never delivered in a burst.
//
// On Linux it is a timerfd armed with a 1 ms period and watched by a socket notifier: its
// expirations keep to a fixed 1 ms grid, so a tick that is served late does not push the next
// one back. Elsewhere, or when asked for, it is a precise 1 ms QTimer.
class TickSource : public QObject {
    Q_OBJECT

public:
    enum class Kind {
        Best,         // timerfd where available, else a precise QTimer
        PreciseTimer, // a 1 ms QTimer of type Qt::PreciseTimer
        CoarseTimer,  // a stock 1 ms QTimer, as QTimer comes
    };

    explicit TickSource(Kind kind = Kind::Best, QObject *parent = nullptr);
    ~TickSource() override;

    static constexpr int kIntervalMs = 1;

    bool isEnabled() const { return m_enabled; }

    // Starts or stops the ticks. Once disabled, no further tick is delivered, not even one whose
    // wake-up is already pending.
    void setEnabled(bool enabled);

    // Whether the ticks come from a timerfd.
    bool isTimerFd() const { return m_timerFd >= 0; }

    // Periods that passed without a tick of their own because the thread was busy or asleep
    // (timerfd only), since construction.
    quint64 missedPeriods() const { return m_missed; }

signals:
    void timeout();

private:
    void onTimerFdReadable();

    bool m_enabled = false;
    quint64 m_missed = 0;
    int m_timerFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace velorand
