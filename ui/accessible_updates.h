// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace velorand {

// What the window tells a screen reader, at a pace a person can follow: QAccessible's update
// handler, called only while a reader listens. The changes of names, texts, carets and
// selections that the program's own writes make (a run makes thousands a second) are held, and
// each control's latest state told once a second, a text's change as the one range that differs
// from what the reader last heard. The focused control's text, caret and selection wait for
// flush(), which the window calls when a run finishes, stops or is reset. What the user does and
// the focus are told at once. A held caret or selection is told only of the focused control,
// and the ones a control takes as the focus comes in only with the focus: Qt tells them first
// (stockTabTellsTheSelectionFirst), and Orca 43 takes a move heard before a Tab for the focus.
//
// The report box, whose document can lag its text a whole run, tells each write as a bare
// change (a TextUpdated with nothing removed or inserted); a tell reads its text once, which
// brings the document up to it.
//
// Every event goes on to the handler installed before, or to Qt's bridge, also when another
// handler installed later hands its events on to this one.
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

    struct Control {
        QPointer<QObject> object; // null once the control is gone
        unsigned held = 0;        // the kinds of change held
        std::optional<QString> heard;
    };
    Control &controlOf(QObject *object);
    void take(QAccessibleEvent *event);
    void tell(bool focusedToo);
    void tellText(QObject *object);
    bool takeHalf(QAccessibleTextRemoveEvent *event);
    void hearOnceDone(QObject *object); // what the reader heard, once Qt's change is done

    static inline int s_programWrites = 0;
    static inline AccessibleUpdates *s_instance = nullptr;
    QHash<QObject *, Control> m_controls;
    QPointer<QObject> m_focus; // the object of the last Focus told
    // Half an emoji the user's key removed, and the emoji's offset once its first half is told.
    struct Half {
        QPointer<QObject> object;
        QChar unit;
        int character = -1;
    };
    Half m_half;
    QTimer m_timer;
};

} // namespace velorand
