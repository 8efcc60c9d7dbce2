// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/accessible_factory.h"

#include "ui/accessible_text_box.h"
#include "ui/accessible_updates.h"
#include "ui/report_box.h"

#include <QAccessibleWidget>
#include <QLineEdit>

#ifdef VELORAND_HAVE_ATSPI_GUARD
#include "ui/accessible_bus_guard.h"
#endif

namespace velorand {

QAccessibleInterface *accessibleInterfaceFor(const QString &className, QObject *object)
{
    if (className == QLatin1String(ReportBox::staticMetaObject.className()) ||
        className == QLatin1String(QLineEdit::staticMetaObject.className()))
        return new AccessibleTextBox(static_cast<QWidget *>(object));
    // Qt reads a top-level plain widget as a client area.
    if (className == QLatin1String(QWidget::staticMetaObject.className()) &&
        static_cast<QWidget *>(object)->isWindow())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

void installAccessibility()
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&accessibleInterfaceFor);
#ifdef VELORAND_HAVE_ATSPI_GUARD
        AccessibleBusGuard::install();
#endif
        return true;
    }();
    AccessibleUpdates::install();
}

} // namespace velorand
