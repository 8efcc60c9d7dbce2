// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace velorand {

namespace {

constexpr qreal kDefaultFramesPerSecond = 60;

qreal screenRate()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal rate = screen ? screen->refreshRate() : 0;
    return rate >= 1 ? rate : kDefaultFramesPerSecond;
}

} // namespace

FramePacer::FramePacer(QWidget *window, qreal framesPerSecond)
    : QObject(window)
    , m_window(window)
    , m_intervalNs(std::llround(1e9 / (framesPerSecond > 0 ? framesPerSecond : screenRate())))
    , m_now([this] { return m_clock.nsecsElapsed(); })
    , m_lastFrameNs(-m_intervalNs)
{
    m_clock.start();
    m_due.setSingleShot(true);
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, &FramePacer::deliverFrame);
}

void FramePacer::holdRepaint()
{
    const qint64 wait = m_lastFrameNs + m_intervalNs - m_now();
    if (wait <= 0) {
        deliverFrame();
        return;
    }
    // Qt posts one repaint request and no other until the window has repainted, so taking it
    // back holds every change until deliverFrame().
    QCoreApplication::removePostedEvents(m_window, QEvent::UpdateRequest);
    if (!m_due.isActive())
        m_due.start(int((wait + 999'999) / 1'000'000));
}

void FramePacer::requestFrame()
{
    if (m_due.isActive())
        return;
    const qint64 wait = m_lastFrameNs + m_intervalNs - m_now();
    m_due.start(wait > 0 ? int((wait + 999'999) / 1'000'000) : 0);
}

void FramePacer::deliverFrame()
{
    m_due.stop();
    m_lastFrameNs = m_now();
    emit frameStarting();
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &update);
}

} // namespace velorand
