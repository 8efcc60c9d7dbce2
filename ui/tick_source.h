// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace velorand {

// The window's 1 ms timer. It delivers its ticks on the thread that owns it, one after the
// other, never overlapping.
//
// On Linux it is a timerfd armed with a 1 ms period and watched by a socket notifier. The
// timerfd keeps to a fixed 1 ms grid and counts every period that has passed, so every period
// is a tick: a wake-up delivers one tick for each period since the last, in order, each a
// separate timeout(). A frame's paint holds the thread for a millisecond or more; its periods
// are spun right after it instead of being lost. A wake-up delivers at most
// kMaxTicksPerWakeUp ticks, a frame's worth at 60 frames a second: a thread that stalled for
// longer (a suspended process, a machine out of memory) gets no burst of thousands, and the
// periods beyond the bound are dropped and counted in missedPeriods(). A burst ends at once when
// the source is disabled, by the tick that finishes a run or by anything a tick triggers.
//
// Elsewhere, or when asked for, it is a precise 1 ms QTimer, which drops the periods that pass
// while the thread is busy.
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
    // The most ticks one wake-up delivers: 16 periods, one frame at 60 frames a second.
    static constexpr int kMaxTicksPerWakeUp = 16;

    bool isEnabled() const { return m_enabled; }

    // Starts or stops the ticks. Once disabled, no further tick is delivered, not even one whose
    // wake-up is already pending.
    void setEnabled(bool enabled);

    // Whether the ticks come from a timerfd.
    bool isTimerFd() const { return m_timerFd >= 0; }

    // Periods that passed without a tick of their own because the thread was busy for more
    // than kMaxTicksPerWakeUp periods (timerfd only), since construction.
    quint64 missedPeriods() const { return m_missed; }

    // What a timerfd wake-up does with the `periods` that have passed since the last one: a
    // tick for each, one after the other, up to kMaxTicksPerWakeUp, the periods beyond the
    // bound counted as missed; no tick while the source is disabled, also once a tick of the
    // burst disables it. Public so that a test can drive a burst.
    void deliverPeriods(quint64 periods);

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
