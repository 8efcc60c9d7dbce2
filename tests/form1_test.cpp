#include "simulation/board.h"
#include "simulation/report.h"
#include "simulation/startup_texts.h"
#include "simulation_fixtures.h"
#include "ui/form1.h"
#include "ui/frame_pacer.h"
#include "ui/report_box.h"
#include "ui/tick_source.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <memory>

using namespace velorand;
using velorand::testing::ScriptedRandom;

Q_DECLARE_METATYPE(QRect)

namespace {

// The enabled flags the run-state rows leave, in the order Timer1, Start, Stop, Reset, Quit,
// games box.
using Flags = std::array<bool, 6>;

Flags flagsOf(const Form1 &form)
{
    return {form.isEnabled(Timer1),   form.isEnabled(Command1), form.isEnabled(Command2),
            form.isEnabled(Command3), form.isEnabled(Command4), form.isEnabled(Text3)};
}

constexpr Flags kStartup{false, true, false, true, true, true};
constexpr Flags kRunning{true, false, true, false, false, false};
constexpr Flags kFinished{false, false, false, true, true, true};
constexpr Flags kAfterReset{false, true, false, false, true, true};

QStringList lines(const QString &report)
{
    return report.split(QStringLiteral("\r\n"));
}

// A window that logs every text and flag written to its controls, in order.
using RecordingForm = velorand::testing::Recording<Form1>;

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

class PaintCounter : public QObject {
public:
    explicit PaintCounter(int *paints)
        : m_paints(paints)
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_paints;
        return false;
    }

private:
    int *m_paints;
};

} // namespace

