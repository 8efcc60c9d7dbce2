// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/tick_source.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

#ifdef Q_OS_LINUX
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace velorand {

TickSource::TickSource(Kind kind, QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_LINUX
    if (kind == Kind::Best)
        m_timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timerFd >= 0) {
        // Watched for good: a disarmed timerfd never becomes readable.
        m_notifier = new QSocketNotifier(m_timerFd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TickSource::onTimerFdReadable);
        return;
    }
#else
    Q_UNUSED(kind);
#endif
    m_timer = new QTimer(this);
    m_timer->setTimerType(kind == Kind::CoarseTimer ? Qt::CoarseTimer : Qt::PreciseTimer);
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TickSource::timeout);
}

TickSource::~TickSource()
{
#ifdef Q_OS_LINUX
    if (m_timerFd >= 0) {
        delete m_notifier;
        ::close(m_timerFd);
    }
#endif
}

void TickSource::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_timer) {
        if (enabled)
            m_timer->start();
        else
            m_timer->stop();
        return;
    }
#ifdef Q_OS_LINUX
    constexpr long kPeriodNs = kIntervalMs * 1000L * 1000L;
    itimerspec period{};
    if (enabled)
        period.it_interval.tv_nsec = period.it_value.tv_nsec = kPeriodNs;
    // Setting the timer, and disarming it, also clears the expirations not yet read, so once
    // disabled the fd has no pending tick to deliver.
    timerfd_settime(m_timerFd, 0, &period, nullptr);
#endif
}

void TickSource::onTimerFdReadable()
{
#ifdef Q_OS_LINUX
    std::uint64_t expirations = 0;
    if (::read(m_timerFd, &expirations, sizeof expirations) != sizeof expirations)
        return;
    deliverPeriods(expirations);
#endif
}

void TickSource::deliverPeriods(quint64 periods)
{
    // One tick for each period that has passed, up to the bound; a disable ends the burst.
    const quint64 ticks = std::min<quint64>(periods, kMaxTicksPerWakeUp);
    m_missed += periods - ticks;
    for (quint64 tick = 0; tick < ticks && m_enabled; ++tick)
        emit timeout();
}

} // namespace velorand
