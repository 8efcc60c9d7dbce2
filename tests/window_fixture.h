// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "patience.h"
#include "simulation_fixtures.h"
#include "ui/accessible_factory.h"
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
    return {form.isControlEnabled(Timer1),   form.isControlEnabled(Command1),
            form.isControlEnabled(Command2), form.isControlEnabled(Command3),
            form.isControlEnabled(Command4), form.isControlEnabled(Text3)};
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

// What is wrong with `text` as a report the program wrote at one moment, or nothing: it must
// be 51 lines with CR LF breaks, the 37 number lines in order, the six categories the spin
// counts and the total on the last line, the counts summing to the total and red, black and
// zero, even, odd and zero, low, high and zero each making up the total too.
inline QString reportFault(const QString &text)
{
    const QStringList lines = reportLines(text);
    if (lines.size() != 51)
        return QStringLiteral("%1 lines").arg(lines.size());
    const auto number = [](const QString &line, const QString &head, bool *ok) {
        if (!line.startsWith(head))
            *ok = false;
        return *ok ? line.sliced(head.size()).toLongLong(ok) : 0;
    };
    bool ok = true;
    qint64 sum = 0;
    for (int n = 0; n < 37; ++n)
        sum += number(lines[n], QStringLiteral("%1: ").arg(n), &ok);
    const qint64 zero = number(lines[0], QStringLiteral("0: "), &ok);
    const qint64 red = number(lines[37], QStringLiteral("Red: "), &ok);
    const qint64 black = number(lines[38], QStringLiteral("Black: "), &ok);
    const qint64 even = number(lines[39], QStringLiteral("Even: "), &ok);
    const qint64 odd = number(lines[40], QStringLiteral("Odd: "), &ok);
    const qint64 low = number(lines[41], QStringLiteral("1-18: "), &ok);
    const qint64 high = number(lines[42], QStringLiteral("19-36: "), &ok);
    const qint64 total = number(lines[50], QStringLiteral("Total Games: "), &ok);
    if (!ok || !lines[49].isEmpty() || text.count(u'\n') != 50 || text.count(u'\r') != 50)
        return QStringLiteral("not the report's lines");
    if (sum != total)
        return QStringLiteral("the counts sum to %1, the total is %2").arg(sum).arg(total);
    if (red + black + zero != total || even + odd + zero != total || low + high + zero != total)
        return QStringLiteral("the categories do not make up the total %1").arg(total);
    return {};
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
        installAccessibility(); // as the program does at its start, once
        m_form = std::make_unique<Form1>(
            std::make_unique<ScriptedRandom>(ScriptedRandom::pockets(pockets)));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    QWidget *child(const QString &name) const { return m_form->findChild<QWidget *>(name); }
    void click(ControlId button) { QTest::mouseClick(m_form->widget(button), Qt::LeftButton); }
};

} // namespace velorand::testing
