#pragma once

#include "patience.h"
#include "simulation_fixtures.h"
#include "ui/form1.h"

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <array>
#include <memory>
#include <vector>

namespace velorand::testing {

// The enabled flags the run-state rows leave, in the order Timer1, Start, Stop, Reset, Quit,
// games box.
using Flags = std::array<bool, 6>;

inline Flags flagsOf(const Form1 &form)
{
    return {form.isEnabled(Timer1),   form.isEnabled(Command1), form.isEnabled(Command2),
            form.isEnabled(Command3), form.isEnabled(Command4), form.isEnabled(Text3)};
}

constexpr Flags kStartup{false, true, false, true, true, true};
constexpr Flags kRunning{true, false, true, false, false, false};
constexpr Flags kFinished{false, false, false, true, true, true};
constexpr Flags kAfterReset{false, true, false, false, true, true};

// The report's lines, split at its CR LF breaks.
inline QStringList reportLines(const QString &report)
{
    return report.split(QStringLiteral("\r\n"));
}

// A window that logs every text and flag written to its controls, in order.
using RecordingForm = Recording<Form1>;

// Counts the paint events of the objects it filters, and keeps a label's text as of its last
// paint.
class PaintCounter : public QObject {
public:
    int paints = 0;
    QString paintedText;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (auto *label = qobject_cast<QLabel *>(watched))
                paintedText = label->text();
        }
        return false;
    }
};

// The base of the window's test classes: a window shown for each test, whose wheel plays the
// given pockets over and over.
class WindowTest : public QObject {
protected:
    std::unique_ptr<Form1> m_form;

    void newForm(const std::vector<int> &pockets = {17, 0, 36, 5, 31})
    {
        m_form = std::make_unique<Form1>(
            std::make_unique<ScriptedRandom>(ScriptedRandom::pockets(pockets)));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    QWidget *child(const QString &name) const { return m_form->findChild<QWidget *>(name); }
    void click(ControlId button) { QTest::mouseClick(m_form->widget(button), Qt::LeftButton); }
};

} // namespace velorand::testing
