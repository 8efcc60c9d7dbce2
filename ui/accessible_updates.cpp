// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/accessible_updates.h"

#include "ui/text_offsets.h"

#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QList>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace velorand {

namespace {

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

constexpr int kTellIntervalMs = 1000;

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

// Whether `event` says only that its control's text is about to change (accessible_updates.h).
bool isBare(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::TextUpdated)
        return false;
    auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
    return update->textRemoved().isEmpty() && update->textInserted().isEmpty();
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
    m_timer.setInterval(kTellIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tell(false); });
    s_instance = this;
    s_previous = QAccessible::installUpdateHandler(&AccessibleUpdates::handle);
}

AccessibleUpdates::~AccessibleUpdates()
{
    s_instance = nullptr;
    // The handler before comes back, unless another was installed after this one.
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(s_previous);
    if (installed != &AccessibleUpdates::handle)
        QAccessible::installUpdateHandler(installed);
}

void AccessibleUpdates::handle(QAccessibleEvent *event)
{
    if (s_instance)
        s_instance->take(event);
    else if (s_previous)
        s_previous(event);
}

void AccessibleUpdates::pass(QAccessibleEvent *event)
{
    if (s_previous) {
        s_previous(event);
        return;
    }
    // Qt's bridge hears what QAccessible hands on while no handler is installed; whichever is
    // installed now, this one or one installed after it, comes back.
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(installed);
}

AccessibleUpdates::Control &AccessibleUpdates::controlOf(QObject *object)
{
    Control &control = m_controls[object];
    // A new object at the address of one that is gone starts afresh.
    if (!control.object)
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
    // Qt tells the selection and caret a control takes as the focus comes in before the focus
    // itself; a reader reads them with the focus, and would say them twice.
    if ((kind & (Caret | Selection)) && object != m_focus && hasFocus(object))
        return;
    const bool bare = isBare(event);
    if (s_programWrites > 0 && (kind != Text || controlOf(object).heard || bare)) {
        // Before a bare change the text is still what a reader may have read; reading it may
        // bring it up to date, whose changes are held too.
        if (bare && !controlOf(object).heard) {
            controlOf(object).heard.emplace();
            const QString before = currentText(object);
            controlOf(object).heard = before;
        }
        controlOf(object).held |= kind;
        if (!m_timer.isActive())
            m_timer.start();
        return;
    }
    // The user's change, or the first a reader hears of a text: told at once. A text that also
    // has a change of the program's held is told as one change from what the reader heard.
    if (kind == Text && ((controlOf(object).held & Text) || bare)) {
        tellText(object);
        return;
    }
    controlOf(object).held &= ~kind;
    passCounted(event);
    if (kind == Text)
        controlOf(object).heard = currentText(object);
}

void AccessibleUpdates::passCounted(QAccessibleEvent *event)
{
    QObject *object = event->object();
    const QString text = currentText(object);
    const auto counted = [&text](int unit) { return characterOf(text, unit); };
    switch (event->type()) {
    case QAccessible::TextCaretMoved: {
        auto *moved = static_cast<QAccessibleTextCursorEvent *>(event);
        moved->setCursorPosition(counted(moved->cursorPosition()));
        break;
    }
    case QAccessible::TextSelectionChanged: {
        auto *selected = static_cast<QAccessibleTextSelectionEvent *>(event);
        selected->setSelection(counted(selected->selectionStart()),
                               counted(selected->selectionEnd()));
        break;
    }
    case QAccessible::TextInserted: {
        auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent told(object, counted(inserted->changePosition()),
                                        inserted->textInserted());
        pass(&told);
        return;
    }
    case QAccessible::TextRemoved: {
        auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent told(object, counted(removed->changePosition()),
                                        removed->textRemoved());
        pass(&told);
        return;
    }
    case QAccessible::TextUpdated: {
        auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent told(object, counted(updated->changePosition()),
                                        updated->textRemoved(), updated->textInserted());
        pass(&told);
        return;
    }
    default:
        break;
    }
    pass(event);
}

void AccessibleUpdates::tellText(QObject *object)
{
    const QString now = currentText(object);
    Control &control = controlOf(object);
    control.held &= ~Text;
    const QString before = std::exchange(control.heard, now).value_or(now);
    if (before == now)
        return;
    // The range between the start and the end that the two texts share.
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
    m_controls.removeIf([](const auto &control) { return !control.value().object; });
    for (QObject *object : m_controls.keys()) {
        // Telling may bring a text up to date: the table changes, an object may go.
        if (!m_controls[object].object)
            continue;
        const bool waits = !focusedToo && hasFocus(object);
        // A flush brings every text a reader has heard up to date, also one without a change
        // held. The text is brought up to date first, once: what that changes is told now.
        const bool texts =
            (m_controls[object].held & ~Name) || (focusedToo && m_controls[object].heard);
        if (texts && !waits)
            currentText(object);
        Control &control = m_controls[object];
        unsigned kinds = control.held | (focusedToo && control.heard ? Text : 0u);
        if (waits)
            kinds &= Name;
        control.held &= ~kinds;
        // A reader reads a caret and a selection with the focus (accessible_updates.h).
        if (!hasFocus(object))
            kinds &= Name | Text;
        if (kinds & Name) {
            QAccessibleEvent event(object, QAccessible::NameChanged);
            pass(&event);
        }
        if (kinds & Text)
            tellText(object);
        QAccessibleTextInterface *text = textOf(object);
        if ((kinds & Caret) && text) {
            QAccessibleTextCursorEvent moved(object, text->cursorPosition());
            pass(&moved);
        }
        if ((kinds & Selection) && text) {
            int start = 0;
            int end = 0;
            text->selection(0, &start, &end);
            QAccessibleTextSelectionEvent selected(object, start, end);
            pass(&selected);
        }
    }
}

} // namespace velorand
