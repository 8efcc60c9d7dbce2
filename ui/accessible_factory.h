#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace velorand {

// The accessible interfaces of the window's own kinds of widget, for QAccessible::installFactory:
// the window itself reads as a window (a "frame" over AT-SPI) named by its title, the report box
// as ReportBoxAccessible and the one-line boxes as LineEditAccessible. Null for anything else,
// which Qt's own interfaces then serve.
QAccessibleInterface *accessibleInterfaceFor(const QString &className, QObject *object);

} // namespace velorand
