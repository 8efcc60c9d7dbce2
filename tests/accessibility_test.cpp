// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// What a screen reader finds on the window: names, descriptions, roles, states and relations,
// the report read as its text at once, the pieces of both kinds of box by offset, edits made
// through the accessible interfaces, the pace at which a run's changes reach the reader and the
// form they take, what the user does told at once, and the faults of Qt's own interfaces that
// the window's own stand in for.
#include "simulation/board.h"
#include "ui/accessible_factory.h"
#include "ui/accessible_updates.h"
#include "ui/report_box.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace velorand;
using namespace velorand::testing;

namespace {

// Every event that reaches the platform, as QAccessible would hand it on: installed before the
// window's own handler, which passes on to it.
struct Heard {
    QObject *object;
    QAccessible::Event type;
    int position = -1; // of a text change, the caret moved to, or a selection's start
    int end = -1;      // a selection's end
    QString removed;   // of a text change
    QString inserted;  // of a text change
    QString name;      // a label's name, as a reader reads it with a change of it
    QString shown;     // a one-line box's text as the event went
    int caret = -1;    // a one-line box's caret as the event went
};
QList<Heard> heard;

void recordEvent(QAccessibleEvent *event)
{
    Heard entry{event->object(), event->type(), -1, -1, {}, {}, {}, {}, -1};
    switch (event->type()) {
    case QAccessible::TextUpdated: {
        auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        entry.position = update->changePosition();
        entry.removed = update->textRemoved();
        entry.inserted = update->textInserted();
        break;
    }
    case QAccessible::TextInserted: {
        auto *insert = static_cast<QAccessibleTextInsertEvent *>(event);
        entry.position = insert->changePosition();
        entry.inserted = insert->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto *remove = static_cast<QAccessibleTextRemoveEvent *>(event);
        entry.position = remove->changePosition();
        entry.removed = remove->textRemoved();
        break;
    }
    // Qt's bridge tells a caret move or a selection with what the text interface answers.
    case QAccessible::TextCaretMoved:
        entry.position = event->accessibleInterface()->textInterface()->cursorPosition();
        break;
    case QAccessible::TextSelectionChanged:
        event->accessibleInterface()->textInterface()->selection(0, &entry.position, &entry.end);
        break;
    default:
        break;
    }
    if (auto *label = qobject_cast<QLabel *>(event->object()))
        entry.name = label->text();
    if (auto *box = qobject_cast<QLineEdit *>(event->object())) {
        entry.shown = box->text();
        entry.caret = box->cursorPosition();
    }
    heard.append(entry);
}

int countOf(QObject *object, QAccessible::Event type)
{
    return int(std::count_if(heard.cbegin(), heard.cend(), [&](const Heard &entry) {
        return entry.object == object && entry.type == type;
    }));
}

QList<Heard> heardOf(QObject *object)
{
    QList<Heard> of;
    std::copy_if(heard.cbegin(), heard.cend(), std::back_inserter(of),
                 [&](const Heard &entry) { return entry.object == object; });
    return of;
}

// The last event of `type` told of `object`, or null.
const Heard *lastOf(QObject *object, QAccessible::Event type)
{
    const auto last = std::find_if(heard.crbegin(), heard.crend(), [&](const Heard &entry) {
        return entry.object == object && entry.type == type;
    });
    return last == heard.crend() ? nullptr : &*last;
}

bool isTextChange(const Heard &entry)
{
    return entry.type == QAccessible::TextInserted || entry.type == QAccessible::TextRemoved ||
           entry.type == QAccessible::TextUpdated;
}

// What a reader that knew `known` of a control's text makes of it from the changes it was told
// since.
QString replayed(QObject *object, QString known)
{
    for (const Heard &entry : heardOf(object)) {
        if (isTextChange(entry))
            known.replace(entry.position, entry.removed.size(), entry.inserted);
    }
    return known;
}

// The text a reader reads from a widget.
QString readerText(QWidget *widget)
{
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(widget)->textInterface();
    return text->text(0, text->characterCount());
}

// Whether `ask` returns within `limit` and its checks pass, asked in a child process that is
// ended if it does not: a query that never returns fails the test instead of hanging it. The
// child reports its checks' failures as they come. The events its queries raise go no further
// than the recorder, so the child needs nothing of the parent's other threads.
template <typename Ask> bool returnsWithin(Ask ask, std::chrono::milliseconds limit)
{
    const pid_t child = fork();
    if (child == 0) {
        ask();
        std::fflush(stdout);
        _exit(QTest::currentTestFailed() ? 1 : 0);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The piece `ask` ("at", "before" or "after") an offset, with its offsets in `start`, `end`.
QString pieceOf(QAccessibleTextInterface *text, const QString &ask, int offset,
                QAccessible::TextBoundaryType type, int *start, int *end)
{
    if (ask == "at")
        return text->textAtOffset(offset, type, start, end);
    if (ask == "before")
        return text->textBeforeOffset(offset, type, start, end);
    return text->textAfterOffset(offset, type, start, end);
}

// Qt's own interfaces, for widgets made while it lives: the window's factory is taken out.
struct StockInterfaces {
    StockInterfaces() { QAccessible::removeFactory(&accessibleInterfaceFor); }
    ~StockInterfaces() { QAccessible::installFactory(&accessibleInterfaceFor); }
};

} // namespace

class AccessibilityTest : public WindowTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(&recordEvent);
        installAccessibility();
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

private:
    // The window active, as a user's window is.
    bool activate()
    {
        m_form->activateWindow();
        return QTest::qWaitForWindowActive(m_form.get(), kPatienceMs);
    }
    // The text of the box named `box` ("Text1", "Text2" or "Text3"), as the window keeps it.
    QString boxText(const QString &box) const
    {
        const ControlId id = box == "Text1" ? Text1 : box == "Text2" ? Text2 : Text3;
        return QString::fromStdString(m_form->text(id));
    }
    void setBoxText(const QString &box, const QString &text)
    {
        if (box == "Text2")
            m_form->reportBox()->setText(text);
        else
            static_cast<QLineEdit *>(child(box))->setText(text);
    }
    // The report focused before a long run, which has played one game: the prologue of the
    // focused report's tests.
    QWidget *focusedReportBeforeARun()
    {
        if (!activate())
            return nullptr;
        m_form->setText(Text3, "1000000");
        m_form->SpinTick();
        QWidget *report = m_form->widget(Text2);
        report->setFocus();
        return report;
    }

private slots:

    // The window reads as a window named by its title.
    void windowReadsAsAWindow()
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_form.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Velorand"));
        // Nothing inside it reads as another window: not the report's viewport, a plain widget.
        QList<QAccessibleInterface *> inside;
        for (int i = 0; i < window->childCount(); ++i)
            inside.append(window->child(i));
        for (int n = 0; n < inside.size(); ++n) {
            QCOMPARE_NE(inside[n]->role(), QAccessible::Window);
            for (int i = 0; i < inside[n]->childCount(); ++i)
                inside.append(inside[n]->child(i));
        }
        QVERIFY(inside.size() > 100);
    }

    // Every readout is labelled by its caption alone, and the caption labels it alone, so that
    // a reader can say what a number counts or a box holds: a count by its tile, a category
    // counter by its title, the last number, the total and the games box by the captions
    // above them. The readout's name stays its own.
    void everyReadoutIsLabelledByItsCaption_data()
    {
        QTest::addColumn<QString>("readout");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("captionText");
        QTest::addColumn<QString>("name");
        for (int n = 0; n <= 36; ++n)
            QTest::addRow("count %d", n)
                << QStringLiteral("Label2(%1)").arg(n) << QStringLiteral("Label1(%1)").arg(n)
                << QString::number(n) << "0";
        const std::pair<int, const char *> titles[] = {
            {0, "Red"},       {1, "Black"},      {2, "Even"},       {3, "Odd"},
            {4, "1-18"},      {5, "19-36"},      {11, "1st Dozen"}, {10, "2nd Dozen"},
            {9, "3rd Dozen"}, {7, "1st Column"}, {6, "2nd Column"}, {8, "3rd Column"}};
        for (int k = 0; k < 12; ++k)
            QTest::addRow("%s counter", titles[k].second)
                << QStringLiteral("Label7(%1)").arg(k)
                << QStringLiteral("Label6(%1)").arg(titles[k].first) << titles[k].second << "0";
        QTest::newRow("the last number") << "Text1"
                                         << "Label3"
                                         << "Number"
                                         << "Number";
        QTest::newRow("the total") << "Label5"
                                   << "Label4"
                                   << "Total Games"
                                   << "0";
        QTest::newRow("the games box") << "Text3"
                                       << "Label8"
                                       << "Number of Games to be played"
                                       << "Number of Games to be played";
    }
    void everyReadoutIsLabelledByItsCaption()
    {
        QFETCH(QString, readout);
        QFETCH(QString, caption);
        QFETCH(QString, captionText);
        QFETCH(QString, name);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(child(readout));
        QAccessibleInterface *captioned = QAccessible::queryAccessibleInterface(child(caption));
        const auto objectsOf = [](QAccessibleInterface *iface, QAccessible::Relation relation) {
            QStringList objects;
            for (const auto &[other, how] : iface->relations(relation))
                objects.append(other->object()->objectName());
            return objects;
        };
        QCOMPARE(objectsOf(read, QAccessible::Label), QStringList{caption});
        QCOMPARE(objectsOf(captioned, QAccessible::Labelled), QStringList{readout});
        QCOMPARE(captioned->text(QAccessible::Name), captionText);
        QCOMPARE(read->text(QAccessible::Name), name);
    }

