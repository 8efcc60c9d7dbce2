// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/tick_source.h"

#include <QTimer>
#include <algorithm>

namespace velorand {

TickSource::TickSource(Kind kind, QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setTimerType(kind == Kind::CoarseTimer ? Qt::CoarseTimer : Qt::PreciseTimer);
    m_timer->setInterval(kInterval);
    // The coarse kind relays the timer directly, so its wake-ups never make up late periods or add
    // to m_missed.
    if (kind == Kind::CoarseTimer)
        connect(m_timer, &QTimer::timeout, this, &TickSource::timeout);
    else
        connect(m_timer, &QTimer::timeout, this, &TickSource::wakeUp);
}

TickSource::~TickSource() = default;

void TickSource::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled) {
        m_timer->stop();
        return;
    }
    ++m_enables;
    m_enabledAt = m_now();
    m_periodsServed = 0;
    m_timer->start();
}

void TickSource::wakeUp()
{
    if (!m_enabled)
        return;
    const auto elapsed = m_now() - m_enabledAt;
    // Dividing durations yields whole periods, so 2.7 ms counts as 2. The clamp keeps a clock
    // reading before m_enabledAt from wrapping to a huge unsigned count.
    const auto ended = quint64(std::max<Clock::rep>(0, elapsed / kInterval));
    if (ended <= m_periodsServed)
        return;
    const quint64 due = ended - m_periodsServed;
    const quint64 ticks = std::min<quint64>(due, kMaxTicksPerWakeUp);
    m_missed += due - ticks;
    // With 20 periods due, 16 are sent, 4 are missed and all 20 count as served. Setting this
    // before the burst keeps a setEnabled(true) inside a tick from having its zeroed count
    // overwritten.
    m_periodsServed = ended;
    // A disable, or a disable and an enable, inside the burst ends it.
    const quint64 enables = m_enables;
    for (quint64 tick = 0; tick < ticks && m_enabled && m_enables == enables; ++tick)
        emit timeout();
}

} // namespace velorand
