// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// The buttons and the timer through the run states, Reset's writes, the seeding at load, and
// the keyboard focus through a run.
#include "simulation/board.h"
#include "ui/report_box.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstdint>
#include <string>

using namespace velorand;
using namespace velorand::testing;

namespace {

// Remembers every seed it is given.
class SeedRecorder final : public RandomSource {
public:
    explicit SeedRecorder(std::vector<std::uint64_t> *seeds)
        : m_seeds(seeds)
    {}
    void seed(std::uint64_t seed) override { m_seeds->push_back(seed); }
    float next() override { return 0.5f; }

private:
    std::vector<std::uint64_t> *m_seeds;
};

// The controls that took the focus, in order.
class FocusRecorder : public QObject {
public:
    QStringList focused;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            focused.append(watched->objectName());
        return false;
    }
};

} // namespace

class RunControlTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() { newForm(); }
    void cleanup() { m_form.reset(); }

    void startupFlagsAndFocus()
    {
        QCOMPARE(flagsOf(*m_form), kStartup);
        QVERIFY(!m_form->isControlEnabled(Text1));
        QVERIFY(m_form->isControlEnabled(Text2));
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get(), kPatienceMs));
        QCOMPARE(QApplication::focusWidget(), m_form->widget(Command1));

        // Tab walks Start, Stop (skipped while disabled), Reset, Quit, the report, the games box.
        const QStringList expected = {"Command3", "Command4", "Text2", "Text3", "Command1"};
        for (const QString &name : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
        for (QLabel *label : m_form->findChildren<QLabel *>())
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    void runStatesFollowTheButtons()
    {
        m_form->setText(Text3, "5");
        click(Command1);
        QCOMPARE(flagsOf(*m_form), kRunning);
        click(Command2);
        const std::string stoppedAt = m_form->text(Label5);
        QCOMPARE(flagsOf(*m_form), kStartup);
        // No tick after Stop, however many periods were already due.
        QVERIFY(!m_form->timer()->isEnabled());
        QCoreApplication::processEvents();
        QCOMPARE(m_form->text(Label5), stoppedAt);
        QVERIFY(std::stoi(stoppedAt) < 5);

        click(Command1);
        QTRY_COMPARE_WITH_TIMEOUT(flagsOf(*m_form), kFinished, kPatienceMs);
        QCOMPARE(m_form->text(Label5), "5");

        click(Command3);
        QCOMPARE(flagsOf(*m_form), kAfterReset);
        QCOMPARE(m_form->text(Label5), "0");
        QCOMPARE(m_form->text(Text1), "");
        QCOMPARE(m_form->text(Text2), "");
    }

    void resetAtStartup()
    {
        click(Command3);
        QCOMPARE(flagsOf(*m_form), kAfterReset);
        for (int k = 0; k < kCategoryCount; ++k)
            QCOMPARE(m_form->text(Label7(k)), "0");
        click(Command1);
        QCOMPARE(flagsOf(*m_form), kRunning);
        click(Command2);
    }

    void fullRunOfAThousandGames()
    {
        m_form = std::make_unique<Form1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get(), kPatienceMs));
        click(Command1);
        QTRY_COMPARE_WITH_TIMEOUT(m_form->isControlEnabled(Timer1), false, kPatienceMs);
        QCOMPARE(m_form->text(Label5), "1000");
        QCOMPARE(flagsOf(*m_form), kFinished);
        const QString report = m_form->reportBox()->text();
        QVERIFY(report.endsWith(QStringLiteral("\r\nTotal Games: 1000")));
        long long sum = 0;
        for (int n = 0; n < kNumberCount; ++n)
            sum += std::stoll(m_form->text(Label2(n)));
        QCOMPARE(sum, 1000);
    }

    void resetLeavesTheDozensUntilTheNextSpin()
    {
        for (int i = 0; i < 5; ++i)
            m_form->SpinTick(); // 17, 0, 36, 5, 31
        const std::vector<std::string> dozens = {"1", "1", "2", "1", "2", "1"};
        for (int k = 6; k < 12; ++k)
            QCOMPARE(m_form->text(Label7(k)), dozens[k - 6]);
        click(Command3);
        for (int k = 6; k < 12; ++k)
            QCOMPARE(m_form->text(Label7(k)), dozens[k - 6]);
        m_form->SpinTick(); // 17
        const std::vector<std::string> after = {"0", "1", "0", "0", "1", "0"};
        for (int k = 6; k < 12; ++k)
            QCOMPARE(m_form->text(Label7(k)), after[k - 6]);
        // The report of that spin still showed the old sums.
        QCOMPARE(reportLines(m_form->reportBox()->text()).value(43),
                 QStringLiteral("1st Dozen: 1"));
    }

    // Reset after a run that made every counter non-zero: what it writes, in order, and what
    // it leaves alone.
    void resetWritesEveryCountAndLeavesTheDozens()
    {
        RecordingForm form(std::make_unique<ScriptedRandom>(ScriptedRandom::pockets({1})));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
        for (ControlId id : allControls()) {
            if (id.kind == ControlKind::Label2 || id.kind == ControlKind::Label7)
                form.setText(id, std::to_string(100 + id.index));
        }
        form.setText(Label5, "999");
        form.setText(Text1, "17");
        form.setText(Text2, "a report");
        form.setText(Text3, "250");
        form.log.clear();
        QTest::mouseClick(form.widget(Command3), Qt::LeftButton);

        std::vector<std::string> expected = {"Text1=", "Command1=on", "Command2=off",
                                             "Command3=off", "Command4=on"};
        for (int n = 0; n <= 36; ++n)
            expected.push_back("Label2(" + std::to_string(n) + ")=0");
        expected.push_back("Label5=0");
        for (int k = 0; k <= 5; ++k)
            expected.push_back("Label7(" + std::to_string(k) + ")=0");
        expected.push_back("Text2=");
        QCOMPARE(form.log, expected);

        for (int n = 0; n <= 36; ++n)
            QCOMPARE(form.text(Label2(n)), "0");
        QCOMPARE(form.text(Label5), "0");
        for (int k = 0; k < kCategoryCount; ++k)
            QCOMPARE(form.text(Label7(k)), k < 6 ? "0" : std::to_string(100 + k));
        QCOMPARE(form.text(Text1), "");
        QCOMPARE(form.text(Text2), "");
        QCOMPARE(form.text(Text3), "250");
    }

    // LoadWindow seeds the wheel once, from the clock, when the window is first shown; Reset
    // and later shows do not reseed.
    void seedComesFromTheClockAtLoad()
    {
        std::vector<std::uint64_t> seeds;
        Form1 form(std::make_unique<SeedRecorder>(&seeds));
        form.setSeedClock([] { return std::uint64_t{0x1234'5678'9abc'def0}; });
        QVERIFY(seeds.empty());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
        QCOMPARE(seeds, std::vector<std::uint64_t>{0x1234'5678'9abc'def0});
        form.ResetTally();
        form.hide();
        form.show();
        QCOMPARE(seeds.size(), 1u);

        // The clock itself moves on, so two launches play different sequences.
        const std::uint64_t first = clockSeed();
        QTRY_VERIFY_WITH_TIMEOUT(clockSeed() != first, kPatienceMs);
    }

    // When a handler disables the button that has the focus, the focus goes to the button the
    // new state offers: one key alone starts, stops, resumes and stops a run, Space, Return or
    // keypad Enter alike; and Tab still moves the focus after each hand-over.
    void keyboardFocusFollowsTheRun_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void keyboardFocusFollowsTheRun()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        m_form->setText(Text3, "");
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get(), kPatienceMs));
        const auto focused = [] { return QApplication::focusWidget()->objectName(); };
        const auto press = [key, modifiers] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                            Qt::KeyboardModifiers(modifiers));
        };
        const auto tab = [](Qt::KeyboardModifiers shift = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, shift);
        };
        QCOMPARE(focused(), "Command1");
        // The focus goes straight to the next button: no control takes it on the way, which a
        // screen reader would announce.
        FocusRecorder recorder;
        for (QWidget *widget : m_form->findChildren<QWidget *>())
            widget->installEventFilter(&recorder);
        const std::pair<bool, QString> steps[] = {
            {true, "Command2"}, {false, "Command1"}, {true, "Command2"}, {false, "Command1"}};
        for (const auto &[running, focus] : steps) {
            recorder.focused.clear();
            press();
            QCOMPARE(m_form->isControlEnabled(Timer1), running);
            QCOMPARE(focused(), focus);
            QCOMPARE(recorder.focused, QStringList{focus});
        }
        // Stopped: Tab goes on to Reset and back.
        tab();
        QCOMPARE(focused(), "Command3");
        tab(Qt::ShiftModifier);
        QCOMPARE(focused(), "Command1");

        // Reset clicked, so it has the focus and disables itself: Start takes it.
        QTest::mouseClick(m_form->widget(Command3), Qt::LeftButton);
        QCOMPARE(focused(), "Command1");

        // A run that finishes with the focus on Stop hands it to Reset.
        m_form->setText(Text3, "3");
        press();
        QCOMPARE(focused(), "Command2");
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->isControlEnabled(Timer1), kPatienceMs);
        QCOMPARE(m_form->text(Label5), "3");
        QCOMPARE(focused(), "Command3");
        tab();
        QCOMPARE(focused(), "Command4");
        tab(Qt::ShiftModifier);
        press();
        QCOMPARE(focused(), "Command1");
        press();
        QVERIFY(m_form->isControlEnabled(Timer1));
        m_form->StopRun();
    }

    // A button pressed without the focus, as a screen reader presses it, leaves the focus
    // where it is unless its press disables that control: in the games box through Reset, in
    // the report through Start and Stop; on Start, which Reset leaves enabled.
    void aButtonPressedFromElsewhereLeavesTheFocus_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("games box, Reset") << "Text3" << QStringList{"Command3"} << "Text3";
        QTest::newRow("report, Start and Stop")
            << "Text2" << QStringList{"Command1", "Command2"} << "Text2";
        QTest::newRow("Start, Reset") << "Command1" << QStringList{"Command3"} << "Command1";
        QTest::newRow("games box, Start") << "Text3" << QStringList{"Command1"} << "Command2";
    }
    void aButtonPressedFromElsewhereLeavesTheFocus()
    {
        QFETCH(QString, focus);
        QFETCH(QStringList, presses);
        QFETCH(QString, focusAfter);
        m_form->setText(Text3, "");
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get(), kPatienceMs));
        child(focus)->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), child(focus), kPatienceMs);
        for (const QString &name : presses) {
            QSignalSpy clicked(static_cast<QPushButton *>(child(name)), &QPushButton::clicked);
            QAccessibleActionInterface *actions =
                QAccessible::queryAccessibleInterface(child(name))->actionInterface();
            actions->doAction(QAccessibleActionInterface::pressAction());
            QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 1, kPatienceMs);
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
        m_form->StopRun();
    }

    // A reader presses Stop as the run ends: the press lands after the finish, on a disabled
    // Stop, and leaves the finished state as it is (Start disabled until Reset).
    void aReaderPressOfStopAfterTheFinishDoesNothing()
    {
        m_form->setText(Text3, "1");
        QAccessibleActionInterface *stop =
            QAccessible::queryAccessibleInterface(child("Command2"))->actionInterface();
        click(Command1);
        // Before the first tick: Stop is enabled when pressed.
        QVERIFY(m_form->isControlEnabled(Command2));
        stop->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE_WITH_TIMEOUT(m_form->isControlEnabled(Timer1), false, kPatienceMs);
        QCOMPARE(flagsOf(*m_form), kFinished);
        QSignalSpy clicked(static_cast<QPushButton *>(child("Command2")), &QPushButton::clicked);
        QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 1, kPatienceMs);
        QCOMPARE(flagsOf(*m_form), kFinished);
    }

    // The keys press no button but the focused one: the window has no default button, so
    // Return and Enter in the games box start nothing.
    void enterInTheGamesBoxPressesNothing()
    {
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get(), kPatienceMs));
        QWidget *games = m_form->widget(Text3);
        games->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(games->hasFocus(), kPatienceMs);
        QTest::keyClick(games, Qt::Key_Return);
        QTest::keyClick(games, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(flagsOf(*m_form), kStartup);
        QCOMPARE(m_form->text(Label5), "0");
        QCOMPARE(m_form->text(Text3), "1000");
        for (ControlId id : {Command1, Command2, Command3, Command4})
            QVERIFY(!static_cast<QPushButton *>(m_form->widget(id))->isDefault());
    }
};

QTEST_MAIN(RunControlTest)
#include "run_control_test.moc"
