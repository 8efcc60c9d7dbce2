// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/accessible_bus_guard.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QTimer>
#include <algorithm>

namespace velorand {

namespace {

// The bridge's connection to the accessibility bus, and where it serves the accessibles.
const QString kConnection = QStringLiteral("a11y");
const QString kAccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");

// A piece of text in a GetBoundedRanges answer, (iisv) on the bus.
struct TextRange {
    int start = 0;
    int end = 0;
    QString text;
    QDBusVariant value;
};

QDBusArgument &operator<<(QDBusArgument &argument, const TextRange &range)
{
    argument.beginStructure();
    argument << range.start << range.end << range.text << range.value;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TextRange &range)
{
    argument.beginStructure();
    argument >> range.start >> range.end >> range.text >> range.value;
    argument.endStructure();
    return argument;
}

// The length of the text of the accessible at `path`, or -1.
int characterCountAt(const QString &path)
{
    bool ok = false;
    const auto id = QAccessible::Id(path.sliced(path.lastIndexOf(u'/') + 1).toUInt(&ok));
    QAccessibleInterface *accessible = ok ? QAccessible::accessibleInterface(id) : nullptr;
    QAccessibleTextInterface *text = accessible ? accessible->textInterface() : nullptr;
    return text ? text->characterCount() : -1;
}

} // namespace

} // namespace velorand

Q_DECLARE_METATYPE(velorand::TextRange)

namespace velorand {

AccessibleBusGuard::AccessibleBusGuard(QDBusVirtualObject *bridge)
    : QDBusVirtualObject(bridge)
    , m_bridge(bridge)
{
    qDBusRegisterMetaType<TextRange>();
    qDBusRegisterMetaType<QList<TextRange>>();
}

void AccessibleBusGuard::install()
{
    // The bridge comes up just after it switches accessibility on.
    struct Observer : QAccessible::ActivationObserver {
        void accessibilityActiveChanged(bool active) override
        {
            if (active)
                QTimer::singleShot(0, &AccessibleBusGuard::guardBridge);
        }
    };
    static Observer observer;
    QAccessible::installActivationObserver(&observer);
    if (QAccessible::isActive())
        guardBridge();
}

void AccessibleBusGuard::guardBridge()
{
    QDBusConnection connection(kConnection);
    auto *bridge =
        qobject_cast<QDBusVirtualObject *>(connection.objectRegisteredAt(kAccessiblePath));
    if (!bridge || qobject_cast<AccessibleBusGuard *>(bridge))
        return;
    connection.unregisterObject(kAccessiblePath);
    auto *guard = new AccessibleBusGuard(bridge);
    if (!connection.registerVirtualObject(kAccessiblePath, guard, QDBusConnection::SubPath)) {
        delete guard;
        connection.registerVirtualObject(kAccessiblePath, bridge, QDBusConnection::SubPath);
    }
}

QString AccessibleBusGuard::introspect(const QString &path) const
{
    return m_bridge ? m_bridge->introspect(path) : QString();
}

bool AccessibleBusGuard::handleMessage(const QDBusMessage &message,
                                       const QDBusConnection &connection)
{
    if (!m_bridge)
        return false;
    const QString member = message.member();
    QList<QVariant> arguments = message.arguments();
    if (message.interface() == QLatin1String("org.a11y.atspi.Text")) {
        if (member == QLatin1String("GetBoundedRanges")) {
            connection.send(message.createReply(QVariant::fromValue(QList<TextRange>())));
            return true;
        }
        const int length = member == QLatin1String("GetRangeExtents") && arguments.size() == 3
                               ? characterCountAt(message.path())
                               : -1;
        if (length >= 0) {
            arguments[0] = std::clamp(arguments[0].toInt(), -1, length);
            if (const int end = arguments[1].toInt(); end != -1)
                arguments[1] = std::min(end, length + 1);
        }
    } else if (message.interface() == QLatin1String("org.a11y.atspi.EditableText") &&
               member == QLatin1String("InsertText") && arguments.size() == 3) {
        // A length inside an emoji takes the whole of it.
        const QString text = arguments[1].toString();
        int length = std::clamp(arguments[2].toInt(), 0, int(text.size()));
        if (length > 0 && length < text.size() && text[length].isLowSurrogate())
            ++length;
        arguments[2] = length;
    }
    if (arguments != message.arguments()) {
        QDBusMessage mended = message;
        mended.setArguments(arguments);
        return m_bridge->handleMessage(mended, connection);
    }
    return m_bridge->handleMessage(message, connection);
}

} // namespace velorand
