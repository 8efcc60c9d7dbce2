// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// Pastes into the window's boxes on a real X server, the three ways a hand pastes: Ctrl+V,
// Shift+Insert and a middle click. With nobody owning the clipboard or the primary selection,
// as in a session where nothing was copied since log-in or whose last copy went with its
// program, nothing is pasted and the run goes on; with another client (xclip) owning them, its
// text is pasted. Run it under tests/x11_session.sh, or under tests/wayland_session.sh for the
// keys on an empty Wayland clipboard.
//
// The canary, built for Qt up to 6.4.2 alone, as the program's guard is: Qt's own
// QPlainTextEdit crashes on such an empty paste there (its QWidgetTextControl::insertFromMimeData
// reads the first of no formats). Should that Qt not crash, the canary fails and says so.
#include "patience.h"
#include "ui/form1.h"
#include "ui/report_box.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <cstring>
#include <memory>
#include <utility>

using namespace velorand;
using namespace velorand::testing;

namespace {

// The paste slot is what the keys end in, and all a Wayland test can use: synthetic keys and
// clicks reach Qt 6.4's Wayland input context, which crashes in a session with no seat.
enum class Way { CtrlV, ShiftInsert, MiddleClick, PasteSlot };

constexpr std::pair<const char *, Way> kWays[] = {{"Ctrl+V", Way::CtrlV},
                                                  {"Shift+Insert", Way::ShiftInsert},
                                                  {"middle click", Way::MiddleClick},
                                                  {"paste slot", Way::PasteSlot}};

QClipboard::Mode modeOf(Way way)
{
    return way == Way::MiddleClick ? QClipboard::Selection : QClipboard::Clipboard;
}

bool ownedByNobody(QClipboard::Mode mode)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    return !data || data->formats().isEmpty();
}

// Pastes into `box` the given way, the caret at the end of its text.
void paste(QWidget *box, QWidget *surface, Way way)
{
    switch (way) {
    case Way::CtrlV:
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ShiftInsert:
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::MiddleClick:
        QTest::mouseClick(surface, Qt::MiddleButton, {},
                          QPoint(surface->width() - 4, surface->height() - 4));
        break;
    case Way::PasteSlot:
        QMetaObject::invokeMethod(box, "paste");
        break;
    }
}

#if QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
// A bare QPlainTextEdit pasting from a clipboard nobody owns; returns only if Qt survives it.
int stockPaste()
{
    QPlainTextEdit edit;
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit, kPatienceMs) || !ownedByNobody(QClipboard::Clipboard))
        return 2;
    edit.paste();
    return 0;
}
#endif

} // namespace

Q_DECLARE_METATYPE(Way)

class PasteTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Form1> m_form;
    QProcess m_owner;

    // Another X client owns the clipboard or the primary selection with `text`.
    void own(QClipboard::Mode mode, const QString &text)
    {
        const QString selection = mode == QClipboard::Selection ? "primary" : "clipboard";
        m_owner.start("xclip", {"-quiet", "-selection", selection, "-i"});
        QVERIFY(m_owner.waitForStarted(kPatienceMs));
        m_owner.write(text.toUtf8());
        m_owner.closeWriteChannel();
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(mode), text, kPatienceMs);
    }

private slots:
    void init()
    {
        m_form = std::make_unique<Form1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get(), kPatienceMs));
    }
    void cleanup()
    {
        m_form.reset();
        if (m_owner.state() != QProcess::NotRunning) {
            m_owner.kill();
            m_owner.waitForFinished(kPatienceMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT(ownedByNobody(QClipboard::Clipboard), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(ownedByNobody(QClipboard::Selection), kPatienceMs);
    }

    void pasteIntoTheReport_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("owned");
        QTest::addColumn<bool>("running");
        for (const auto &[name, way] : kWays) {
            QTest::addRow("%s, nobody's clipboard", name) << way << false << false;
            QTest::addRow("%s, nobody's clipboard, during a run", name) << way << false << true;
            QTest::addRow("%s, another client's clipboard", name) << way << true << false;
        }
    }
    void pasteIntoTheReport()
    {
        QFETCH(Way, way);
        QFETCH(bool, owned);
        QFETCH(bool, running);
        const QClipboard::Mode mode = modeOf(way);
        if (owned)
            own(mode, "pasted\nline");
        QVERIFY2(owned || ownedByNobody(mode), "another client owns the clipboard");

        auto *games = static_cast<QLineEdit *>(m_form->widget(Text3));
        games->setText("300");
        if (running)
            QTest::mouseClick(m_form->widget(Command1), Qt::LeftButton);
        ReportBox *report = m_form->reportBox();
        report->setFocus();
        paste(report, report->viewport(), way);
        if (!running) {
            QCOMPARE(report->text(), owned ? QString("pasted\r\nline") : QString());
            QTest::mouseClick(m_form->widget(Command1), Qt::LeftButton);
        }
        // The run goes on to its finish, its report whole.
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->isControlEnabled(Timer1), kPatienceMs);
        QCOMPARE(m_form->text(Label5), "300");
        QVERIFY(report->text().endsWith("\r\n\r\nTotal Games: 300"));
    }

    void pasteIntoTheGamesBox_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("owned");
        for (const auto &[name, way] : kWays) {
            QTest::addRow("%s, nobody's clipboard", name) << way << false;
            QTest::addRow("%s, another client's clipboard", name) << way << true;
        }
    }
    void pasteIntoTheGamesBox()
    {
        QFETCH(Way, way);
        QFETCH(bool, owned);
        if (owned)
            own(modeOf(way), "0");
        auto *games = static_cast<QLineEdit *>(m_form->widget(Text3));
        games->setText("20");
        games->setCursorPosition(2);
        paste(games, games, way);
        QCOMPARE(games->text(), owned ? "200" : "20");
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
    void stockPlainTextEditStillCrashesOnAnEmptyPaste()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"stock-paste"});
        QVERIFY(child.waitForStarted(kPatienceMs));
        QVERIFY(child.waitForFinished(kPatienceMs));
        // Exit code 2: the child never came to paste (no window, or an owned clipboard).
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 2,
                 "the stock box was never shown on an unowned clipboard");
        QVERIFY2(child.exitStatus() == QProcess::CrashExit,
                 "Qt's QPlainTextEdit pastes from an unowned clipboard without crashing now: "
                 "ReportBox::insertFromMimeData need not guard against empty data any more");
    }
#endif
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
#if QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
    if (argc > 1 && std::strcmp(argv[1], "stock-paste") == 0)
        return stockPaste();
#endif
    PasteTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "paste_test.moc"
