// What a screen reader finds on the window: names, descriptions, roles, states and relations,
// the report read as its text at once, the pieces of both kinds of box by offset, edits made
// through the accessible interfaces, and the pace at which a run's changes reach the reader.
#include "simulation/board.h"
#include "ui/accessible_updates.h"
#include "ui/report_box.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace velorand;
using namespace velorand::testing;

namespace {

// Every event that reaches the platform, as QAccessible would hand it on: installed before the
// window's own handler, which passes on to it.
struct Heard {
    QObject *object;
    QAccessible::Event type;
    QString removed;  // of a text update
    QString inserted; // of a text update
};
QList<Heard> heard;

void recordEvent(QAccessibleEvent *event)
{
    Heard entry{event->object(), event->type(), {}, {}};
    if (event->type() == QAccessible::TextUpdated) {
        auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        entry.removed = update->textRemoved();
        entry.inserted = update->textInserted();
    }
    heard.append(entry);
}

int countOf(QObject *object, QAccessible::Event type)
{
    return int(std::count_if(heard.cbegin(), heard.cend(), [&](const Heard &entry) {
        return entry.object == object && entry.type == type;
    }));
}

// Ends the process if the work it watches has not finished by its deadline: a query that
// loops forever fails the test instead of hanging it.
class Deadline {
public:
    explicit Deadline(const char *what,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(kPatienceMs))
        : m_thread([this, what, limit] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                std::fprintf(stderr, "FAIL: %s did not answer within its deadline\n", what);
                std::_Exit(EXIT_FAILURE);
            }
        })
    {}
    ~Deadline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace

