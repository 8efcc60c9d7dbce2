// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

namespace velorand {

// What the window tells a screen reader, at a pace a person can follow. Installed as
// QAccessible's update handler (only called while a reader listens), it holds the changes of
// names, texts, carets and selections that the program's own writes make (a run makes thousands
// a second) and tells each control's latest state once a second, a text's change as the one
// range that differs from what the reader last heard. The focused control's text, caret and
// selection, which a reader reads aloud, wait for flush(), which the window calls when a run
// finishes, stops or is reset. What the user does (a key, a click, an edit through the reader)
// and the focus are told at once; the selection and caret a control takes as the focus comes
// in, with the focus (Qt tells them before the focus: the canary stockTabTellsTheSelectionFirst
// in accessibility_test). A caret or a selection of a control without the focus is not told: a
// move told before a Tab can reach the reader after the Tab, and Orca 43 then takes the move for
// the focus and says nothing of the focus itself.
//
// A control whose text lags its writes (the report box) tells each write as a bare text
// change, a TextUpdated with nothing removed or inserted; before each tell its text is brought
// up to date once (any query does), then its text, caret and selection are read.
//
// Every event goes on to the handler installed before, Qt's bridge when there was none, also
// when another handler is installed after this one and hands its events on to it.
class AccessibleUpdates : public QObject {
public:
    // Marks the program's own writes while it lives.
    struct ProgramWrite {
        ProgramWrite() { ++s_programWrites; }
        ~ProgramWrite() { --s_programWrites; }
        Q_DISABLE_COPY_MOVE(ProgramWrite)
    };

    // Installs the handler for the application's life, once.
    static void install();
    // Tells every held change now; nothing when not installed.
    static void flush();

    ~AccessibleUpdates() override;

private:
    explicit AccessibleUpdates(QObject *parent);

    // What is kept of a control: the kinds of change held, and the text a reader last heard.
    struct Control {
        QPointer<QObject> object; // null once the control is gone
        unsigned held = 0;        // Kind flags (accessible_updates.cpp)
        std::optional<QString> heard;
    };

    static void handle(QAccessibleEvent *event);
    void take(QAccessibleEvent *event);
    void pass(QAccessibleEvent *event);
    // Passes one of Qt's own text events with its offsets in characters, as a reader counts.
    void passCounted(QAccessibleEvent *event);
    void tell(bool focusedToo);
    void tellText(QObject *object);
    Control &controlOf(QObject *object);

    static inline int s_programWrites = 0;
    static inline AccessibleUpdates *s_instance = nullptr;
    static inline QAccessible::UpdateHandler s_previous = nullptr;
    QHash<QObject *, Control> m_controls;
    QPointer<QObject> m_focus; // the object of the last Focus told
    QTimer m_timer;
};

} // namespace velorand
