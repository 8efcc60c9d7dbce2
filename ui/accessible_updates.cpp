// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/accessible_updates.h"

#include "ui/text_offsets.h"

#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace velorand {

namespace {

QAccessible::UpdateHandler s_previous = nullptr;

enum Kind : unsigned { Name = 1, Text = 2, Caret = 4, Selection = 8 };

unsigned kindOf(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged:
        return Name;
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        return Text;
    case QAccessible::TextCaretMoved:
        return Caret;
    case QAccessible::TextSelectionChanged:
        return Selection;
    default:
        return 0;
    }
}

QAccessibleTextInterface *textOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->textInterface() : nullptr;
}

QString currentText(QObject *object)
{
    QAccessibleTextInterface *text = textOf(object);
    return text ? text->text(0, text->characterCount()) : QString();
}

bool hasFocus(QObject *object)
{
    return object->isWidgetType() && static_cast<QWidget *>(object)->hasFocus();
}

void pass(QAccessibleEvent *event)
{
    if (s_previous)
        return s_previous(event);
    // Qt's bridge hears what QAccessible hands on while no handler is installed; whichever is
    // installed now, this one or one installed after it, comes back.
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(installed);
}

// Passes one of Qt's own events with the offset of a text change in characters, as a reader
// counts. Qt's bridge reads no offset of a caret or selection event: it asks the text interface.
void passCounted(QAccessibleEvent *event)
{
    QObject *object = event->object();
    const QString text = currentText(object);
    const auto counted = [&text](int unit) { return characterOf(text, unit); };
    if (event->type() == QAccessible::TextInserted) {
        auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent told(object, counted(inserted->changePosition()),
                                        inserted->textInserted());
        return pass(&told);
    } else if (event->type() == QAccessible::TextRemoved) {
        auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent told(object, counted(removed->changePosition()),
                                        removed->textRemoved());
        return pass(&told);
    } else if (event->type() == QAccessible::TextUpdated) {
        auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent told(object, counted(updated->changePosition()),
                                        updated->textRemoved(), updated->textInserted());
        return pass(&told);
    }
    pass(event);
}

} // namespace

void AccessibleUpdates::install()
{
    if (!s_instance)
        new AccessibleUpdates(QCoreApplication::instance());
}

void AccessibleUpdates::flush()
{
    if (s_instance)
        s_instance->tell(true);
}

AccessibleUpdates::AccessibleUpdates(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { tell(false); });
    s_instance = this;
    const QAccessible::UpdateHandler handler = [](QAccessibleEvent *event) {
        if (s_instance)
            s_instance->take(event);
        else
            pass(event);
    };
    // Left installed when the application goes; one made after it goes on from there.
    if (const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(handler);
        before != handler)
        s_previous = before;
}

AccessibleUpdates::~AccessibleUpdates()
{
    s_instance = nullptr;
}

AccessibleUpdates::Control &AccessibleUpdates::controlOf(QObject *object)
{
    Control &control = m_controls[object];
    if (!control.object) // a new object where one that is gone was starts afresh
        control = Control{object, 0, {}};
    return control;
}

void AccessibleUpdates::take(QAccessibleEvent *event)
{
    QObject *object = event->object();
    const unsigned kind = object ? kindOf(event->type()) : 0;
    if (!kind) {
        pass(event);
        if (event->type() == QAccessible::Focus)
            m_focus = object;
        return;
    }
    if ((kind & (Caret | Selection)) && object != m_focus && hasFocus(object))
        return; // the focus brings it
    const bool bare = event->type() == QAccessible::TextUpdated &&
                      static_cast<QAccessibleTextUpdateEvent *>(event)->textRemoved().isEmpty() &&
                      static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted().isEmpty();
    if (s_programWrites > 0 && (kind != Text || controlOf(object).heard || bare)) {
        if (bare && !controlOf(object).heard) {
            // The text before the write, which is what a reader may have read; reading it
            // may bring it up to date, which is held too.
            controlOf(object).heard.emplace();
            const QString before = currentText(object);
            controlOf(object).heard = before;
        }
        controlOf(object).held |= kind;
        if (!m_timer.isActive())
            m_timer.start();
        return;
    }
    // The user's change, or the first a reader hears of a text, goes at once; with a change of
    // the program's held, as one change from what the reader heard. The report tells a change
    // once its text holds it, what went as spaces: it goes as the range that differs too.
    if (event->type() == QAccessible::TextRemoved &&
        takeHalf(static_cast<QAccessibleTextRemoveEvent *>(event)))
        return;
    if (kind == Text && ((controlOf(object).held & Text) || bare ||
                         (controlOf(object).heard && !object->inherits("QLineEdit"))))
        return tellText(object);
    controlOf(object).held &= ~kind;
    passCounted(event);
    if (kind == Text) {
        // A one-line box tells its change before it makes it: what the reader heard is its text
        // once Qt is done.
        controlOf(object).heard = currentText(object);
        hearOnceDone(object);
    }
}