    // What a reader presents each control as: its role, its name, what it holds, and the
    // states that say whether the user can type into it. The last number is a box, greyed.
    void controlsReadAsWhatTheyAre_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<bool>("selectableText");
        const int box = QAccessible::EditableText;
        const int label = QAccessible::StaticText;
        const int button = QAccessible::Button;
        QTest::newRow("the games box") << "Text3" << box << "Number of Games to be played"
                                       << "" << true << false << false << false << true;
        QTest::newRow("the last number") << "Text1" << box << "Number"
                                         << "Last number" << true << false << true << false << true;
        QTest::newRow("the report")
            << "Text2" << box << "Statistics"
            << "A line for each number's count, each outside bet and the total" << true << false
            << false << true << true;
        QTest::newRow("Start") << "Command1" << button << "Start"
                               << "" << false << false << false << false << false;
        QTest::newRow("Stop") << "Command2" << button << "Stop"
                              << "" << false << false << true << false << false;
        QTest::newRow("the total") << "Label5" << label << "0"
                                   << "Total Games" << false << true << false << false << false;
        QTest::newRow("a count") << "Label2(17)" << label << "0"
                                 << "Count of 17" << false << true << false << false << false;
        QTest::newRow("the red counter") << "Label7(0)" << label << "0"
                                         << "Red" << false << true << false << false << false;
    }
    void controlsReadAsWhatTheyAre()
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, editable);
        QFETCH(bool, readOnly);
        QFETCH(bool, disabled);
        QFETCH(bool, multiLine);
        QFETCH(bool, selectableText);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child(control));
        QCOMPARE(iface->role(), QAccessible::Role(role));
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Description), description);
        const QAccessible::State state = iface->state();
        QCOMPARE(bool(state.editable), editable);
        QCOMPARE(bool(state.readOnly), readOnly);
        QCOMPARE(bool(state.disabled), disabled);
        QCOMPARE(bool(state.multiLine), multiLine);
        QCOMPARE(bool(state.selectableText), selectableText);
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
            QTest::addRow("%s a space before", box) << box << " 1000";
            QTest::addRow("%s a space after", box) << box << "1000 ";
            // A reader counts characters: an emoji is one, of two UTF-16 units.
            QTest::addRow("%s an emoji", box) << box << QString::fromUtf8("🎰10");
            QTest::addRow("%s emoji between words", box) << box << QString::fromUtf8("a 😀😃 b");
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
        } else {
            setBoxText(box, text);
        }
        QAccessibleTextInterface *pieces =
            QAccessible::queryAccessibleInterface(widget)->textInterface();
        QVERIFY(pieces);
        const int length = pieces->characterCount();
        const QList<uint> all = pieces->text(0, length).toUcs4();
        QCOMPARE(all.size(), length);
        const auto answersEverywhere = [&] {
            for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                        QAccessible::SentenceBoundary, QAccessible::LineBoundary,
                                        QAccessible::ParagraphBoundary, QAccessible::NoBoundary}) {
                for (int offset = 0; offset <= length; ++offset) {
                    int start = -1;
                    int end = -1;
                    const QString at = pieces->textAtOffset(offset, boundary, &start, &end);
                    QVERIFY(0 <= start && start <= end && end <= length);
                    QCOMPARE(at.toUcs4(), all.mid(start, end - start));
                    if (offset < length)
                        QVERIFY2(start <= offset && offset < end,
                                 qPrintable(QStringLiteral("%1 at %2: %3-%4")
                                                .arg(int(boundary))
                                                .arg(offset)
                                                .arg(start)
                                                .arg(end)));
                    const QString before = pieces->textBeforeOffset(offset, boundary, &start, &end);
                    QVERIFY(0 <= start && start <= end && end <= offset);
                    QCOMPARE(before.toUcs4(), all.mid(start, end - start));
                    const QString after = pieces->textAfterOffset(offset, boundary, &start, &end);
                    QVERIFY(start <= end && end <= length);
                    QVERIFY(start >= std::min(offset + 1, length) || start == end);
                    QCOMPARE(after.toUcs4(), all.mid(start, end - start));
                    pieces->attributes(offset, &start, &end);
                    QCOMPARE(std::pair(start, end), std::pair(0, length));
                }
            }
        };
        QVERIFY2(returnsWithin(answersEverywhere, std::chrono::milliseconds(kPatienceMs)),
                 "a piece is wrong, or never answered");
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
        if (text == " 1000") {
            // The stretch before the first word, then the word.
            int start = -1;
            int end = -1;
            QCOMPARE(pieces->textAtOffset(0, QAccessible::WordBoundary, &start, &end),
                     QStringLiteral(" "));
            QCOMPARE(std::pair(start, end), std::pair(0, 1));
            QCOMPARE(pieces->textAtOffset(1, QAccessible::WordBoundary, &start, &end),
                     QStringLiteral("1000"));
            QCOMPARE(std::pair(start, end), std::pair(1, 5));
        }
    }

    // A run's changes reach the platform held and coalesced: nothing of the labels while the
    // ticks come between two flushes, then one event per changed control with its last text;
    // a box's text as one update from what the reader last heard. Focus goes on at once, and a
    // reader asking meanwhile gets the current text.
    void aRunReachesTheReaderCoalesced()
    {
        m_form->setText(Text3, "");
        QVERIFY(activate());
        m_form->StartRun();
        AccessibleUpdates::flush(); // what making the window left held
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
        AccessibleUpdates::flush();
        QCOMPARE(countOf(total, QAccessible::NameChanged), 1);
        for (int n : {17, 0, 36, 5, 31})
            QCOMPARE(countOf(m_form->widget(Label2(n)), QAccessible::NameChanged), 1);
        QCOMPARE(countOf(m_form->widget(Label2(1)), QAccessible::NameChanged), 0);
        const auto update = std::find_if(heard.cbegin(), heard.cend(), [&](const Heard &entry) {
            return entry.object == lastNumber && entry.type == QAccessible::TextUpdated;
        });
        QVERIFY(update != heard.cend());
        QCOMPARE(update->inserted, QStringLiteral("31"));
        m_form->StopRun();
    }

    // A change of the program's reaches a reader once it has been held for the interval, with
    // no further change to bring it: not at once, and not lost. The end of a run, which tells
    // what is held, starts the next hold afresh.
    void aProgramWriteIsHeldForTheInterval_data()
    {
        QTest::addColumn<bool>("afterARun");
        QTest::newRow("the first write") << false;
        // A run of 200 games and more lasts a fifth of the interval and more: a hold left over
        // from it would end that much early.
        QTest::newRow("a write after a run") << true;
    }
    void aProgramWriteIsHeldForTheInterval()
    {
        QFETCH(bool, afterARun);
        if (afterARun) {
            m_form->setText(Text3, "1000000");
            m_form->StartRun();
            QTRY_VERIFY_WITH_TIMEOUT(std::stoi(m_form->text(Label5)) >= 200, kPatienceMs);
            m_form->StopRun();
        }
        AccessibleUpdates::flush();
        heard.clear();
        QWidget *total = m_form->widget(Label5);
        QElapsedTimer held;
        held.start();
        {
            const AccessibleUpdates::ProgramWrite programWrite;
            m_form->setText(Label5, "7");
        }
        QTRY_COMPARE_WITH_TIMEOUT(countOf(total, QAccessible::NameChanged), 1, kPatienceMs);
        // A second's hold: a timer may fire a little early, never by a tenth of its interval.
        QVERIFY(held.elapsed() >= 900);
        QCOMPARE(lastOf(total, QAccessible::NameChanged)->name, QStringLiteral("7"));
    }

    // The end of a run tells a reader what is held at once, without the interval: after the
    // last game, Stop or Reset the total, the counts and the last number it has been told are
    // the window's.
    void theEndOfARunIsToldAtOnce_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("the last game") << "last game";
        QTest::newRow("Stop") << "Stop";
        QTest::newRow("Reset") << "Reset";
    }
    void theEndOfARunIsToldAtOnce()
    {
        QFETCH(QString, end);
        QVERIFY(activate());
        QWidget *lastNumber = m_form->widget(Text1);
        QString known;
        const auto listen = [&] {
            known = readerText(lastNumber);
            heard.clear();
        };
        m_form->setText(Text3, "20");
        m_form->SpinTick(); // the reader hears the last number's first text at once
        listen();
        m_form->StartRun();
        for (int spin = 0; spin < 10; ++spin)
            m_form->SpinTick();
        if (end == "last game") {
            while (m_form->timer()->isEnabled())
                m_form->SpinTick();
            QCOMPARE(m_form->text(Label5), "20");
        } else {
            click(Command2);
            if (end == "Reset") {
                listen();
                click(Command3);
                QCOMPARE(m_form->text(Label5), "0");
            }
        }
        for (const ControlId id : {Label5, Label2(17), Label2(0)}) {
            const Heard *told = lastOf(m_form->widget(id), QAccessible::NameChanged);
            QVERIFY(told);
            QCOMPARE(told->name.toStdString(), m_form->text(id));
        }
        QCOMPARE(replayed(lastNumber, known), QString::fromStdString(m_form->text(Text1)));
    }

    // While a run goes on, a reader hears it once a second, not only at its end: the total and
    // the counts, which agree with each other as they stood when told, the last number's text,
    // which leaves the reader's copy of the box equal to the box, and the report's. A caret or a
    // selection of a control without the focus is not told: a reader reads them with the focus,
    // and a move told before a Tab brings the focus can reach the reader after it (Orca 43 then
    // says nothing of the focus).
    void aRunIsToldWhileItGoesOn()
    {
        newForm({5, 31}); // the last number's length changes every spin, and its caret with it
        QVERIFY(activate());
        m_form->setText(Text3, "1000000");
        m_form->SpinTick();
        click(Command3); // Reset: the reader has heard the last number, and heard it emptied
        QWidget *lastNumber = m_form->widget(Text1);
        QCOMPARE(readerText(lastNumber), QString());
        heard.clear();
        click(Command1);
        QVERIFY(m_form->widget(Command2)->hasFocus());
        QWidget *total = m_form->widget(Label5);
        QTRY_VERIFY_WITH_TIMEOUT(countOf(total, QAccessible::NameChanged) > 0, kPatienceMs);
        QVERIFY(m_form->timer()->isEnabled());

        const Heard *told = lastOf(total, QAccessible::NameChanged);
        const Heard *five = lastOf(m_form->widget(Label2(5)), QAccessible::NameChanged);
        const Heard *thirtyOne = lastOf(m_form->widget(Label2(31)), QAccessible::NameChanged);
        QVERIFY(five && thirtyOne);
        QVERIFY(told->name.toInt() >= 2);
        QCOMPARE(five->name.toInt() + thirtyOne->name.toInt(), told->name.toInt());

        const QList<Heard> ofLastNumber = heardOf(lastNumber);
        QVERIFY(!ofLastNumber.isEmpty());
        const Heard &last = ofLastNumber.last();
        QVERIFY(!last.shown.isEmpty());
        QCOMPARE(replayed(lastNumber, {}), last.shown);
        QWidget *report = m_form->widget(Text2);
        const QList<Heard> ofReport = heardOf(report);
        QVERIFY(std::any_of(ofReport.cbegin(), ofReport.cend(), isTextChange));
        for (QWidget *box : {lastNumber, report}) {
            QCOMPARE(countOf(box, QAccessible::TextCaretMoved), 0);
            QCOMPARE(countOf(box, QAccessible::TextSelectionChanged), 0);
        }
        m_form->StopRun();
    }

    // The line a reader reads at, before and after an offset: a line is its text and the
    // break that ends it, so the line at a break is the line the break ends, and the line at
    // the end is the empty piece there (a reader at the end asks at the character before it).
    // The report reads with its breaks as one character each; a one-line box is one line.
    void linesAreReadWithTheirBreaks_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ask");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // Read as "0: 12\n\n1: 7": a line, an empty line, the last line.
        const QString report = QStringLiteral("0: 12\r\n\r\n1: 7");
        QTest::newRow("report at the start") << "Text2" << report << "at" << 0 << "0: 12\n"
                                             << 0 << 6;
        QTest::newRow("report at a line's last character")
            << "Text2" << report << "at" << 4 << "0: 12\n"
            << 0 << 6;
        QTest::newRow("report at a line's break") << "Text2" << report << "at" << 5 << "0: 12\n"
                                                  << 0 << 6;
        QTest::newRow("report at an empty line") << "Text2" << report << "at" << 6 << "\n"
                                                 << 6 << 7;
        QTest::newRow("report at the last line")
            << "Text2" << report << "at" << 7 << "1: 7" << 7 << 11;
        QTest::newRow("report at the last character")
            << "Text2" << report << "at" << 10 << "1: 7" << 7 << 11;
        QTest::newRow("report at the end") << "Text2" << report << "at" << 11 << "" << 11 << 11;
        QTest::newRow("report before the first line")
            << "Text2" << report << "before" << 5 << "" << 5 << 5;
        QTest::newRow("report before the line after a break")
            << "Text2" << report << "before" << 6 << "0: 12\n"
            << 0 << 6;
        QTest::newRow("report before the last line") << "Text2" << report << "before" << 7 << "\n"
                                                     << 6 << 7;
        QTest::newRow("report before the end") << "Text2" << report << "before" << 11 << "\n"
                                               << 6 << 7;
        QTest::newRow("report after the first line") << "Text2" << report << "after" << 0 << "\n"
                                                     << 6 << 7;
        QTest::newRow("report after a line's break") << "Text2" << report << "after" << 5 << "\n"
                                                     << 6 << 7;
        QTest::newRow("report after an empty line")
            << "Text2" << report << "after" << 6 << "1: 7" << 7 << 11;
        QTest::newRow("report after the last line")
            << "Text2" << report << "after" << 7 << "" << 11 << 11;
        for (const char *box : {"Text1", "Text3"}) {
            QTest::addRow("%s at the start", box) << box << "1000"
                                                  << "at" << 0 << "1000" << 0 << 4;
            QTest::addRow("%s at the last character", box) << box << "1000"
                                                           << "at" << 3 << "1000" << 0 << 4;
            QTest::addRow("%s at the end", box) << box << "1000"
                                                << "at" << 4 << "" << 4 << 4;
            QTest::addRow("%s before", box) << box << "1000"
                                            << "before" << 2 << "" << 2 << 2;
            QTest::addRow("%s after", box) << box << "1000"
                                           << "after" << 2 << "" << 4 << 4;
        }
    }
    void linesAreReadWithTheirBreaks()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, ask);
        QFETCH(int, offset);
        QFETCH(QString, line);
        QFETCH(int, start);
        QFETCH(int, end);
        QWidget *widget = child(box);
        setBoxText(box, text);
        QAccessibleTextInterface *lines =
            QAccessible::queryAccessibleInterface(widget)->textInterface();
        const auto readsTheLine = [&] {
            int from = -1;
            int to = -1;
            const QString read = pieceOf(lines, ask, offset, QAccessible::LineBoundary, &from, &to);
            QCOMPARE(read, line);
            QCOMPARE(std::pair(from, to), std::pair(start, end));
        };
        QVERIFY2(returnsWithin(readsTheLine, std::chrono::milliseconds(kPatienceMs)),
                 "the line is wrong, or never read");
    }

    // A reader's offset -1 is the end of the text and -2 the caret, as Qt's one-line box reads
    // them, in every kind of piece of both kinds of box.
    void theEndAndTheCaretAreOffsets_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor"); // the caret's, with nothing selected
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("ask");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const int character = QAccessible::CharBoundary;
        const int word = QAccessible::WordBoundary;
        const int line = QAccessible::LineBoundary;
        const QString report = QStringLiteral("0: 12\r\n1: 7");
        QTest::newRow("the character at the caret")
            << "Text3"
            << "1000" << 2 << 2 << "at" << character << -2 << "0" << 2 << 3;
        QTest::newRow("the word at the end")
            << "Text3"
            << "1000" << 2 << 2 << "at" << word << -1 << "" << 4 << 4;
        QTest::newRow("the word before the end")
            << "Text3"
            << "1000" << 2 << 2 << "before" << word << -1 << "1000" << 0 << 4;
        QTest::newRow("the character after the caret")
            << "Text3"
            << "1000" << 1 << 1 << "after" << character << -2 << "0" << 2 << 3;
        QTest::newRow("the word at the caret after a space")
            << "Text3"
            << " 1000" << 3 << 3 << "at" << word << -2 << "1000" << 1 << 5;
        // With text selected the caret is the end the selection was drawn to.
        QTest::newRow("the character at the caret, selected from the start")
            << "Text3"
            << "1234" << 0 << 3 << "at" << character << -2 << "4" << 3 << 4;
        QTest::newRow("the character after the caret, selected from the end")
            << "Text3"
            << "1234" << 4 << 1 << "after" << character << -2 << "3" << 2 << 3;
        QTest::newRow("the report's line at the caret")
            << "Text2" << report << 8 << 8 << "at" << line << -2 << "1: 7" << 6 << 10;
        QTest::newRow("the report's line at the caret, selected from the start")
            << "Text2" << report << 0 << 8 << "at" << line << -2 << "1: 7" << 6 << 10;
        QTest::newRow("the report's line at the caret, selected from the end")
            << "Text2" << report << 10 << 2 << "at" << line << -2 << "0: 12\n"
            << 0 << 6;
        QTest::newRow("the report's line before the end")
            << "Text2" << report << 2 << 2 << "before" << line << -1 << "0: 12\n"
            << 0 << 6;
        QTest::newRow("the report's character at the end")
            << "Text2" << report << 2 << 2 << "at" << character << -1 << "" << 10 << 10;
    }
    void theEndAndTheCaretAreOffsets()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QString, ask);
        QFETCH(int, boundary);
        QFETCH(int, offset);
        QFETCH(QString, piece);
        QFETCH(int, start);
        QFETCH(int, end);
        setBoxText(box, text);
        QAccessibleTextInterface *pieces =
            QAccessible::queryAccessibleInterface(child(box))->textInterface();
        pieces->setSelection(0, anchor, caret);
        QCOMPARE(pieces->cursorPosition(), caret);
        const auto type = QAccessible::TextBoundaryType(boundary);
        int from = -1;
        int to = -1;
        const QString read = pieceOf(pieces, ask, offset, type, &from, &to);
        QCOMPARE(read, piece);
        QCOMPARE(std::pair(from, to), std::pair(start, end));
    }

    // A handler installed after the window's hears every event, and the window's layer, which
    // it passes them on to, goes on telling the handler before it.
    void aHandlerInstalledAfterHearsEveryEvent()
    {
        static QList<QAccessible::Event> after;
        static QAccessible::UpdateHandler layer = nullptr;
        after.clear();
        layer = QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            after.append(event->type());
            layer(event);
        });
        QVERIFY(activate());
        auto *games = static_cast<QLineEdit *>(m_form->widget(Text3));
        games->setFocus();
        games->setCursorPosition(4);
        heard.clear();
        for (const Qt::Key key : {Qt::Key_5, Qt::Key_6, Qt::Key_7})
            QTest::keyClick(games, key);
        QAccessible::installUpdateHandler(layer);
        QCOMPARE(after.count(QAccessible::TextInserted), 3);
        QCOMPARE(countOf(games, QAccessible::TextInserted), 3);
    }

    // A control that goes while a change of it is held is forgotten: nothing is told of it,
    // and a new control, even one made where it was, is new to the reader, its first text told
    // at once.
    void aControlThatGoesIsForgotten_data()
    {
        QTest::addColumn<bool>("toldBetween");
        QTest::newRow("told before a new one") << true;
        QTest::newRow("a new one at once") << false;
    }
    void aControlThatGoesIsForgotten()
    {
        QFETCH(bool, toldBetween);
        auto *box = new QLineEdit(m_form.get());
        {
            const AccessibleUpdates::ProgramWrite programWrite;
            box->setText("1"); // told at once
            box->setText("2"); // held
        }
        delete box;
        heard.clear();
        if (toldBetween)
            AccessibleUpdates::flush();
        // Most often where the one that went was.
        box = new QLineEdit(m_form.get());
        {
            const AccessibleUpdates::ProgramWrite programWrite;
            box->setText("3");
        }
        QCOMPARE(replayed(box, {}), QStringLiteral("3"));
        AccessibleUpdates::flush();
        QVERIFY(std::none_of(heard.cbegin(), heard.cend(),
                             [](const Heard &entry) { return entry.inserted.contains(u'2'); }));
        QCOMPARE(replayed(box, {}), QStringLiteral("3"));
        delete box;
    }

    // Where a reader finds each character on the screen: inside its box, left to right along
    // a line, and the point in its middle read back as its offset.
    void charactersAreWhereTheyAreDrawn_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("games box") << "Text3"
                                   << "1000";
        QTest::newRow("report") << "Text2"
                                << "0: 12\r\n1: 7";
    }
    void charactersAreWhereTheyAreDrawn()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QWidget *widget = child(box);
        setBoxText(box, text);
        widget->repaint();
        QAccessibleTextInterface *chars =
            QAccessible::queryAccessibleInterface(widget)->textInterface();
        const QRect inside(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        for (int offset = 0; offset < chars->characterCount(); ++offset) {
            const QRect rect = chars->characterRect(offset);
            const QString what = QStringLiteral("offset %1 at %2,%3 %4x%5 in %6,%7 %8x%9")
                                     .arg(offset)
                                     .arg(rect.x())
                                     .arg(rect.y())
                                     .arg(rect.width())
                                     .arg(rect.height())
                                     .arg(inside.x())
                                     .arg(inside.y())
                                     .arg(inside.width())
                                     .arg(inside.height());
            if (chars->text(offset, offset + 1) == "\n")
                continue;
            QVERIFY2(inside.contains(rect) && rect.width() > 0, qPrintable(what));
            QCOMPARE(chars->offsetAtPoint(rect.center()), offset);
            if (offset > 0 && chars->text(offset - 1, offset) != "\n") {
                const QRect before = chars->characterRect(offset - 1);
                QCOMPARE(rect.top(), before.top());
                // Each character starts where the one before ends, to the pixel it is drawn at.
                QVERIFY2(std::abs(rect.left() - (before.left() + before.width())) <= 1,
                         qPrintable(what));
            }
        }
        // The end of the text, where a caret after it stands, is where the last character ends.
        const QRect last = chars->characterRect(chars->characterCount() - 1);
        const QRect end = chars->characterRect(chars->characterCount());
        QCOMPARE(end.width(), 0);
        QVERIFY2(std::abs(end.left() - (last.left() + last.width())) <= 1,
                 qPrintable(QStringLiteral("%1 after %2").arg(end.left()).arg(last.right())));
        if (box == "Text3") {
            // The games box centres its text: as much room on its left as on its right.
            const int left = chars->characterRect(0).left() - inside.left();
            const int right = inside.right() - last.right();
            QVERIFY2(std::abs(left - right) <= 2,
                     qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        }
    }

    // Right-to-left text in the report: each character where it is drawn, however the line
    // runs.
    void rightToLeftCharactersAreWhereTheyAreDrawn()
    {
        QWidget *widget = child("Text2");
        m_form->reportBox()->setText(QString::fromUtf8("0: שלום\r\n1: 7"));
        widget->repaint();
        QAccessibleTextInterface *chars =
            QAccessible::queryAccessibleInterface(widget)->textInterface();
        const QRect inside(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        for (int offset = 3; offset < 7; ++offset) {
            const QRect rect = chars->characterRect(offset);
            QVERIFY2(inside.contains(rect) && rect.width() > 0,
                     qPrintable(QStringLiteral("offset %1 at %2 %3")
                                    .arg(offset)
                                    .arg(rect.x())
                                    .arg(rect.width())));
            QCOMPARE(chars->offsetAtPoint(rect.center()), offset);
        }
    }

    // A range of a box's text, as a reader asks for it: the offsets clamped to the text, an end
    // before the start an empty range. The report's breaks read as one character each.
    void aReaderReadsARange_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("read");
        QTest::newRow("games box inside") << "Text3" << 1 << 3 << "00";
        QTest::newRow("games box to its end") << "Text3" << 2 << 4 << "00";
        QTest::newRow("games box past its end") << "Text3" << 3 << 9 << "0";
        QTest::newRow("games box before its start") << "Text3" << -2 << 2 << "10";
        QTest::newRow("games box backwards") << "Text3" << 3 << 1 << "";
        QTest::newRow("report across a break") << "Text2" << 3 << 8 << "12\n1:";
        QTest::newRow("report's last line") << "Text2" << 6 << 10 << "1: 7";
    }
    void aReaderReadsARange()
    {
        QFETCH(QString, box);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, read);
        m_form->reportBox()->setText(QStringLiteral("0: 12\r\n1: 7"));
        QAccessibleTextInterface *text =
            QAccessible::queryAccessibleInterface(child(box))->textInterface();
        QCOMPARE(text->text(from, to), read);
    }

    // What a reader does to a box through its interfaces, as the user would do it: an edit goes
    // through the box's own rules (and does nothing to the greyed last number), a selection set
    // from either end is the box's own selection with its caret at that end, clamped to the
    // text, and what the reader reads back.
    void aReaderEditsAndSelects_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text"); // the box's own text after
        QTest::addColumn<int>("start");    // the selection after
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("caret");
        // The games box holds "1000", the last number "17", the report "0: 12\r\n1: 7".
        QTest::newRow("games box replaced") << "Text3"
                                            << "replace" << 0 << 4 << "250"
                                            << "250" << 3 << 3 << 3;
        QTest::newRow("games box's middle replaced") << "Text3"
                                                     << "replace" << 1 << 3 << "25"
                                                     << "1250" << 3 << 3 << 3;
        QTest::newRow("games box inserted into") << "Text3"
                                                 << "insert" << 2 << 2 << "5"
                                                 << "10500" << 3 << 3 << 3;
        QTest::newRow("games box deleted from") << "Text3"
                                                << "delete" << 1 << 3 << ""
                                                << "10" << 1 << 1 << 1;
        QTest::newRow("games box selected forwards") << "Text3"
                                                     << "select" << 1 << 3 << ""
                                                     << "1000" << 1 << 3 << 3;
        QTest::newRow("games box selected backwards") << "Text3"
                                                      << "select" << 3 << 1 << ""
                                                      << "1000" << 1 << 3 << 1;
        QTest::newRow("games box selected beyond its text") << "Text3"
                                                            << "select" << -2 << 10 << ""
                                                            << "1000" << 0 << 4 << 4;
        QTest::newRow("games box given a selection") << "Text3"
                                                     << "add" << 1 << 3 << ""
                                                     << "1000" << 1 << 3 << 3;
        QTest::newRow("games box's selection taken away") << "Text3"
                                                          << "unselect" << 3 << 1 << ""
                                                          << "1000" << 1 << 1 << 1;
        QTest::newRow("games box's caret moved") << "Text3"
                                                 << "caret" << 2 << 2 << ""
                                                 << "1000" << 2 << 2 << 2;
        QTest::newRow("games box scrolled to") << "Text3"
                                               << "scroll" << 1 << 3 << ""
                                               << "1000" << 1 << 1 << 1;
        QTest::newRow("last number not edited") << "Text1"
                                                << "replace" << 0 << 2 << "5"
                                                << "17" << 2 << 2 << 2;
        QTest::newRow("report replaced") << "Text2"
                                         << "replace" << 0 << 10 << "read\nme"
                                         << "read\r\nme" << 7 << 7 << 7;
        QTest::newRow("report inserted into") << "Text2"
                                              << "insert" << 6 << 6 << "x"
                                              << "0: 12\r\nx1: 7" << 7 << 7 << 7;
        QTest::newRow("report deleted from across a break") << "Text2"
                                                            << "delete" << 3 << 8 << ""
                                                            << "0:  7" << 3 << 3 << 3;
        QTest::newRow("report selected backwards") << "Text2"
                                                   << "select" << 8 << 2 << ""
                                                   << "0: 12\r\n1: 7" << 2 << 8 << 2;
        QTest::newRow("report selected beyond its text") << "Text2"
                                                         << "select" << -1 << 20 << ""
                                                         << "0: 12\r\n1: 7" << 0 << 10 << 10;
        QTest::newRow("report's selection taken away") << "Text2"
                                                       << "unselect" << 8 << 2 << ""
                                                       << "0: 12\r\n1: 7" << 2 << 2 << 2;
    }
    void aReaderEditsAndSelects()
    {
        QFETCH(QString, box);
        QFETCH(QString, action);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, caret);
        m_form->setText(Text1, "17");
        m_form->reportBox()->setText(QStringLiteral("0: 12\r\n1: 7"));
        QWidget *widget = child(box);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QAccessibleTextInterface *reader = iface->textInterface();
        QAccessibleEditableTextInterface *editor = iface->editableTextInterface();
        QVERIFY(reader && editor);
        if (action == "replace")
            editor->replaceText(from, to, typed);
        else if (action == "insert")
            editor->insertText(from, typed);
        else if (action == "delete")
            editor->deleteText(from, to);
        else if (action == "select")
            reader->setSelection(0, from, to);
        else if (action == "add")
            reader->addSelection(from, to);
        else if (action == "caret")
            reader->setCursorPosition(from);
        else if (action == "unselect") {
            reader->setSelection(0, from, to);
            reader->removeSelection(0);
        } else if (action == "scroll")
            reader->scrollToSubstring(from, to);
        QCOMPARE(boxText(box), text);
        int readStart = -1;
        int readEnd = -1;
        reader->selection(0, &readStart, &readEnd);
        QCOMPARE(std::pair(readStart, readEnd), std::pair(start, end));
        QCOMPARE(reader->cursorPosition(), caret);
        QCOMPARE(reader->selectionCount(), start != end ? 1 : 0);
        // The box's own selection and caret, as the user sees them.
        if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            QCOMPARE(line->cursorPosition(), caret);
            QCOMPARE(line->selectedText(), line->text().mid(start, end - start));
        } else {
            const QTextCursor cursor = m_form->reportBox()->textCursor();
            QCOMPARE(cursor.position(), caret);
            QCOMPARE(std::pair(cursor.selectionStart(), cursor.selectionEnd()),
                     std::pair(start, end));
        }
    }

    // A held change of a text reaches the reader as the one range between the start and the end
    // that what it heard and the text now share, at the offsets of the text it reads (the
    // report's breaks read as one character).
    void aTextChangeIsToldAsTheRangeThatDiffers_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("a count") << "Text2"
                                 << "0: 8\r\n1: 0\r\n\r\nTotal Games: 9"
                                 << "0: 9\r\n1: 0\r\n\r\nTotal Games: 9" << 3 << "8"
                                 << "9";
        QTest::newRow("counts on two lines")
            << "Text2"
            << "0: 8\r\n1: 0\r\n\r\nTotal Games: 9"
            << "0: 8\r\n1: 1\r\n\r\nTotal Games: 10" << 8 << "0\n\nTotal Games: 9"
            << "1\n\nTotal Games: 10";
        QTest::newRow("a digit more") << "Text2"
                                      << "Total Games: 99"
                                      << "Total Games: 100" << 13 << "99"
                                      << "100";
        QTest::newRow("a line more") << "Text2"
                                     << "a\r\nc"
                                     << "a\r\nb\r\nc" << 2 << ""
                                     << "b\n";
        QTest::newRow("a line less") << "Text2"
                                     << "a\r\nb\r\nc"
                                     << "a\r\nc" << 2 << "b\n"
                                     << "";
        QTest::newRow("emptied") << "Text2"
                                 << "0: 1"
                                 << "" << 0 << "0: 1"
                                 << "";
        QTest::newRow("the last number") << "Text1"
                                         << "17"
                                         << "31" << 0 << "17"
                                         << "31";
        QTest::newRow("the same first digit") << "Text1"
                                              << "31"
                                              << "36" << 1 << "1"
                                              << "6";
        QTest::newRow("the same text") << "Text1"
                                       << "5"
                                       << "5" << -1 << ""
                                       << "";
        // A reader counts characters: an emoji is one, and two UTF-16 units.
        QTest::newRow("after an emoji")
            << "Text2" << QString::fromUtf8("🎰 1") << QString::fromUtf8("🎰 2") << 2 << "1"
            << "2";
        QTest::newRow("an emoji for another")
            << "Text2" << QString::fromUtf8("a😀b") << QString::fromUtf8("a😃b") << 1
            << QString::fromUtf8("😀") << QString::fromUtf8("😃");
    }
    void aTextChangeIsToldAsTheRangeThatDiffers()
    {
        QFETCH(QString, box);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, position);
        QFETCH(QString, removed);
        QFETCH(QString, inserted);
        QWidget *widget = child(box);
        const auto write = [&](const QString &text) {
            const AccessibleUpdates::ProgramWrite programWrite;
            setBoxText(box, text);
            m_form->reportBox()->syncDocument();
        };
        write(before + "x"); // the first change a reader hears goes as it is
        write(before);
        AccessibleUpdates::flush();
        heard.clear();
        write(after);
        QCOMPARE(heardOf(widget).size(), 0);
        AccessibleUpdates::flush();
        const QList<Heard> told = heardOf(widget);
        QCOMPARE(std::count_if(told.cbegin(), told.cend(), isTextChange), position < 0 ? 0 : 1);
        if (position < 0)
            return;
        const Heard update = *std::find_if(told.cbegin(), told.cend(), isTextChange);
        QCOMPARE(update.type, QAccessible::TextUpdated);
        QCOMPARE(update.position, position);
        QCOMPARE(update.removed, removed);
        QCOMPARE(update.inserted, inserted);
    }

    // While a run plays with the focus in the report, the report's own changes wait for the
    // run's end, so that a reader does not read it aloud every second: the other controls'
    // changes are told meanwhile. A key of the user's in the report is told at once, and the
    // end of the run tells the report's change from what the reader last heard.
    void theFocusedReportWaitsForTheRunsEnd()
    {
        QWidget *report = focusedReportBeforeARun();
        QVERIFY(report && report->hasFocus());
        AccessibleUpdates::flush();
        const QString heardBefore = readerText(report);
        QVERIFY(heardBefore.endsWith("Total Games: 1"));
        m_form->StartRun();
        report->setFocus();
        // Ticks and frames play in the event loop; a reader reads the report meanwhile, which
        // brings its document up to its text. The held changes are told once a second.
        QTRY_VERIFY_WITH_TIMEOUT(m_form->text(Label5).size() >= 2, kPatienceMs);
        QVERIFY(readerText(report).endsWith(
            QStringLiteral("Total Games: %1").arg(QString::fromStdString(m_form->text(Label5)))));
        heard.clear();
        QTRY_VERIFY_WITH_TIMEOUT(countOf(m_form->widget(Label5), QAccessible::NameChanged) > 0,
                                 kPatienceMs);
        QVERIFY(m_form->timer()->isEnabled());
        QCOMPARE(heardOf(report).size(), 0);

        QTest::keyClick(report, Qt::Key_Down);
        QCOMPARE(countOf(report, QAccessible::TextCaretMoved), 1);
        // A letter typed is told at once, with the run's change held before it.
        QTest::keyClick(report, Qt::Key_X);
        const auto updates = [&] {
            QList<Heard> updates = heardOf(report);
            updates.removeIf(
                [](const Heard &entry) { return entry.type != QAccessible::TextUpdated; });
            return updates;
        };
        QCOMPARE(updates().size(), 1);

        const std::string total = m_form->text(Label5);
        QTRY_VERIFY_WITH_TIMEOUT(m_form->text(Label5) != total, kPatienceMs);
        m_form->StopRun();
        const QString now = readerText(report);
        QVERIFY(now.endsWith(
            QStringLiteral("Total Games: %1").arg(QString::fromStdString(m_form->text(Label5)))));
        QCOMPARE(updates().size(), 2);
        QString told = heardBefore;
        for (const Heard &update : updates())
            told.replace(update.position, update.removed.size(), update.inserted);
        QCOMPARE(told, now);
    }

    // With the focus in the report through a run, the caret and the selection that the run's
    // writes move wait with its text, also past the interval, and the end of the run tells
    // where they are: a caret on the last line goes down as the lines above it grow, a
    // selection of the whole text grows with it.
    void theFocusedReportsCaretIsToldAtTheRunsEnd_data()
    {
        QTest::addColumn<bool>("selects");
        QTest::newRow("the caret on the last line") << false;
        QTest::newRow("the whole text selected") << true;
    }
    void theFocusedReportsCaretIsToldAtTheRunsEnd()
    {
        QFETCH(bool, selects);
        QWidget *report = focusedReportBeforeARun();
        QVERIFY(report);
        if (selects) {
            QTest::keyClick(report, Qt::Key_A, Qt::ControlModifier);
        } else {
            QTest::keyClick(report, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(report, Qt::Key_Home);
        }
        QAccessibleTextInterface *text =
            QAccessible::queryAccessibleInterface(report)->textInterface();
        const int caretBefore = text->cursorPosition();
        m_form->StartRun();
        QVERIFY(report->hasFocus());
        // A reader reads the report when the counts have grown a digit, which brings the
        // document and its caret up to the text; the interval passes.
        QTRY_VERIFY_WITH_TIMEOUT(m_form->text(Label5).size() >= 3, kPatienceMs);
        readerText(report);
        heard.clear();
        QTRY_VERIFY_WITH_TIMEOUT(countOf(m_form->widget(Label5), QAccessible::NameChanged) > 0,
                                 kPatienceMs);
        QCOMPARE(heardOf(report).size(), 0);

        m_form->StopRun();
        const int length = text->characterCount();
        if (selects) {
            const Heard *selected = lastOf(report, QAccessible::TextSelectionChanged);
            QVERIFY(selected);
            QCOMPARE(std::pair(selected->position, selected->end), std::pair(0, length));
        } else {
            const Heard *moved = lastOf(report, QAccessible::TextCaretMoved);
            QVERIFY(moved);
            QCOMPARE(moved->position, text->cursorPosition());
            QVERIFY(moved->position > caretBefore);
            QCOMPARE(text->text(moved->position, length),
                     "Total Games: " + QString::fromStdString(m_form->text(Label5)));
        }
    }

    // A change the user makes is told once: what the program held of its kind goes with it,
    // and the end of the run does not tell it again.
    void aUsersChangeIsToldOnce()
    {
        QWidget *report = focusedReportBeforeARun();
        QVERIFY(report);
        QTest::keyClick(report, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(report, Qt::Key_Down); // the start of "1: 0", after "0: 0"
        m_form->StartRun();
        for (int spin = 0; spin < 50; ++spin)
            m_form->SpinTick();
        // A reader reads the report: the document catches up, "0: 10" moves the caret on.
        QCOMPARE(readerText(report).section(u'\n', 0, 0), QStringLiteral("0: 10"));
        heard.clear();
        QTest::keyClick(report, Qt::Key_Right);
        QCOMPARE(countOf(report, QAccessible::TextCaretMoved), 1);
        m_form->StopRun();
        QCOMPARE(countOf(report, QAccessible::TextCaretMoved), 1);
        QCOMPARE(countOf(report, QAccessible::TextUpdated), 1);
    }

    // A reader counts a text's offsets in characters, Qt in UTF-16 units, two for an emoji:
    // every offset asked, answered and told is in characters, also of a key the user presses
    // after the emoji.
    void offsetsCountCharacters_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("caretBefore");
        QTest::addColumn<int>("told"); // the change's offset
        QTest::addColumn<int>("caretAfter");
        QTest::addColumn<QString>("after");
        QTest::newRow("a digit typed at the end") << int(Qt::Key_5) << 3 << 3 << 4 << "🎰105";
        QTest::newRow("a digit typed after the emoji") << int(Qt::Key_5) << 1 << 1 << 2 << "🎰510";
        QTest::newRow("Backspace at the end") << int(Qt::Key_Backspace) << 3 << 2 << 2 << "🎰1";
        QTest::newRow("Delete before the last digit") << int(Qt::Key_Delete) << 2 << 2 << 2 << "🎰1";
        QTest::newRow("Backspace after the emoji's digit")
            << int(Qt::Key_Backspace) << 2 << 1 << 1 << "🎰0";
    }
    void offsetsCountCharacters()
    {
        QFETCH(int, key);
        QFETCH(int, caretBefore);
        QFETCH(int, told);
        QFETCH(int, caretAfter);
        QFETCH(QString, after);
        QVERIFY(activate());
        auto *games = static_cast<QLineEdit *>(m_form->widget(Text3));
        games->setText(QString::fromUtf8("🎰10"));
        QAccessibleTextInterface *text =
            QAccessible::queryAccessibleInterface(games)->textInterface();
        QCOMPARE(text->characterCount(), 3);
        QCOMPARE(text->text(0, 1), QString::fromUtf8("🎰"));
        QCOMPARE(text->text(2, 3), "0");
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), "1");
        QCOMPARE(std::pair(start, end), std::pair(1, 2));
        QCOMPARE(text->textAtOffset(2, QAccessible::WordBoundary, &start, &end), "10");
        QCOMPARE(std::pair(start, end), std::pair(1, 3));
        text->setSelection(0, 1, 3);
        QCOMPARE(games->selectedText(), "10");
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1, 3));
        QCOMPARE(text->cursorPosition(), 3);
        const QRect one = text->characterRect(1);
        const QRect zero = text->characterRect(2);
        QVERIFY(std::abs(zero.left() - (one.left() + one.width())) <= 1);
        QCOMPARE(text->offsetAtPoint(zero.center()), 2);
        text->attributes(2, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 3));

        // The user's key, told at once.
        games->setFocus();
        text->setCursorPosition(caretBefore);
        heard.clear();
        QTest::keyClick(games, Qt::Key(key));
        QCOMPARE(text->text(0, text->characterCount()), after);
        const QList<Heard> events = heardOf(games);
        QCOMPARE(std::count_if(events.cbegin(), events.cend(), isTextChange), 1);
        for (const Heard &entry : events) {
            if (isTextChange(entry))
                QCOMPARE(entry.position, told);
            if (entry.type == QAccessible::TextCaretMoved)
                QCOMPARE(entry.position, caretAfter);
        }
        // What a reader that heard "🎰10" keeps of the box from the change is its text.
        QList<uint> kept = QString::fromUtf8("🎰10").toUcs4();
        for (const Heard &entry : events) {
            if (!isTextChange(entry))
                continue;
            QVERIFY(entry.position + entry.removed.toUcs4().size() <= kept.size());
            kept.remove(entry.position, entry.removed.toUcs4().size());
            const QList<uint> inserted = entry.inserted.toUcs4();
            for (qsizetype n = 0; n < inserted.size(); ++n)
                kept.insert(entry.position + n, inserted[n]);
        }
        QCOMPARE(kept, after.toUcs4());
    }

    // An emoji the user deletes with one key is told as one removal of the whole emoji, at its
    // offset in characters: Qt's one-line box tells each half of it, and its report tells
    // spaces in place of what went.
    void aDeletedEmojiIsToldWhole_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::newRow("games box, Backspace") << "Text3" << 2 << int(Qt::Key_Backspace);
        QTest::newRow("games box, Delete") << "Text3" << 1 << int(Qt::Key_Delete);
        QTest::newRow("report, Backspace") << "Text2" << 2 << int(Qt::Key_Backspace);
        QTest::newRow("report, Delete") << "Text2" << 1 << int(Qt::Key_Delete);
    }
    void aDeletedEmojiIsToldWhole()
    {
        QFETCH(QString, box);
        QFETCH(int, caret);
        QFETCH(int, key);
        QVERIFY(activate());
        QWidget *widget = child(box);
        {
            // The reader has heard the box's text.
            const AccessibleUpdates::ProgramWrite programWrite;
            setBoxText(box, QString::fromUtf8("1🎰x"));
        }
        AccessibleUpdates::flush();
        widget->setFocus();
        QAccessibleTextInterface *text =
            QAccessible::queryAccessibleInterface(widget)->textInterface();
        text->setCursorPosition(caret);
        heard.clear();
        QTest::keyClick(widget, Qt::Key(key));
        QCOMPARE(text->text(0, text->characterCount()), "1x");
        QList<Heard> changes = heardOf(widget);
        changes.removeIf([](const Heard &entry) { return !isTextChange(entry); });
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().position, 1);
        QCOMPARE(changes.first().removed, QString::fromUtf8("🎰"));
        QCOMPARE(changes.first().inserted, QString());
        // Nor is it told again when the held changes go, later.
        QCoreApplication::processEvents();
        AccessibleUpdates::flush();
        QCOMPARE(std::count_if(heard.cbegin(), heard.cend(), isTextChange), 1);
    }

    // A caret move, a selection or an edit in the games box by the user's own key or click
    // reaches the reader at once.
    void whatTheUserDoesIsToldAtOnce_data()
    {
        QTest::addColumn<int>("caret"); // where the caret is before
        QTest::addColumn<int>("key");   // 0: a click at the box's left edge
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("told");
        QTest::newRow("Ctrl+Right") << 0 << int(Qt::Key_Right) << int(Qt::ControlModifier)
                                    << int(QAccessible::TextCaretMoved);
        QTest::newRow("Ctrl+Left") << 4 << int(Qt::Key_Left) << int(Qt::ControlModifier)
                                   << int(QAccessible::TextCaretMoved);
        QTest::newRow("Right") << 1 << int(Qt::Key_Right) << 0 << int(QAccessible::TextCaretMoved);
        QTest::newRow("Shift+End") << 0 << int(Qt::Key_End) << int(Qt::ShiftModifier)
                                   << int(QAccessible::TextSelectionChanged);
        QTest::newRow("typing") << 4 << int(Qt::Key_5) << 0 << int(QAccessible::TextInserted);
        QTest::newRow("Backspace")
            << 4 << int(Qt::Key_Backspace) << 0 << int(QAccessible::TextRemoved);
        QTest::newRow("a click") << 4 << 0 << 0 << int(QAccessible::TextCaretMoved);
    }
    void whatTheUserDoesIsToldAtOnce()
    {
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, told);
        QVERIFY(activate());
        auto *games = static_cast<QLineEdit *>(m_form->widget(Text3));
        {
            // The reader has heard the box's text.
            const AccessibleUpdates::ProgramWrite programWrite;
            games->setText("10000");
            games->setText("1000");
        }
        AccessibleUpdates::flush();
        games->setFocus();
        games->setCursorPosition(caret);
        heard.clear();
        if (key)
            QTest::keyClick(games, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        else
            QTest::mouseClick(games, Qt::LeftButton, {}, QPoint(2, games->height() / 2));
        QCOMPARE(countOf(games, QAccessible::Event(told)), 1);
    }

    // The games box taking the focus by Tab selects its text; the reader hears of the focus
    // first, and of the selection with it, not as a change before it.
    void theFocusIsToldBeforeTheSelectionItBrings()
    {
        QVERIFY(activate());
        QWidget *games = m_form->widget(Text3);
        m_form->widget(Text2)->setFocus();
        heard.clear();
        QTest::keyClick(m_form->widget(Text2), Qt::Key_Tab);
        QVERIFY(games->hasFocus());
        QVERIFY(static_cast<QLineEdit *>(games)->hasSelectedText());
        const QList<Heard> told = heardOf(games);
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.first().type, QAccessible::Focus);
        QCOMPARE(countOf(games, QAccessible::Focus), 1);
        QAccessibleTextInterface *text =
            QAccessible::queryAccessibleInterface(games)->textInterface();
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 4));
    }

    // The faults of Qt's own interfaces and events that the window's layer stands in for
    // (accessible_text_box.h, accessible_updates.h, with the versions that have each). Each is
    // expected to fail up to the Qt that mends it, and from there checks the stock answer; a
    // Qt that answers rightly where a fault is expected says so, and the bound can move.
    // The piece at a one-line box's end, and the word at the start of a text that begins with
    // no word, as a reader needs them: up to Qt 6.10 stock Qt never returns them, from 6.11 it
    // answers that there is none.
    void stockOneLineBoxFailsAtItsEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const int word = QAccessible::WordBoundary;
        QTest::newRow("a word at the end") << "1000" << 4 << word << "" << 4 << 4;
        QTest::newRow("a sentence at the end")
            << "1000" << 4 << int(QAccessible::SentenceBoundary) << "" << 4 << 4;
        QTest::newRow("a word at -1") << "1000" << -1 << word << "" << 4 << 4;
        QTest::newRow("a word at -2, the caret at the end") << "1000" << -2 << word << "" << 4 << 4;
        QTest::newRow("a word at a start with none") << " 1000" << 0 << word << " " << 0 << 1;
    }
    void stockOneLineBoxFailsAtItsEnds()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, boundary);
        QFETCH(QString, piece);
        QFETCH(int, start);
        QFETCH(int, end);
        const auto type = QAccessible::TextBoundaryType(boundary);
        // Whether `ask` returns within `limit`, with the reader's piece unless `anyPiece`.
        const auto answers = [&](QAccessibleTextInterface *pieces, auto ask, bool anyPiece,
                                 std::chrono::milliseconds limit) {
            return returnsWithin(
                [&] {
                    int from = -1;
                    int to = -1;
                    const QString read = (pieces->*ask)(offset, type, &from, &to);
                    _exit(from <= to && (anyPiece || (read == piece && from == start && to == end))
                              ? 0
                              : 1);
                },
                limit);
        };
        const StockInterfaces stock;
        QLineEdit box(text); // the caret at the end
        QAccessibleTextInterface *pieces =
            QAccessible::queryAccessibleInterface(&box)->textInterface();
        // A piece that returns takes microseconds; one that takes longer than the limit on a
        // loaded machine only keeps the stand-in a while longer. Before and after answer.
        const std::chrono::milliseconds limit(2000);
        QVERIFY(answers(pieces, &QAccessibleTextInterface::textBeforeOffset, true, limit));
        QVERIFY(answers(pieces, &QAccessibleTextInterface::textAfterOffset, true, limit));
