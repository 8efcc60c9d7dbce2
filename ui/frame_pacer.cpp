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
{
    m_clock.start();
    m_lastFrameNs = -m_intervalNs;
    m_held.setSingleShot(true);
    m_held.setTimerType(Qt::PreciseTimer);
    connect(&m_held, &QTimer::timeout, this, &FramePacer::deliverHeldUpdate);
    window->installEventFilter(this);
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest || m_delivering)
        return false;
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 due = m_lastFrameNs + m_intervalNs;
    m_frameRequested = false;
    if (!m_held.isActive() && now >= due) {
        m_lastFrameNs = now;
        emit frameStarting();
        return false;
    }
    if (!m_held.isActive())
        m_held.start(int((due - now + 999'999) / 1'000'000));
    return true;
}

void FramePacer::deliverHeldUpdate()
{
    m_lastFrameNs = m_clock.nsecsElapsed();
    emit frameStarting();
    m_delivering = true;
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &update);
    m_delivering = false;
}

void FramePacer::requestFrame()
{
    if (m_frameRequested)
        return;
    m_frameRequested = true;
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace velorand