class Form1Test : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Form1> m_form;

    QWidget *child(const QString &name) const { return m_form->findChild<QWidget *>(name); }

    void click(ControlId button) { QTest::mouseClick(m_form->widget(button), Qt::LeftButton); }

    // A window whose wheel plays the given pockets over and over.
    void newForm(const std::vector<int> &pockets)
    {
        m_form = std::make_unique<Form1>(
            std::make_unique<ScriptedRandom>(ScriptedRandom::pockets(pockets)));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

private slots:
    void init() { newForm({17, 0, 36, 5, 31}); }
    void cleanup() { m_form.reset(); }

    void startupTexts_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        for (int n = 0; n < kNumberCount; ++n) {
            const QString name = QStringLiteral("Label2(%1)").arg(n);
            QTest::newRow(qPrintable(name)) << name << "0";
        }
        for (int k = 0; k < kCategoryCount; ++k) {
            const QString name = QStringLiteral("Label7(%1)").arg(k);
            QTest::newRow(qPrintable(name)) << name << "0";
        }
        QTest::newRow("Label5") << "Label5"
                                << "0";
        QTest::newRow("Text1") << "Text1"
                               << "";
        QTest::newRow("Text2") << "Text2"
                               << "";
        QTest::newRow("Text3") << "Text3"
                               << "1000";
        QTest::newRow("Label1(0)") << "Label1(0)"
                                   << "0";
        QTest::newRow("Label1(36)") << "Label1(36)"
                                    << "36";
        // The titles by their own index, which differs from the category's for the dozens and
        // the columns.
        const QStringList titles = {"Red",        "Black",     "Even",       "Odd",
                                    "1-18",       "19-36",     "2nd Column", "1st Column",
                                    "3rd Column", "3rd Dozen", "2nd Dozen",  "1st Dozen"};
        for (int i = 0; i < titles.size(); ++i) {
            const QString name = QStringLiteral("Label6(%1)").arg(i);
            QTest::newRow(qPrintable(name)) << name << titles[i];
        }
        const std::pair<const char *, const char *> singles[] = {
            {"Label3", "Number"},
            {"Label4", "Total Games"},
            {"Label8", "Number of Games to be played"},
            {"Command1", "Start"},
            {"Command2", "Stop"},
            {"Command3", "Reset"},
            {"Command4", "Quit"},
        };
        for (const auto &[name, text] : singles)
            QTest::newRow(name) << name << text;
    }
    void startupTexts()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QWidget *widget = child(control);
        QVERIFY2(widget, qPrintable(control));
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(label->text(), text);
        else if (auto *box = qobject_cast<QLineEdit *>(widget))
            QCOMPARE(box->text(), text);
        else if (auto *button = qobject_cast<QPushButton *>(widget))
            QCOMPARE(button->text(), text);
        else
            QCOMPARE(qobject_cast<ReportBox *>(widget)->text(), text);
    }

    void startupFlagsAndFocus()
    {
        QCOMPARE(flagsOf(*m_form), kStartup);
        QVERIFY(!m_form->isEnabled(Text1));
        QVERIFY(m_form->isEnabled(Text2));
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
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

    // Controls whose place the design gives outright, in twips; 15 twips are one pixel.
    void geometry_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("rect");
        const auto twips = [](int left, int top, int width, int height) {
            return QRect(left / 15, top / 15, width / 15, height / 15);
        };
        QTest::newRow("tile 0") << "Label1(0)" << twips(1800, 0, 1215, 495);
        QTest::newRow("count 0") << "Label2(0)" << twips(1800, 480, 1215, 495);
        QTest::newRow("tile 1") << "Label1(1)" << twips(480, 960, 1215, 495);
        QTest::newRow("tile 36") << "Label1(36)" << twips(3120, 11520, 1215, 495);
        QTest::newRow("count 36") << "Label2(36)" << twips(3120, 12000, 1215, 495);
        QTest::newRow("Red title") << "Label6(0)" << twips(6000, 2760, 1335, 495);
        QTest::newRow("3rd Column counter") << "Label7(11)" << twips(8160, 8400, 1455, 495);
        QTest::newRow("Number") << "Label3" << twips(6600, 120, 1335, 375);
        QTest::newRow("Text1") << "Text1" << twips(6600, 480, 1335, 495);
        QTest::newRow("Total Games") << "Label4" << twips(6600, 1440, 1335, 495);
        QTest::newRow("total") << "Label5" << twips(6600, 2040, 1335, 495);
        QTest::newRow("Start") << "Command1" << twips(5160, 9120, 2175, 855);
        QTest::newRow("Stop") << "Command2" << twips(7320, 9120, 2175, 855);
        QTest::newRow("Reset") << "Command3" << twips(5160, 9960, 2175, 855);
        QTest::newRow("Quit") << "Command4" << twips(7320, 9960, 2175, 855);
        QTest::newRow("games caption") << "Label8" << twips(5160, 10920, 4335, 495);
        QTest::newRow("Text3") << "Text3" << twips(5160, 11640, 4335, 495);
        QTest::newRow("Text2") << "Text2" << twips(10320, 1080, 3855, 11535);
    }
    void geometry()
    {
        QFETCH(QString, control);
        QFETCH(QRect, rect);
        QCOMPARE(child(control)->geometry(), rect);
        QVERIFY(QRect(QPoint(0, 0), m_form->size()).contains(rect));
    }

    // The board as a whole: rows of three from 1-2-3 down to 34-35-36, 0 centred above them,
    // every count directly below its own tile.
    void boardReadsInRowsOfThree()
    {
        const auto rect = [this](ControlId id) { return m_form->widget(id)->geometry(); };
        QCOMPARE(rect(Label1(0)).left(), rect(Label1(2)).left());
        QVERIFY(rect(Label1(0)).bottom() < rect(Label1(1)).top());
        for (int n = 0; n < kNumberCount; ++n) {
            const QRect tile = rect(Label1(n));
            const QRect count = rect(Label2(n));
            QCOMPARE(tile.size(), QSize(81, 33));
            QCOMPARE(count.size(), tile.size());
            QCOMPARE(count.topLeft(), tile.topLeft() + QPoint(0, 32));
            if (n == 0)
                continue;
            if (n % 3 != 0) // the next number stands to the right in the same row
                QCOMPARE(rect(Label1(n + 1)).topLeft(), tile.topLeft() + QPoint(88, 0));
            if (n + 3 < kNumberCount) // and three on, directly below, clear of this count
                QCOMPARE(rect(Label1(n + 3)).topLeft(), tile.topLeft() + QPoint(0, 64));
        }
    }

    // Every counter directly under the title of its own category, the titles in reading order,
    // and no two cells of different rows overlapping.
    void categoryGridReadsInOrder()
    {
        const QStringList names = {"Red",       "Black",      "Even",       "Odd",
                                   "1-18",      "19-36",      "1st Dozen",  "2nd Dozen",
                                   "3rd Dozen", "1st Column", "2nd Column", "3rd Column"};
        QList<QLabel *> titles;
        QList<QWidget *> cells;
        for (int i = 0; i < kCategoryCount; ++i) {
            titles.append(static_cast<QLabel *>(m_form->widget(Label6(i))));
            cells << m_form->widget(Label6(i)) << m_form->widget(Label7(i));
        }
        std::sort(titles.begin(), titles.end(), [](QLabel *a, QLabel *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QStringList reading;
        for (QLabel *title : titles)
            reading << title->text();
        QCOMPARE(reading, names);

        for (int k = 0; k < kCategoryCount; ++k) {
            const QRect counter = m_form->widget(Label7(k))->geometry();
            const QLabel *title = titles[k];
            QCOMPARE(counter.topLeft(), title->geometry().topLeft() + QPoint(0, 40));
            QCOMPARE(counter.size(), title->size());
            QCOMPARE(counter.width(), k < 6 ? 89 : 97);
        }
        for (QWidget *a : cells) {
            for (QWidget *b : cells) {
                // Side by side in a row they overlap by design; between rows by a pixel at most.
                const QRect both = a->geometry().intersected(b->geometry());
                if (a != b && !both.isEmpty())
                    QVERIFY2(a->y() == b->y() || both.height() <= 1,
                             qPrintable(a->objectName() + " on " + b->objectName()));
            }
        }
    }

    void window()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Velorand"));
        QCOMPARE(m_form->size(), QSize(977, 873));
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        QCOMPARE(m_form->palette().color(QPalette::Window), QColor(0, 128, 0));
        // Until the first show centres it, a window stands at its design position.
        const Form1 hidden;
        QCOMPARE(hidden.pos(), QPoint(9, 96));
    }

    void colours()
    {
        for (int n = 0; n < kNumberCount; ++n) {
            auto *tile = static_cast<QLabel *>(m_form->widget(Label1(n)));
            QVERIFY(tile->autoFillBackground());
            QCOMPARE(tile->palette().color(QPalette::WindowText), QColor(255, 255, 0));
            const Rgb expected =
                n == 0 ? kGreenColor
                : QList<int>({1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36})
                        .contains(n)
                    ? kRedColor
                    : kBlackColor;
            QCOMPARE(m_form->backColor(Label1(n)), expected);

            auto *count = static_cast<QLabel *>(m_form->widget(Label2(n)));
            QVERIFY(count->autoFillBackground());
            QCOMPARE(count->palette().color(QPalette::Window),
                     QApplication::palette().color(QPalette::Window));
        }
        for (const char *name : {"Label3", "Label5", "Label6(4)", "Label7(9)", "Label8"}) {
            auto *label = m_form->findChild<QLabel *>(name);
            QVERIFY2(!label->autoFillBackground(), name);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(192, 192, 0));
        }
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<qreal>("points");
        QTest::newRow("tile") << "Label1(17)" << 12.0;
        QTest::newRow("count") << "Label2(17)" << 9.75;
        QTest::newRow("Number") << "Label3" << 12.0;
        QTest::newRow("Total Games") << "Label4" << 9.75;
        QTest::newRow("total") << "Label5" << 12.0;
        QTest::newRow("2nd Column") << "Label6(6)" << 12.0;
        QTest::newRow("3rd Dozen") << "Label6(9)" << 12.0;
        QTest::newRow("games caption") << "Label8" << 9.75;
        QTest::newRow("Text1") << "Text1" << 13.5;
        QTest::newRow("Text3") << "Text3" << 12.0;
    }
    void fonts()
    {
        QFETCH(QString, control);
        QFETCH(qreal, points);
        QWidget *widget = child(control);
        QVERIFY(widget->font().bold());
        QCOMPARE(widget->font().pointSizeF(), points);
        const QFontInfo info(widget->font());
        QVERIFY2(info.family() == "MS Sans Serif" || info.family() == "Liberation Sans",
                 qPrintable(info.family()));
        if (auto *label = qobject_cast<QLabel *>(widget))
            QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
    }

    void runStatesFollowTheButtons()
    {
        m_form->setText(Text3, "5");
        click(Command1);
        QCOMPARE(flagsOf(*m_form), kRunning);
        click(Command2);
        const int stoppedAt = std::stoi(m_form->text(Label5));
        QCOMPARE(flagsOf(*m_form), kStartup);
        QTest::qWait(20);
        QCOMPARE(std::stoi(m_form->text(Label5)), stoppedAt); // no tick after Stop
        QVERIFY(stoppedAt < 5);

        click(Command1);
        QTRY_COMPARE_WITH_TIMEOUT(flagsOf(*m_form), kFinished, 5000);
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
        newForm({});
        m_form = std::make_unique<Form1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        click(Command1);
        QTRY_COMPARE_WITH_TIMEOUT(m_form->isEnabled(Timer1), false, 10000);
        QCOMPARE(m_form->text(Label5), "1000");
        QCOMPARE(flagsOf(*m_form), kFinished);
        const QString report = m_form->reportBox()->text();
        QVERIFY(report.endsWith(QStringLiteral("\r\nTotal Games: 1000")));
        long long sum = 0;
        for (int n = 0; n < kNumberCount; ++n)
            sum += std::stoll(m_form->text(Label2(n)));
        QCOMPARE(sum, 1000);
    }

    void reportKeepsItsBreaksAndShowsFiftyOneLines()
    {
        // At zero the window's report is byte for byte the in-memory one.
        MemoryControls memory;
        ComposeReport(memory);
        ComposeReport(*m_form);
        QCOMPARE(m_form->text(Text2), memory.text(Text2));
        QCOMPARE(m_form->text(Text2).size(), 406u);

        m_form->SpinTick();
        const std::string report = m_form->text(Text2);
        QCOMPARE(std::count(report.begin(), report.end(), '\r'), 50);
        QCOMPARE(lines(m_form->reportBox()->text()).value(17), QStringLiteral("17: 1"));

        m_form->reportBox()->refreshDisplay();
        QCOMPARE(m_form->reportBox()->document()->blockCount(), 51);
        QCOMPARE(m_form->reportBox()->toPlainText().count('\n'), 50);
    }

    void reportDisplayCatchesUp()
    {
        m_form->SpinTick();
        const QString shown = QString(m_form->reportBox()->text()).replace("\r\n", "\n");
        QTRY_COMPARE_WITH_TIMEOUT(m_form->reportBox()->toPlainText(), shown, 1000);
    }

    // A write to the report alone, with nothing else on the window changed, still reaches the
    // display: the box asks the window for a frame.
    void reportAloneReachesTheDisplay()
    {
        m_form->setText(Text2, "a\r\nb");
        QTRY_COMPARE_WITH_TIMEOUT(m_form->reportBox()->toPlainText(), QStringLiteral("a\nb"), 1000);
    }

    void typingIntoTheReportIsItsTextUntilTheNextTick()
    {
        m_form->SpinTick();
        m_form->reportBox()->refreshDisplay();
        m_form->reportBox()->setFocus();
        m_form->reportBox()->selectAll();
        QTest::keyClicks(m_form->reportBox(), "my notes");
        QCOMPARE(m_form->text(Text2), "my notes");
        m_form->SpinTick();
        QVERIFY(m_form->text(Text2).starts_with("0: 1\r\n"));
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
        QCOMPARE(lines(m_form->reportBox()->text()).value(43), QStringLiteral("1st Dozen: 1"));
    }

    void windowIsCentredAtLoad()
    {
        // Halved as a fraction and unclamped: on the 800 x 800 offscreen screen the 977 x 873
        // window goes to (-88.5, -36.5), rounded to (-89, -37).
        QCOMPARE(m_form->screen()->size(), QSize(800, 800));
        QCOMPARE(m_form->frameGeometry().topLeft(), QPoint(-89, -37));
    }

    void repaintsArePacedAndNoneIsLost()
    {
        // A widget changed on every event-loop pass repaints at the pacer's rate, not at the
        // loop's, and its last change is still painted after the changes stop.
        QWidget widget;
        widget.resize(100, 100);
        FramePacer pacer(&widget, 20);
        int paints = 0;
        PaintCounter counter(&paints);
        widget.installEventFilter(&counter);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        QElapsedTimer clock;
        clock.start();
        paints = 0;
        int changes = 0;
        while (clock.elapsed() < 500) {
            widget.update();
            ++changes;
            QCoreApplication::processEvents();
        }
        QVERIFY2(changes > 100, "the loop should change the widget far more often than 20 Hz");
        QVERIFY2(paints <= 12, qPrintable(QString::number(paints)));
        QVERIFY(paints >= 3);

        paints = 0;
        widget.update();
        QTRY_COMPARE_WITH_TIMEOUT(paints, 1, 1000);
    }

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

    // Reset after a run that made every counter non-zero: what it writes, in order, and what
    // it leaves alone.
    void resetWritesEveryCountAndLeavesTheDozens()
    {
        RecordingForm form(std::make_unique<ScriptedRandom>(ScriptedRandom::pockets({1})));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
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

    // The in-memory controls model the window as it starts: same texts, same flags.
    void inMemoryControlsStartAsTheWindow()
    {
        const Form1 form;
        const MemoryControls memory;
        for (ControlId id : allControls()) {
            const QByteArray name = QByteArray::fromStdString(controlName(id));
            if (id != Timer1)
                QVERIFY2(memory.text(id) == form.text(id), name);
            if (id.kind >= ControlKind::Text1)
                QVERIFY2(memory.isEnabled(id) == form.isEnabled(id), name);
            if (id.kind == ControlKind::Label1)
                QVERIFY2(memory.backColor(id) == form.backColor(id), name);
        }
    }

    // Texts go in as UTF-8 and come back byte for byte from every kind of control.
    void nonAsciiTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("utf8");
        const QByteArray texts[] = {"\xc3\xa9",
                                    "caf\xc3\xa9",
                                    "\xe2\x82\xac 5",
                                    "\xf0\x9f\x8e\xb0",
                                    "\xe6\x97\xa5\xe6\x9c\xac",
                                    "\xc3\xbf\x7f"};
        for (const char *control :
             {"Label2(3)", "Label7(8)", "Label5", "Text1", "Text2", "Text3", "Command1"}) {
            for (const QByteArray &text : texts)
                QTest::addRow("%s %s", control, text.toHex().constData()) << control << text;
        }
    }
    void nonAsciiTextsRoundTrip()
    {
        QFETCH(QString, control);
        QFETCH(QByteArray, utf8);
        ControlId id = Text1;
        for (ControlId candidate : allControls()) {
            if (QString::fromStdString(controlName(candidate)) == control)
                id = candidate;
        }
        m_form->setText(id, utf8.toStdString());
        QCOMPARE(QByteArray::fromStdString(m_form->text(id)), utf8);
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
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(seeds, std::vector<std::uint64_t>{0x1234'5678'9abc'def0});
        form.ResetTally();
        form.hide();
        form.show();
        QCOMPARE(seeds.size(), 1u);

        // The clock itself moves on, so two launches play different sequences.
        const std::uint64_t first = clockSeed();
        QTRY_VERIFY_WITH_TIMEOUT(clockSeed() != first, 1000);
    }

    // When a handler disables the button that has the focus, the focus goes to the button the
    // new state offers: Space alone starts, stops, resumes and stops a run.
    void keyboardFocusFollowsTheRun()
    {
        m_form->setText(Text3, "");
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        const auto focused = [] { return QApplication::focusWidget()->objectName(); };
        const auto space = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); };
        QCOMPARE(focused(), "Command1");
        const std::pair<bool, QString> steps[] = {
            {true, "Command2"}, {false, "Command1"}, {true, "Command2"}, {false, "Command1"}};
        for (const auto &[running, focus] : steps) {
            space();
            QCOMPARE(m_form->isEnabled(Timer1), running);
            QCOMPARE(focused(), focus);
        }

        // Reset clicked, so it has the focus and disables itself: Start takes it.
        QTest::mouseClick(m_form->widget(Command3), Qt::LeftButton);
        QCOMPARE(focused(), "Command1");

        // A run that finishes with the focus on Stop hands it to Reset.
        m_form->setText(Text3, "3");
        space();
        QCOMPARE(focused(), "Command2");
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->isEnabled(Timer1), 5000);
        QCOMPARE(m_form->text(Label5), "3");
        QCOMPARE(focused(), "Command3");
        space();
        QCOMPARE(focused(), "Command1");
        space();
        QVERIFY(m_form->isEnabled(Timer1));
        m_form->StopRun();
    }

    // The program's icon, built in: green baize at the edge, the yellow hub in the middle.
    void windowIcon()
    {
        const QImage icon = m_form->windowIcon().pixmap(128, 128).toImage();
        QCOMPARE(icon.size(), QSize(128, 128));
        QCOMPARE(icon.pixelColor(64, 7), QColor(0, 128, 0));
        QCOMPARE(icon.pixelColor(64, 64), QColor(192, 192, 0));
    }

    // Every break in the box's text is CR LF, also one typed with Enter; a copy to the
    // clipboard is the platform's plain text.
    void lineBreaksTypedIntoTheReportAreCrLf()
    {
        ReportBox *box = m_form->reportBox();
        box->setFocus();
        QTest::keyClicks(box, "ab");
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, "cd");
        QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(box, "e");
        QCOMPARE(m_form->text(Text2), "ab\r\ncd\r\ne");
        QCOMPARE(box->document()->blockCount(), 2); // Shift+Enter breaks the line, not the block
        box->selectAll();
        box->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab\ncd\ne"));

        // The program's own text keeps its breaks through an edit of the display.
        m_form->SpinTick();
        box->refreshDisplay();
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, "!");
        const std::string text = m_form->text(Text2);
        QCOMPARE(std::count(text.begin(), text.end(), '\n'), 50);
        QCOMPARE(std::count(text.begin(), text.end(), '\r'), 50);
        QVERIFY(text.ends_with("\r\n\r\nTotal Games: 1!"));
    }

    // The window's own repaints follow the screen's frames, not the ticks.
    void windowRepaintsArePacedByFrames()
    {
        int paints = 0;
        PaintCounter counter(&paints);
        QWidget *total = m_form->widget(Label5);
        total->installEventFilter(&counter);
        QTest::qWait(50);
        paints = 0;
        QElapsedTimer clock;
        clock.start();
        int ticks = 0;
        while (clock.elapsed() < 500) {
            m_form->SpinTick();
            ++ticks;
            QCoreApplication::processEvents();
        }
        const double seconds = clock.elapsed() / 1000.0;
        QVERIFY2(ticks > 500, "the loop should tick far faster than the screen's frames");
        QVERIFY2(paints <= seconds * 60 + 5, qPrintable(QString::number(paints)));
        QTRY_VERIFY_WITH_TIMEOUT(paints > 0, 1000);
    }

    // The report's display is its text's lines as of each frame: during a run, at its end and
    // after Reset, whatever the number of writes in between.
    void reportDisplayFollowsItsText()
    {
        ReportBox *box = m_form->reportBox();
        const auto shown = [box] { return QString(box->text()).replace("\r\n", "\n"); };
        for (int round = 1; round <= 3; ++round) {
            for (int i = 0; i < 200; ++i)
                m_form->SpinTick();
            QTRY_COMPARE_WITH_TIMEOUT(box->toPlainText(), shown(), 1000);
            QVERIFY(
                box->toPlainText().endsWith(QStringLiteral("Total Games: %1").arg(200 * round)));
        }
        click(Command3);
        QTRY_COMPARE_WITH_TIMEOUT(box->toPlainText(), QString(), 1000);
        m_form->SpinTick();
        QTRY_COMPARE_WITH_TIMEOUT(box->toPlainText(), shown(), 1000);
        QCOMPARE(box->document()->blockCount(), 51);
    }

    // The tick source ticks once a millisecond: ticks plus the periods it had to drop add up to
    // the milliseconds passed, however busy the machine; and none comes once it is disabled,
    // not even one already due.
    void tickSourceKeepsAMillisecondGrid_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("best") << int(TickSource::Kind::Best);
        QTest::newRow("precise timer") << int(TickSource::Kind::PreciseTimer);
    }
    void tickSourceKeepsAMillisecondGrid()
    {
        QFETCH(int, kind);
        TickSource source{TickSource::Kind(kind)};
        QElapsedTimer clock;
        qint64 lastTickNs = 0;
        int ticks = 0;
        connect(&source, &TickSource::timeout, this, [&] {
            ++ticks;
            lastTickNs = clock.nsecsElapsed();
        });
        clock.start();
        source.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(ticks + qint64(source.missedPeriods()) >= 200, 5000);
        const double periods = ticks + double(source.missedPeriods());
        const double elapsedMs = lastTickNs / 1e6;
        if (source.isTimerFd())
            QVERIFY2(qAbs(periods - elapsedMs) <= 2,
                     qPrintable(QString("%1 periods in %2 ms").arg(periods).arg(elapsedMs)));
        else // a QTimer drops nothing it can count, so it can only fall behind
            QVERIFY2(periods <= elapsedMs + 2, qPrintable(QString::number(elapsedMs)));

        // Let expirations pile up while the thread is busy, then disable before they are seen.
        QThread::msleep(5);
        source.setEnabled(false);
        const int seen = ticks;
        QTest::qWait(20);
        QCOMPARE(ticks, seen);
#ifdef Q_OS_LINUX
        QCOMPARE(source.isTimerFd(), TickSource::Kind(kind) == TickSource::Kind::Best);
#endif
    }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