#if QT_VERSION < QT_VERSION_CHECK(6, 11, 0)
        QEXPECT_FAIL("",
                     "Qt 6.4 to 6.10's QAccessibleLineEdit walks its boundary finder off the text "
                     "and loops forever",
                     Continue);
        QVERIFY(answers(pieces, &QAccessibleTextInterface::textAtOffset, true, limit));
#else
        QVERIFY(answers(pieces, &QAccessibleTextInterface::textAtOffset, true, limit));
        QEXPECT_FAIL("", "Qt 6.11 answers with the empty piece and the offsets -1", Continue);
        QVERIFY(answers(pieces, &QAccessibleTextInterface::textAtOffset, false, limit));
#endif
        // The window's one-line boxes answer it.
        auto *games = static_cast<QLineEdit *>(m_form->widget(Text3));
        games->setText(text);
        QVERIFY(answers(QAccessible::queryAccessibleInterface(games)->textInterface(),
                        &QAccessibleTextInterface::textAtOffset, false,
                        std::chrono::milliseconds(kPatienceMs)));
    }

    // What stock Qt answers wrongly, and the answer a reader needs.
    void stockInterfacesMisread_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("an empty run of attributes") << "Qt 6.4's QAccessibleLineEdit gives an "
                                                       "empty run of attributes";
        QTest::newRow("an empty piece at -1") << "Qt 6.4 gives the empty piece before the start "
                                                 "the offsets -1";
        QTest::newRow("a window as a client area") << "Qt 6.4 reads a top-level plain widget as "
                                                      "a client area";
        QTest::newRow("a disabled box edited") << "Qt 6.4 lets a reader edit a disabled box";
    }
    void stockInterfacesMisread()
    {
        QFETCH(QString, fault);
        const StockInterfaces stock;
        QLineEdit box(QStringLiteral("1000"));
        QAccessibleTextInterface *text =
            QAccessible::queryAccessibleInterface(&box)->textInterface();
        int start = -1;
        int end = -1;
        QString read;
        QString right;
        if (QTest::currentDataTag() == QLatin1String("an empty run of attributes")) {
            text->attributes(2, &start, &end);
            read = QStringLiteral("%1-%2").arg(start).arg(end);
            right = "0-4";
        } else if (QTest::currentDataTag() == QLatin1String("an empty piece at -1")) {
            text->textBeforeOffset(0, QAccessible::CharBoundary, &start, &end);
            read = QStringLiteral("%1-%2").arg(start).arg(end);
            right = "0-0";
        } else if (QTest::currentDataTag() == QLatin1String("a window as a client area")) {
            QWidget window;
            read = QString::number(QAccessible::queryAccessibleInterface(&window)->role());
            right = QString::number(QAccessible::Window);
        } else {
            box.setEnabled(false);
            QAccessible::queryAccessibleInterface(&box)->editableTextInterface()->replaceText(
                0, 4, QStringLiteral("5"));
            read = box.text();
            right = "1000";
        }
        QEXPECT_FAIL("", qPrintable(fault), Continue);
        QCOMPARE(read, right);
    }

    // Stock QPlainTextEdit, which the report box is, read by line: a line with the break that
    // ends it, and the lines before and after an offset.
    void stockReportBoxMisreadsLines_data()
    {
        QTest::addColumn<QString>("ask");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fault");
        QTest::newRow("at") << "at" << 0 << "0: 12\n"
                            << "Qt 6.4 gives a line without its break";
        QTest::newRow("before") << "before" << 7 << "0: 12\n"
                                << "Qt 6.4 gives the line at the offset for the line before it";
        // Mended in Qt 6.11: there the stock answer is checked like any other.
        QTest::newRow("after") << "after" << 0 << "1: 7"
                               << (QT_VERSION < QT_VERSION_CHECK(6, 11, 0)
                                       ? "Qt 6.4 to 6.10 give the line at the offset for the "
                                         "line after it"
                                       : "");
    }
    void stockReportBoxMisreadsLines()
    {
        QFETCH(QString, ask);
        QFETCH(int, offset);
        QFETCH(QString, line);
        QFETCH(QString, fault);
        const StockInterfaces stock;
        QPlainTextEdit box(QStringLiteral("0: 12\n1: 7"));
        QAccessibleTextInterface *lines =
            QAccessible::queryAccessibleInterface(&box)->textInterface();
        int start = -1;
        int end = -1;
        const QString read = pieceOf(lines, ask, offset, QAccessible::LineBoundary, &start, &end);
        if (!fault.isEmpty())
            QEXPECT_FAIL("", qPrintable(fault), Continue);
        QCOMPARE(read, line);
    }

    // Qt tells the selection a Tab into the games box brings before the focus.
    void stockTabTellsTheSelectionFirst()
    {
        QVERIFY(activate());
        QWidget *games = m_form->widget(Text3);
        m_form->widget(Text2)->setFocus();
        // Qt's events as they come, without the window's layer.
        const QAccessible::UpdateHandler layer = QAccessible::installUpdateHandler(&recordEvent);
        heard.clear();
        QTest::keyClick(m_form->widget(Text2), Qt::Key_Tab);
        QAccessible::installUpdateHandler(layer);
        QVERIFY(games->hasFocus());
        const QList<Heard> told = heardOf(games);
        QVERIFY(!told.isEmpty());
        QEXPECT_FAIL("", "Qt 6.4 tells the selection a Tab brings before the focus", Continue);
        QCOMPARE(told.first().type, QAccessible::Focus);
    }

    // The report reads as its text at once, spin after spin, not as a display that waits for
    // the next frame: its lines with their breaks, 51 of them.
    void theReportReadsAsItsTextAtOnce()
    {
        QAccessibleTextInterface *reportText =
            QAccessible::queryAccessibleInterface(m_form->widget(Text2))->textInterface();
        QVERIFY(reportText);
        for (int spin = 1; spin <= 40; ++spin) {
            m_form->SpinTick();
            const QString shown = QString(m_form->reportBox()->text()).replace("\r\n", "\n");
            QCOMPARE(reportText->text(0, reportText->characterCount()), shown);
            QVERIFY(shown.endsWith(QStringLiteral("Total Games: %1").arg(spin)));
        }
        QVERIFY(reportText->text(0, 20).startsWith(QStringLiteral("0: 8\n1: 0\n")));
        QCOMPARE(reportText->text(0, reportText->characterCount()).count(u'\n'), 50);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
