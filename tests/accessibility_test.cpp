// What a screen reader finds on the window: names, descriptions, roles and states, the report
// read as its text at once, and edits made through the accessible interfaces.
#include "ui/report_box.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>

using namespace velorand;
using namespace velorand::testing;

class AccessibilityTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() { newForm(); }
    void cleanup() { m_form.reset(); }

    void accessibility()
    {
        QAccessible::setActive(true);
        m_form->SpinTick();
        auto *count = QAccessible::queryAccessibleInterface(m_form->widget(Label2(17)));
        QCOMPARE(count->text(QAccessible::Name), QStringLiteral("1"));
        QCOMPARE(count->text(QAccessible::Description), QStringLiteral("Count of 17"));
        auto *red = QAccessible::queryAccessibleInterface(m_form->widget(Label7(0)));
        QCOMPARE(red->text(QAccessible::Description), QStringLiteral("Red"));
        auto *start = QAccessible::queryAccessibleInterface(m_form->widget(Command1));
        QCOMPARE(start->text(QAccessible::Name), QStringLiteral("Start"));

        auto *games = QAccessible::queryAccessibleInterface(m_form->widget(Text3));
        QCOMPARE(games->text(QAccessible::Name), QStringLiteral("Number of Games to be played"));
        QVERIFY(games->editableTextInterface());
        games->editableTextInterface()->replaceText(0, 4, QStringLiteral("250"));
        QCOMPARE(m_form->text(Text3), "250");

        // The report reads as its text at once, not as a display that waits for the next frame.
        auto *report = QAccessible::queryAccessibleInterface(m_form->widget(Text2));
        QCOMPARE(report->role(), QAccessible::EditableText);
        QVERIFY(report->state().multiLine);
        QVERIFY(report->state().editable);
        QVERIFY(!report->state().readOnly);
        QCOMPARE(report->text(QAccessible::Name), QStringLiteral("Statistics"));
        QCOMPARE(report->text(QAccessible::Description), QStringLiteral("Statistics report"));
        QAccessibleTextInterface *reportText = report->textInterface();
        QVERIFY(reportText);
        for (int spin = 2; spin <= 40; ++spin) {
            m_form->SpinTick();
            const QString shown = QString(m_form->reportBox()->text()).replace("\r\n", "\n");
            QCOMPARE(reportText->text(0, reportText->characterCount()), shown);
            QVERIFY(shown.endsWith(QStringLiteral("Total Games: %1").arg(spin)));
        }
        QVERIFY(reportText->text(0, 20).startsWith(QStringLiteral("0: 8\n1: 0\n")));
        QCOMPARE(report->text(QAccessible::Value).count(u'\n'), 50);

        // An edit through the screen reader is the user's: the box's text, breaks as CR LF.
        report->editableTextInterface()->replaceText(0, reportText->characterCount(),
                                                     QStringLiteral("read\nme"));
        QCOMPARE(m_form->text(Text2), "read\r\nme");
        QAccessible::setActive(false);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
