// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusVirtualObject>
#include <QPointer>

namespace velorand {

// Stands between the accessibility bus and Qt 6.4's AT-SPI bridge, so that no reader's call
// can stall the program, whatever offsets it passes. The bridge answers every call on the
// program's one thread, and in three calls its work grows with the numbers asked, not with
// the text:
//
//  - GetRangeExtents asks a character's rectangle for each offset from the start to the end:
//    (0, 2147483647) never ends. The range is clamped to the text, one offset either side,
//    which leaves the answer as it was: an offset outside the text is where its nearest end is.
//  - InsertText takes a length and makes the text that long first: 2147483647 allocates 4 GiB,
//    and a length beyond the text appends whatever memory holds; a length inside an emoji
//    inserts half of it. The length is clamped to the text given, in whole characters.
//  - GetBoundedRanges is never answered: the bridge's empty reply is of a type it never
//    registered with D-Bus, so the caller waits for its timeout. It is answered here, empty.
//
// Every other call, and these once mended, goes to the bridge as it came.
class AccessibleBusGuard : public QDBusVirtualObject {
    Q_OBJECT

public:
    // Puts a guard before the bridge whenever the bridge comes up, from now on.
    static void install();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    explicit AccessibleBusGuard(QDBusVirtualObject *bridge);
    static void guardBridge();

    QPointer<QDBusVirtualObject> m_bridge;
};

} // namespace velorand