void AccessibleUpdates::hearOnceDone(QObject *object)
{
    QTimer::singleShot(0, this, [this, object = QPointer<QObject>(object)] {
        if (object && m_controls.contains(object))
            m_controls[object].heard = currentText(object);
    });
}

// Qt's one-line box removes an emoji a half at a time and tells each, the first while its text
// still holds the emoji: the two go as one removal, at the emoji's offset.
bool AccessibleUpdates::takeHalf(QAccessibleTextRemoveEvent *event)
{
    const QString removed = event->textRemoved();
    if (removed.size() != 1 || !removed[0].isSurrogate())
        return false;
    QObject *object = event->object();
    const QChar unit = removed[0];
    const int character =
        unit.isHighSurrogate() ? characterOf(currentText(object), event->changePosition()) : -1;
    if (m_half.object != object || m_half.unit.isHighSurrogate() == unit.isHighSurrogate()) {
        m_half = {object, unit, character};
        return true;
    }
    const Half first = std::exchange(m_half, {});
    QAccessibleTextRemoveEvent told(object, std::max(character, first.character),
                                    unit.isHighSurrogate() ? QString(unit) + first.unit
                                                           : QString(first.unit) + unit);
    controlOf(object).held &= ~Text;
    pass(&told);
    hearOnceDone(object);
    return true;
}

void AccessibleUpdates::tellText(QObject *object)
{
    const QString now = currentText(object);
    Control &control = controlOf(object);
    control.held &= ~Text;
    const QString before = std::exchange(control.heard, now).value_or(now);
    if (before == now)
        return;
    qsizetype start =
        std::mismatch(before.cbegin(), before.cend(), now.cbegin(), now.cend()).first -
        before.cbegin();
    qsizetype end =
        std::mismatch(before.crbegin(), before.crend() - start, now.crbegin(), now.crend() - start)
            .first -
        before.crbegin();
    // Whole characters: an emoji is two units, which a change may share one of.
    if (start > 0 && start < now.size() && now[start].isLowSurrogate())
        --start;
    if (end > 0 && now[now.size() - end].isLowSurrogate())
        --end;
    QAccessibleTextUpdateEvent event(object, characterOf(now, int(start)),
                                     before.sliced(start, before.size() - start - end),
                                     now.sliced(start, now.size() - start - end));
    pass(&event);
}

void AccessibleUpdates::tell(bool focusedToo)
{
    m_timer.stop();
    for (QObject *object : m_controls.keys()) {
        if (!m_controls.value(object).object) {
            m_controls.remove(object);
            continue;
        }
        const bool focused = hasFocus(object);
        if (focused && !focusedToo) {
            if (std::exchange(m_controls[object].held, m_controls[object].held & ~Name) & Name) {
                QAccessibleEvent event(object, QAccessible::NameChanged);
                pass(&event);
            }
            continue;
        }
        // A flush brings every text a reader has heard up to date. The text is read first,
        // once: what that changes is told now.
        const bool heard = focusedToo && m_controls[object].heard;
        if ((m_controls[object].held & ~Name) || heard)
            currentText(object);
        const unsigned kinds = std::exchange(m_controls[object].held, 0u) | (heard ? Text : 0u);
        if (kinds & Name) {
            QAccessibleEvent event(object, QAccessible::NameChanged);
            pass(&event);
        }
        if (kinds & Text)
            tellText(object);
        QAccessibleTextInterface *text = textOf(object);
        if (!focused || !text)
            continue;
        if (kinds & Caret) {
            QAccessibleTextCursorEvent moved(object, text->cursorPosition());
            pass(&moved);
        }
        if (kinds & Selection) {
            int start = 0;
            int end = 0;
            text->selection(0, &start, &end);
            QAccessibleTextSelectionEvent selected(object, start, end);
            pass(&selected);
        }
    }
}

} // namespace velorand
