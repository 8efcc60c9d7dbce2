#pragma once

#include <QAccessible>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QAccessibleEvent;

namespace velorand {

// What the window tells a screen reader, at a pace a person can follow. Installed as
// QAccessible's update handler (only called while a reader listens), it holds the changes of
// names, values, texts, carets and selections that the program's own writes make (a run makes a
// thousand a second) and tells each control's latest state once every kIntervalMs; a text's
// change goes as the one range that differs from what the reader last heard. The focused
// control's text, caret and selection, which a reader reads aloud, wait for flush(): the window
// calls it when a run finishes, stops or is reset. What the user does (a key, a click, an edit
// through the reader), focus above all, is told at once; the selection and caret a control
// takes as the focus comes in are told with the focus, not before it.
class AccessibleUpdates : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 1000;

    // Marks the program's own writes while it lives.
    class ProgramWrite {
    public:
        ProgramWrite() { ++s_programWrites; }
        ~ProgramWrite() { --s_programWrites; }
        ProgramWrite(const ProgramWrite &) = delete;
        ProgramWrite &operator=(const ProgramWrite &) = delete;
    };

    // The application's one instance, made and installed at the first call; it goes with the
    // application, and the handler installed before it comes back then.
    static AccessibleUpdates &instance();
    ~AccessibleUpdates() override;

    // Tells every held change now.
    void flush();

private:
    explicit AccessibleUpdates(QObject *parent);

    enum Kind : unsigned { Name = 1, Value = 2, Text = 4, Caret = 8, Selection = 16 };
    // What is kept of a control: the kinds of change held, and the text a reader last heard.
    struct Control {
        QPointer<QObject> object; // null once the control is gone
        unsigned held = 0;
        bool heardKnown = false;
        QString heard;
    };

    static void handle(QAccessibleEvent *event);
    void take(QAccessibleEvent *event);
    void pass(QAccessibleEvent *event);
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
