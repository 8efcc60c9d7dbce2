#include "ui/accessible_updates.h"

#include <QAccessibleInterface>
#include <QCoreApplication>
#include <utility>

namespace velorand {

AccessibleUpdates *AccessibleUpdates::s_instance = nullptr;

AccessibleUpdates &AccessibleUpdates::instance()
{
    if (!s_instance)
        new AccessibleUpdates(QCoreApplication::instance());
    return *s_instance;
}

AccessibleUpdates::AccessibleUpdates(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &AccessibleUpdates::flush);
    s_instance = this;
    m_previous = QAccessible::installUpdateHandler(&AccessibleUpdates::handle);
}

AccessibleUpdates::~AccessibleUpdates()
{
    QAccessible::installUpdateHandler(m_previous);
    s_instance = nullptr;
}

void AccessibleUpdates::handle(QAccessibleEvent *event)
{
    if (s_instance)
        s_instance->take(event);
}

void AccessibleUpdates::pass(QAccessibleEvent *event)
{
    // To whatever handled the events before, through QAccessible itself: Qt's platform bridge
    // when no other handler was installed.
    QAccessible::installUpdateHandler(m_previous);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&AccessibleUpdates::handle);
}

QString AccessibleUpdates::currentText(QObject *object) const
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    QAccessibleTextInterface *text = iface ? iface->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QString();
}

void AccessibleUpdates::take(QAccessibleEvent *event)
{
    unsigned kind = 0;
    switch (event->type()) {
    case QAccessible::NameChanged:
        kind = Name;
        break;
    case QAccessible::ValueChanged:
        kind = Value;
        break;
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        kind = Text;
        break;
    case QAccessible::TextCaretMoved:
        kind = Caret;
        break;
    default:
        break;
    }
    QObject *object = event->object();
    if (!kind || !object) {
        pass(event);
        return;
    }
    if (kind == Text && !m_heard.contains(object)) {
        // The first change a reader hears of a text goes on as it is; later ones are held and
        // told as one update from what it heard.
        pass(event);
        forgetOnDestruction(object);
        m_heard.insert(object, currentText(object));
        return;
    }
    forgetOnDestruction(object);
    m_held[object] |= kind;
    if (!m_timer.isActive())
        m_timer.start();
}

void AccessibleUpdates::forgetOnDestruction(QObject *object)
{
    if (m_watched.contains(object))
        return;
    m_watched.insert(object);
    connect(object, &QObject::destroyed, this, [this, object] {
        m_held.remove(object);
        m_heard.remove(object);
        m_watched.remove(object);
    });
}

void AccessibleUpdates::flush()
{
    const QHash<QObject *, unsigned> held = std::exchange(m_held, {});
    m_timer.stop();
    for (auto change = held.cbegin(); change != held.cend(); ++change) {
        QObject *object = change.key();
        const unsigned kinds = change.value();
        // Gone while the changes before it were passed on.
        if (!m_watched.contains(object))
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
        if (!iface)
            continue;
        if (kinds & Name) {
            QAccessibleEvent event(object, QAccessible::NameChanged);
            pass(&event);
        }
        if (kinds & Value) {
            QAccessibleValueChangeEvent event(object, iface->text(QAccessible::Value));
            pass(&event);
        }
        if (kinds & Text) {
            const QString now = currentText(object);
            QString &heard = m_heard[object];
            if (now != heard) {
                QAccessibleTextUpdateEvent event(object, 0, heard, now);
                pass(&event);
                heard = now;
            }
        }
        if ((kinds & Caret) && iface->textInterface()) {
            QAccessibleTextCursorEvent event(object, iface->textInterface()->cursorPosition());
            pass(&event);
        }
    }
}

} // namespace velorand