class AccessibilityTest : public WindowTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(&recordEvent);
        // Qt reports to a screen reader once its bridge has found the accessibility bus.
        QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                                  qPrintable(QGuiApplication::platformName()), kPatienceMs);
    }
    void init()
    {
        newForm();
        heard.clear();
    }
    void cleanup() { m_form.reset(); }

    // The window reads as a window named by its title.
    void windowReadsAsAWindow()
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_form.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Velorand"));
    }

    // Every count is labelled by its tile and every category counter by its title, so that a
    // reader can say what a number counts; names stay the controls' texts.
    void countersAreLabelledByWhatTheyCount()
    {
        const auto labelOf = [](QWidget *widget) -> QString {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            const auto relations = iface->relations(QAccessible::Label);
            return relations.size() == 1 ? relations.first().first->text(QAccessible::Name)
                                         : QStringLiteral("%1 labels").arg(relations.size());
        };
        for (int n = 0; n <= 36; ++n) {
            QCOMPARE(labelOf(m_form->widget(Label2(n))), QString::number(n));
            QCOMPARE(QAccessible::queryAccessibleInterface(m_form->widget(Label2(n)))
                         ->text(QAccessible::Name),
                     QStringLiteral("0"));
        }
        const QStringList titles = {"Red",       "Black",      "Even",       "Odd",
                                    "1-18",      "19-36",      "1st Dozen",  "2nd Dozen",
                                    "3rd Dozen", "1st Column", "2nd Column", "3rd Column"};
        for (int k = 0; k < 12; ++k)
            QCOMPARE(labelOf(m_form->widget(Label7(k))), titles[k]);
    }

    // Both kinds of box answer every piece a reader can ask for, at every offset from 0 to the
    // length, at once; each piece is the box's text between the offsets it gives, and the
    // piece at an offset holds it. One run of attributes covers each text.
    void textPiecesAnswerEverywhere_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text"); // "report": the window's report after 40 spins
        for (const char *box : {"Text1", "Text3", "Text2"}) {
            QTest::addRow("%s empty", box) << box << "";
            QTest::addRow("%s one word", box) << box << "games";
            QTest::addRow("%s 1000", box) << box << "1000";
            QTest::addRow("%s two sentences", box) << box << "Red wins. Black: 12!";
        }
        QTest::newRow("Text2 the report") << "Text2"
                                          << "report";
        QTest::newRow("Text2 a user's edit") << "Text2"
                                             << "my notes\r\n\r\n17 came up 3 times";
    }
    void textPiecesAnswerEverywhere()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QWidget *widget = child(box);
        if (text == "report") {
            for (int spin = 0; spin < 40; ++spin)
                m_form->SpinTick();
        } else if (box == "Text2") {
            m_form->reportBox()->setText(text);
        } else {
            static_cast<QLineEdit *>(widget)->setText(text);
        }
        QAccessibleTextInterface *pieces =
            QAccessible::queryAccessibleInterface(widget)->textInterface();
        QVERIFY(pieces);
        const int length = pieces->characterCount();
        const QString all = pieces->text(0, length);
        QCOMPARE(all.size(), length);
        const Deadline deadline("a text piece");
        for (const auto boundary :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary}) {
            for (int offset = 0; offset <= length; ++offset) {
                int start = -1;
                int end = -1;
                const QString at = pieces->textAtOffset(offset, boundary, &start, &end);
                QVERIFY(0 <= start && start <= end && end <= length);
                QCOMPARE(at, all.mid(start, end - start));
                if (offset < length)
                    QVERIFY2(start <= offset && offset < end,
                             qPrintable(QStringLiteral("%1 at %2: %3-%4")
                                            .arg(int(boundary))
                                            .arg(offset)
                                            .arg(start)
                                            .arg(end)));
                const QString before = pieces->textBeforeOffset(offset, boundary, &start, &end);
                QVERIFY(0 <= start && start <= end && end <= offset);
                QCOMPARE(before, all.mid(start, end - start));
                const QString after = pieces->textAfterOffset(offset, boundary, &start, &end);
                QVERIFY(start <= end && end <= length);
                QVERIFY(start >= std::min(offset + 1, length) || start == end);
                QCOMPARE(after, all.mid(start, end - start));
                pieces->attributes(offset, &start, &end);
                QCOMPARE(std::pair(start, end), std::pair(0, length));
            }
        }
        if (text == "1000") {
            int start = -1;
            int end = -1;
            QCOMPARE(pieces->textAtOffset(3, QAccessible::WordBoundary, &start, &end),
                     QStringLiteral("1000"));
            QCOMPARE(pieces->textBeforeOffset(4, QAccessible::WordBoundary, &start, &end),
                     QStringLiteral("1000"));
            QCOMPARE(pieces->textAtOffset(4, QAccessible::WordBoundary, &start, &end), QString());
            QCOMPARE(pieces->textBeforeOffset(4, QAccessible::CharBoundary, &start, &end),
                     QStringLiteral("0"));
        }
    }

    // A run's changes reach the platform held and coalesced: nothing of the labels while the
    // ticks come between two flushes, then one event per changed control with its last text;
    // a box's text as one update from what the reader last heard. Focus goes on at once, and a
    // reader asking meanwhile gets the current text.
    void aRunReachesTheReaderCoalesced()
    {
        m_form->setText(Text3, "");
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get(), kPatienceMs));
        m_form->StartRun();
        AccessibleUpdates::instance().flush(); // what making the window left held
        heard.clear();
        for (int spin = 0; spin < 500; ++spin)
            m_form->SpinTick();
        QWidget *total = m_form->widget(Label5);
        QCOMPARE(countOf(total, QAccessible::NameChanged), 0);
        QCOMPARE(QAccessible::queryAccessibleInterface(total)->text(QAccessible::Name),
                 QStringLiteral("500"));
        QWidget *lastNumber = m_form->widget(Text1);
        QVERIFY(countOf(lastNumber, QAccessible::TextUpdated) +
                    countOf(lastNumber, QAccessible::TextInserted) <=
                1);

        heard.clear();
        m_form->widget(Text2)->setFocus();
        QCOMPARE(countOf(m_form->widget(Text2), QAccessible::Focus), 1);

        heard.clear();
        AccessibleUpdates::instance().flush();
        QCOMPARE(countOf(total, QAccessible::NameChanged), 1);
        for (int n : {17, 0, 36, 5, 31})
            QCOMPARE(countOf(m_form->widget(Label2(n)), QAccessible::NameChanged), 1);
        QCOMPARE(countOf(m_form->widget(Label2(1)), QAccessible::NameChanged), 0);
        const auto update = std::find_if(heard.cbegin(), heard.cend(), [&](const Heard &entry) {
            return entry.object == lastNumber && entry.type == QAccessible::TextUpdated;
        });
        QVERIFY(update != heard.cend());
        QCOMPARE(update->inserted, QStringLiteral("31"));

        // The finish passes on what is held at once.
        heard.clear();
        m_form->setText(Text3, "501");
        m_form->SpinTick();
        QCOMPARE(m_form->text(Label5), "501");
        QCOMPARE(countOf(total, QAccessible::NameChanged), 1);
        m_form->StopRun();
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
