#pragma once

#include <QAccessible>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class QAccessibleEvent;

namespace velorand {

// Brings what the window tells a screen reader down to a rate a person can follow. A run
// changes a dozen controls a thousand times a second; passed on as they come, those changes
// swamp the reader for minutes. Installed as QAccessible's update handler (only called while
// a reader listens, so it costs nothing otherwise), it holds every change of a control's name,
// value, text or caret and passes on each control's latest state once every kIntervalMs, as one
// event per kind; a text's change goes as one update from the text the reader last heard to the
// text now. Everything else, focus above all, goes on at once. flush() passes on what is held
// at once: the window calls it when a run finishes, stops or is reset.
class AccessibleUpdates : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 1000;

    // The application's one instance, made and installed at the first call; it goes with the
    // application, and the handler installed before it comes back then.
    static AccessibleUpdates &instance();
    ~AccessibleUpdates() override;

    // Passes on every held change now.
    void flush();

private:
    explicit AccessibleUpdates(QObject *parent);

    enum Kind : unsigned { Name = 1, Value = 2, Text = 4, Caret = 8 };

    static void handle(QAccessibleEvent *event);
    void take(QAccessibleEvent *event);
    void pass(QAccessibleEvent *event);
    QString currentText(QObject *object) const;
    // Drops what is kept of `object` once it is gone, so that no other object at its address
    // inherits it.
    void forgetOnDestruction(QObject *object);

    static AccessibleUpdates *s_instance;
    QAccessible::UpdateHandler m_previous = nullptr;
    // The kinds of change held for each object; an object leaves every table when destroyed.
    QHash<QObject *, unsigned> m_held;
    // The text a reader last heard of each text control.
    QHash<QObject *, QString> m_heard;
    QSet<QObject *> m_watched;
    QTimer m_timer;
};

} // namespace velorand
