// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace velorand {

// The accessible interfaces Qt 6.4 gets wrong for the window's kinds of widget, for
// QAccessible::installFactory: a top-level plain widget reads as a window (a "frame" over
// AT-SPI), and the one-line boxes and the report box as text boxes of their own. Null for
// anything else, which Qt's own interfaces then serve.
QAccessibleInterface *accessibleInterfaceFor(const QString &className, QObject *object);

// Installs accessibleInterfaceFor and the update handler (accessible_updates.h), once.
void installAccessibility();

} // namespace velorand
