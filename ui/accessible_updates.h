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
// a second) and tells each control's latest state every kIntervalMs, a text's change as the one
// range that differs from what the reader last heard. The focused control's text, caret and
// selection, which a reader reads aloud, wait for flush(), which the window calls when a run
// finishes, stops or is reset. What the user does (a key, a click, an edit through the reader)
// and the focus are told at once; the selection and caret a control takes as the focus comes
// in, with the focus.
class AccessibleUpdates : public QObject {
public:
    static constexpr int kIntervalMs = 1000;

    // Marks the program's own writes while it lives.
    struct ProgramWrite {
        ProgramWrite() { ++s_programWrites; }
        ~ProgramWrite() { --s_programWrites; }
        Q_DISABLE_COPY_MOVE(ProgramWrite)
    };

    // The application's one instance, made and installed at the first call; it goes with the
    // application, and the handler installed before it comes back then.
    static AccessibleUpdates &instance();
    ~AccessibleUpdates() override;

    // Tells every held change now.
    void flush() { tell(true); }

private:
    explicit AccessibleUpdates(QObject *parent);

    enum Kind : unsigned { Name = 1, Text = 2, Caret = 4, Selection = 8 };
    // What is kept of a control: the kinds of change held, and the text a reader last heard.
    struct Control {
        QPointer<QObject> object; // null once the control is gone
        unsigned held = 0;
        std::optional<QString> heard;
    };

    static unsigned kindOf(QAccessible::Event type);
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
    QAccessible::UpdateHandler m_previous = nullptr;
    QHash<QObject *, Control> m_controls;
    QPointer<QObject> m_focus; // the object of the last Focus told
    QTimer m_timer;
};

} // namespace velorand
