// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <chrono>
#include <functional>

class QTimer;

namespace velorand {

// The window's 1 ms timer. It delivers its ticks on the thread that owns it, one after the
// other, never overlapping.
//
// Every 1 ms period on the steady clock since the source was enabled is a tick. A precise
// 1 ms QTimer wakes the thread, and each wake-up delivers one tick for each period that has
// ended since the last, in order, each a separate timeout(). A frame's paint holds the thread
// for a millisecond or more; its periods are spun right after it instead of being lost. A
// wake-up delivers at most kMaxTicksPerWakeUp ticks, a frame's worth at 60 frames a second: a
// thread that stalled for longer (a suspended process, a machine out of memory) gets no burst
// of thousands, and the periods beyond the bound are dropped and counted in missedPeriods(). A
// burst ends at once when the source is disabled, by the tick that finishes a run or by
// anything a tick triggers. Enabling the source starts the count of periods anew.
class TickSource : public QObject {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    enum class Kind {
        EveryPeriod, // every period a tick, as above
        CoarseTimer, // a stock 1 ms QTimer, as QTimer comes: a tick a wake-up, for comparison
    };

    explicit TickSource(Kind kind = Kind::EveryPeriod, QObject *parent = nullptr);
    ~TickSource() override;

    static constexpr std::chrono::milliseconds kInterval{1};
    // The most ticks one wake-up delivers: 16 periods, one frame at 60 frames a second.
    static constexpr int kMaxTicksPerWakeUp = 16;

    bool isEnabled() const { return m_enabled; }

    // Starts or stops the ticks. Once disabled, no further tick is delivered, not even one whose
    // wake-up is already pending.
    void setEnabled(bool enabled);

    // Periods that passed without a tick of their own because the thread was busy for more
    // than kMaxTicksPerWakeUp periods, since construction.
    quint64 missedPeriods() const { return m_missed; }

    // What a wake-up of the timer does: a tick for each period that has ended since the last
    // wake-up, up to kMaxTicksPerWakeUp, the rest counted as missed; no tick while the source
    // is disabled, also once a tick of the burst disables it. Public so that a test can drive
    // one.
    void wakeUp();

    // The clock the periods are counted on: the steady clock unless a test sets its own.
    void setClock(std::function<Clock::time_point()> now) { m_now = std::move(now); }

signals:
    void timeout();

private:
    bool m_enabled = false;
    // Enables so far: a tick that disables and enables the source again ends the old burst.
    quint64 m_enables = 0;
    Clock::time_point m_enabledAt;
    quint64 m_periodsServed = 0;
    quint64 m_missed = 0;
    std::function<Clock::time_point()> m_now = Clock::now;
    QTimer *m_timer = nullptr;
};

} // namespace velorand
