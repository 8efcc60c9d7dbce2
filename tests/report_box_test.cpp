// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
// The report box's display: while a run writes it, the box draws the lines itself, exactly as
// its document would, caret included, repainting only the lines a frame changed; once the
// writes stop the document catches up; whatever reads or acts on the document finds it
// current. Run at 1x and at 2x (QT_SCALE_FACTOR), and its drags on X11 too.
#include "patience.h"
#include "ui/report_box.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

using namespace velorand;
using namespace velorand::testing;

namespace {

// A report of the program's shape: 37 number lines, 12 categories, an empty line, the total.
QString report(int seed)
{
    static const char *const categories[] = {"Red",       "Black",      "Even",       "Odd",
                                             "1 to 18",   "19 to 36",   "1st Dozen",  "2nd Dozen",
                                             "3rd Dozen", "1st Column", "2nd Column", "3rd Column"};
    QString text;
    for (int n = 0; n < 37; ++n)
        text += QStringLiteral("%1: %2\r\n").arg(n).arg((n * 7 + seed) % 211 * seed);
    for (int k = 0; k < 12; ++k)
        text += QStringLiteral("%1: %2\r\n").arg(categories[k]).arg(seed * 37 + k * 11);
    return text + QStringLiteral("\r\nTotal Games: %1").arg(seed * 111);
}

// A 10-point font of the first installed family whose lines have a pixel or more of leading;
// a default font when there is none.
QFont fontWithLeading()
{
    for (const QString &family : QFontDatabase::families()) {
        QFont font;
        font.setFamilies({family});
        font.setPointSizeF(10);
        if (QFontMetricsF(font).leading() >= 1 && QFontInfo(font).family() == family)
            return font;
    }
    return QFont(QString(), -1);
}

// The first `count` lines of report(seed).
QString reportLines(int seed, int count)
{
    return report(seed).split(QStringLiteral("\r\n")).first(count).join(QStringLiteral("\r\n"));
}

QString shownLines(const QString &text)
{
    return QString(text).replace("\r\n", "\n").replace('\r', '\n');
}

// Records the region of each paint of a widget.
class PaintRecorder : public QObject {
public:
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// A report box that counts the times its selection is taken for a drag (or a copy).
class CountingReportBox : public ReportBox {
public:
    using ReportBox::ReportBox;
    mutable int taken = 0;

protected:
    QMimeData *createMimeDataFromSelection() const override
    {
        ++taken;
        return ReportBox::createMimeDataFromSelection();
    }
};

class ReportBoxTest : public QObject {
    Q_OBJECT

private:
    // The box in a window, as in the program: the focus elsewhere. Small enough for the
    // offscreen screen (800 x 800 device pixels) at 2x, so that all of it can be captured.
    std::unique_ptr<QWidget> m_window;
    ReportBox *m_box = nullptr;

    // What is on the screen now, as the box last painted it, beside the box drawn afresh. At a
    // scale factor the offscreen platform captures only as many device pixels as the window
    // has logical ones: the top left of it, which the comparison keeps to.
    bool screenShowsWhatIsDrawn() const
    {
        const qreal scale = m_window->devicePixelRatio();
        const QImage window = m_box->screen()->grabWindow(m_window->winId()).toImage();
        const QRect box(m_box->geometry().topLeft() * scale, m_box->size() * scale);
        const QImage shown =
            window.copy(box.intersected(window.rect())).convertToFormat(QImage::Format_RGB32);
        return !shown.isNull() && shown == drawn().copy(QRect(QPoint(0, 0), shown.size()));
    }
    QImage drawn() const { return m_box->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Line n's row across the viewport, as the document places it.
    QRect row(int n) const
    {
        const QRect cursor =
            m_box->cursorRect(QTextCursor(m_box->document()->findBlockByNumber(n)));
        return QRect(0, cursor.top(), m_box->viewport()->width(), cursor.height());
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->setGeometry(0, 0, 390, 260);
        m_box = new ReportBox(m_window.get());
        m_box->setGeometry(8, 8, 257, 244);
        auto *button = new QPushButton(QStringLiteral("Start"), m_window.get());
        button->move(280, 8);
        button->setFocus();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kPatienceMs));
        QVERIFY(!m_box->hasFocus());
    }
    void cleanup() { m_window.reset(); }

    // The selection dragged out of the box and dropped: the press is over. Qt 6.4's box goes on
    // as if the button were held, and drags again by itself a tenth of a second later, which
    // takes the next click anywhere for its drop.
    void aDragOutOfTheBoxIsOneDrag()
    {
        auto *box = new CountingReportBox(m_window.get());
        box->setGeometry(m_box->geometry());
        box->show();
        box->setText(QStringLiteral("0: 12\r\n1: 7"));
        box->syncDocument();
        box->selectAll();
        QWidget *viewport = box->viewport();
        const QPoint on = box->cursorRect(QTextCursor(box->document()->firstBlock())).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, on + QPoint(4, 0));
        const QPoint out(viewport->width() + 40, on.y());
        QMouseEvent move(QEvent::MouseMove, out, viewport->mapToGlobal(out), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QCOMPARE(box->taken, 1);
        // Three periods of a clock of 100 ms, time enough for the box's scrolling of 100 ms.
        int periods = 0;
        QTimer clock;
        connect(&clock, &QTimer::timeout, this, [&periods] { ++periods; });
        clock.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(periods >= 3, kPatienceMs);
        QCOMPARE(box->taken, 1);
    }

    // A drag in the box selects as far as the pointer goes, also after a copy or a selection
    // made with the mouse, which a platform with a selection (X11's) takes as it is made.
    void aDragSelectsAsFarAsItGoes_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("taken"); // the times the selection was taken before the drag
        QTest::newRow("the first drag") << "nothing" << 0;
        QTest::newRow("after a copy") << "a copy" << 1;
        const bool selection = QGuiApplication::clipboard()->supportsSelection();
        QTest::newRow("after a mouse selection") << "a mouse selection" << (selection ? 1 : 0);
    }
    void aDragSelectsAsFarAsItGoes()
    {
        QFETCH(QString, before);
        QFETCH(int, taken);
        auto *box = new CountingReportBox(m_window.get());
        box->setGeometry(m_box->geometry());
        box->show();
        box->setText(QStringLiteral("0: 12\r\n1: 7\r\n2: 345"));
        box->syncDocument();
        QWidget *viewport = box->viewport();
        const auto at = [box](int line, int column) {
            QTextCursor cursor(box->document()->findBlockByNumber(line));
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, column);
            return box->cursorRect(cursor).center();
        };
        const auto move = [viewport](QPoint to) {
            QMouseEvent event(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton,
                              Qt::LeftButton, {});
            QApplication::sendEvent(viewport, &event);
        };
        if (before == "a copy") {
            box->selectAll();
            box->copy();
            box->moveCursor(QTextCursor::End);
        } else if (before == "a mouse selection") {
            QTest::mousePress(viewport, Qt::LeftButton, {}, at(2, 0));
            move(at(2, 2));
            move(at(2, 4));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(2, 4));
            QCOMPARE(box->textCursor().selectedText(), "2: 3");
        }
        QCOMPARE(box->taken, taken);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at(0, 0));
        move(at(0, 2));
        QCOMPARE(box->textCursor().selectedText(), "0:");
        move(at(1, 1));
        move(at(1, 3));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(1, 3));
        QCOMPARE(box->textCursor().selectedText(), QStringLiteral("0: 12\u2029"
                                                                  "1: "));
    }

    // Drawn lines and the document's own drawing are the same pixels, whatever the lines, the
    // caret included while the box has the focus, wherever the caret is and whatever the
    // box's colours; the box gives back the text it was given, byte for byte.
    void linesLookAsTheDocument_data()
    {
        QTest::addColumn<QString>("before");   // the text the document shows
        QTest::addColumn<QString>("text");     // the text written next
        QTest::addColumn<int>("caretLine");    // -1: the box without the focus
        QTest::addColumn<int>("caretColumn");  // -1: at the line's end
        QTest::addColumn<QColor>("textColor"); // invalid: the platform's
        const QColor platform;
        QTest::newRow("report at zero") << QString() << report(0) << -1 << -1 << platform;
        QTest::newRow("a report later") << report(3) << report(4) << -1 << -1 << platform;
        QTest::newRow("large counts") << report(5) << report(4000) << -1 << -1 << platform;
        QTest::newRow("empty") << report(2) << QString() << -1 << -1 << platform;
        QTest::newRow("lone CR and LF")
            << report(2) << QStringLiteral("a\rb\nc\r\n\r\nd") << -1 << -1 << platform;
        QTest::newRow("more lines than fit")
            << QString() << report(1) + "\r\n" + report(2) << -1 << -1 << platform;
        QTest::newRow("a break at the end")
            << report(1) << QStringLiteral("a\r\nb\r\n") << -1 << -1 << platform;
        QTest::newRow("a tab") << report(1) << QStringLiteral("a\tb\r\nc") << -1 << -1 << platform;
        QTest::newRow("a tab after the last space")
            << report(1) << QStringLiteral("c: 1\t2\r\n7: 3 4\t5") << -1 << -1 << platform;
        QTest::newRow("accents") << report(1) << QStringLiteral("Zéro: 1\r\nÅ") << -1 << -1
                                 << platform;
        QTest::newRow("wrapped") << report(1) << QString(200, u'8') + "\r\n1: 2" << -1 << -1
                                 << platform;
        QTest::newRow("head and count too wide for one row together")
            << report(1) << QString(25, u'8') + " " + QString(25, u'8') + "\r\n1: 2" << -1 << -1
            << platform;
        QTest::newRow("a text colour of its own")
            << report(3) << report(4) << -1 << -1 << QColor(200, 0, 0);
        QTest::newRow("focused") << report(3) << report(4) << 7 << -1 << platform;
        QTest::newRow("focused, caret past the new line's end")
            << report(3000) << report(0) << 7 << -1 << platform;
        QTest::newRow("focused, caret inside a line that changes")
            << report(3) << report(4) << 7 << 2 << platform;
        QTest::newRow("focused, the caret's line gone")
            << reportLines(3, 12) << QStringLiteral("0: 1\r\n1: 22\r\n2: 333") << 10 << 1
            << platform;
        QTest::newRow("focused, scrolled to the last line")
            << report(1) + "\r\n" + report(2) << report(1) + "\r\n" + report(3) << 101 << -1
            << platform;
    }
    void linesLookAsTheDocument()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(int, caretLine);
        QFETCH(int, caretColumn);
        QFETCH(QColor, textColor);
        // A caret that does not blink, so that both drawings have it.
        QApplication::setCursorFlashTime(0);
        if (textColor.isValid()) {
            QPalette palette = m_box->palette();
            palette.setColor(QPalette::Text, textColor);
            m_box->setPalette(palette);
        }
        m_box->setText(before);
        m_box->syncDocument();
        if (caretLine >= 0) {
            m_box->setFocus();
            QTRY_VERIFY_WITH_TIMEOUT(m_box->hasFocus(), kPatienceMs);
            QTextCursor caret(m_box->document()->findBlockByNumber(caretLine));
            if (caretColumn < 0)
                caret.movePosition(QTextCursor::EndOfBlock);
            else
                caret.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor,
                                   caretColumn);
            m_box->setTextCursor(caret);
        }
        m_box->setText(text);
        m_box->showFrame();
        QCOMPARE(m_box->display(), ReportBox::Display::Lines);
        const QImage lines = drawn();
        m_box->syncDocument();
        QCOMPARE(m_box->display(), ReportBox::Display::Document);
        QCOMPARE(m_box->toPlainText(), shownLines(text));
        QCOMPARE(m_box->text(), text);
        QVERIFY(!m_box->textCursor().hasSelection());
        QCOMPARE(lines, drawn());
        QApplication::setCursorFlashTime(1000);
    }

    // A change of the box's format between two frames of lines, as a run goes on: the next
    // frame's lines are laid out anew, in the new font, width, margin or text option, and are
    // the pixels the document draws. A change the widget hears of (font, size, colours, enabled
    // state) shows at once, before the next write.
    void aNewFormatIsDrawnAnew_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change :
             {"larger font", "smaller font", "application font", "narrower box", "wider box",
              "document margin", "no wrapping", "tab stops", "right-to-left box",
              "document margin, without wrapping", "another text colour", "disabled",
              "a font with leading"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void aNewFormatIsDrawnAnew()
    {
        QFETCH(QString, change);
        const QFont applicationFont = QApplication::font();
        // Lines that stay the same across the change, a tab, and one that wraps.
        const QString lines = QStringLiteral("a\tb: 1\r\n%1 8\r\n").arg(QString(45, u'8'));
        if (change.endsWith("without wrapping"))
            m_box->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_box->setText(lines + report(3));
        m_box->showFrame();
        m_box->setText(lines + report(4));
        m_box->showFrame();
        QCOMPARE(m_box->display(), ReportBox::Display::Lines);

        QFont font = m_box->font();
        QTextOption option = m_box->document()->defaultTextOption();
        if (change == "larger font") {
            font.setPointSizeF(font.pointSizeF() + 2);
            m_box->setFont(font);
        } else if (change == "smaller font") {
            font.setPointSizeF(font.pointSizeF() - 2);
            m_box->setFont(font);
        } else if (change == "application font") {
            font.setPointSizeF(font.pointSizeF() + 1);
            QApplication::setFont(font);
            QTRY_COMPARE_WITH_TIMEOUT(m_box->font(), font, kPatienceMs);
        } else if (change == "narrower box") {
            m_box->resize(m_box->width() - 60, m_box->height());
        } else if (change == "wider box") {
            m_box->resize(m_box->width() + 60, m_box->height());
        } else if (change.startsWith("document margin")) {
            m_box->document()->setDocumentMargin(9);
        } else if (change == "no wrapping") {
            option.setWrapMode(QTextOption::NoWrap);
        } else if (change == "tab stops") {
            option.setTabStopDistance(option.tabStopDistance() * 2);
        } else if (change == "right-to-left box") {
            m_box->setLayoutDirection(Qt::RightToLeft);
        } else if (change == "another text colour") {
            QPalette palette = m_box->palette();
            palette.setColor(QPalette::Text, QColor(0, 0, 200));
            m_box->setPalette(palette);
        } else if (change == "disabled") {
            m_box->setEnabled(false);
        } else if (change == "a font with leading") {
            // A face that leaves room between its lines, as the URW fonts do (2.6 pixels at
            // 10 pt; the set-up installs fonts-urw-base35).
            font = fontWithLeading();
            QVERIFY2(font.pointSizeF() > 0, "no font with leading is installed");
            m_box->setFont(font);
        }
        if (change == "no wrapping" || change == "tab stops")
            m_box->document()->setDefaultTextOption(option);
        if (!change.contains("margin") && change != "no wrapping" && change != "tab stops") {
            const QImage atOnce = drawn();
            m_box->syncDocument();
            QVERIFY(atOnce == drawn());
        }

        m_box->setText(lines + report(5));
        m_box->showFrame();
        QCOMPARE(m_box->display(), ReportBox::Display::Lines);
        const QImage lines5 = drawn();
        m_box->syncDocument();
        QCOMPARE(m_box->display(), ReportBox::Display::Document);
        const bool same = lines5 == drawn();
        QApplication::setFont(applicationFont);
        QVERIFY(same);
    }

    // A selection is the document's to draw: a frame with one brings the document up to the
    // text.
    void aSelectionIsDrawnByTheDocument()
    {
        m_box->setText(report(1));
        m_box->syncDocument();
        m_box->selectAll();
        m_box->setText(report(2));
        m_box->showFrame();
        QCOMPARE(m_box->display(), ReportBox::Display::Document);
        QCOMPARE(m_box->toPlainText(), shownLines(report(2)));
    }

    // Frame by frame the screen shows the latest text, the frame repainting only the lines
    // that changed; the first frame without a write brings the document up to the text.
    void framesRepaintTheChangedLines()
    {
        PaintRecorder recorder;
        m_box->viewport()->installEventFilter(&recorder);
        m_box->setText(report(1));
        m_box->syncDocument();
        m_box->setText(report(2));
        m_box->showFrame();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.regions.isEmpty(), kPatienceMs);

        // Lines 3 and 9 change; nothing else may be repainted.
        QString next = report(2);
        next.replace(QStringLiteral("\r\n3: "), QStringLiteral("\r\n3: 9"));
        next.replace(QStringLiteral("\r\n9: 130"), QStringLiteral("\r\n9: 131"));
        QCOMPARE(next.size(), report(2).size() + 1);
        recorder.regions.clear();
        m_box->setText(next);
        m_box->showFrame();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.regions.isEmpty(), kPatienceMs);
        const QRegion repainted = recorder.regions.first();
        const QRegion changedRows =
            QRegion(row(3).adjusted(0, -1, 0, 1)) + row(9).adjusted(0, -1, 0, 1);
        QVERIFY(repainted.intersects(row(3)) && repainted.intersects(row(9)));
        QCOMPARE(repainted - changedRows, QRegion());

        // The screen shows the new text as the document would draw it, also once a line has
        // grown shorter and once its start has changed.
        QCOMPARE(m_box->display(), ReportBox::Display::Lines);
        QVERIFY(screenShowsWhatIsDrawn());
        for (const auto &[from, to] :
             {std::pair{"\r\n3: 946", "\r\n3: 1"}, std::pair{"\r\n9: 131", "\r\nNine: 131"},
              std::pair{"0: 4\r\n", "0: 7\r\n"}}) {
            next.replace(QLatin1String(from), QLatin1String(to));
            m_box->setText(next);
            m_box->showFrame();
            QTRY_VERIFY_WITH_TIMEOUT(screenShowsWhatIsDrawn(), kPatienceMs);
        }
        // Fewer lines, then as many as before, as at Reset and the tick after it.
        const QString full = next;
        for (const QString &text : {QStringLiteral("0: 1"), full}) {
            m_box->setText(text);
            m_box->showFrame();
            QCOMPARE(m_box->display(), ReportBox::Display::Lines);
            QTRY_VERIFY_WITH_TIMEOUT(screenShowsWhatIsDrawn(), kPatienceMs);
        }
        m_box->showFrame();
        QCOMPARE(m_box->display(), ReportBox::Display::Document);
        QCOMPARE(m_box->toPlainText(), shownLines(next));
        QTRY_VERIFY_WITH_TIMEOUT(screenShowsWhatIsDrawn(), kPatienceMs);
    }

    // The box fits its lines again when the application's font changes while it is open, in
    // the window it was made in, in one it was put into later, or as a window of its own: at
    // the size a box made afterwards takes.
    void aNewApplicationFontIsFitted_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("made in the window") << "made in the window";
        QTest::newRow("put into the window later") << "put into the window later";
        QTest::newRow("a window of its own") << "a window of its own";
    }
    void aNewApplicationFontIsFitted()
    {
        QFETCH(QString, where);
        constexpr int kLines = 12;
        ReportBox *box = m_box;
        std::unique_ptr<ReportBox> window;
        if (where == "put into the window later") {
            box = new ReportBox;
            box->setParent(m_window.get());
            box->setGeometry(m_box->geometry());
            box->show();
        } else if (where == "a window of its own") {
            window = std::make_unique<ReportBox>();
            box = window.get();
            box->resize(m_box->size());
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box, kPatienceMs));
        }
        box->setLinesToShow(kLines);
        const QFont before = QApplication::font();
        QFont larger = before;
        larger.setPointSizeF(40);
        QApplication::setFont(larger);
        ReportBox fresh(m_window.get());
        fresh.setGeometry(m_box->geometry());
        fresh.show();
        fresh.setLinesToShow(kLines);
        QTRY_COMPARE_WITH_TIMEOUT(box->font(), fresh.font(), kPatienceMs);
        QVERIFY(box->font().pointSizeF() < 40);
        QApplication::setFont(before);
        QTRY_COMPARE_WITH_TIMEOUT(box->font().pointSizeF(), before.pointSizeF(), kPatienceMs);
    }

    // The box fits its lines again when its own style changes its frame: a frame 40 pixels
    // thick leaves less room, and the box takes the size a box made with that frame takes.
    void aNewFrameIsFitted()
    {
        constexpr int kLines = 12;
        const QString thick = QStringLiteral("border: 40px solid gray");
        m_box->setLinesToShow(kLines);
        const QFont before = m_box->font();
        m_box->setStyleSheet(thick);
        ReportBox fresh(m_window.get());
        fresh.setStyleSheet(thick);
        fresh.setGeometry(m_box->geometry());
        fresh.show();
        fresh.setLinesToShow(kLines);
        QVERIFY(fresh.font().pointSizeF() < before.pointSizeF());
        QCOMPARE(m_box->font(), fresh.font());
    }

    // Whatever reads or acts on the document finds it current, with the focus elsewhere or on
    // the box already: the focus, the mouse, the keyboard, an input method, a context menu and
    // a drop (whose drag began before the last write); what it types or drops goes into the
    // latest text.
    void documentIsCurrentForWhatActsOnIt_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("focused");
        for (const char *action : {"focus", "mouse press", "double click", "key press",
                                   "input method", "context menu", "drop"}) {
            QTest::newRow(action) << QString::fromLatin1(action) << false;
            if (qstrcmp(action, "focus") != 0)
                QTest::addRow("%s, focused", action) << QString::fromLatin1(action) << true;
        }
    }
    void documentIsCurrentForWhatActsOnIt()
    {
        QFETCH(QString, action);
        QFETCH(bool, focused);
        m_box->setText(report(1));
        m_box->syncDocument();
        if (focused) {
            m_box->setFocus();
            QTRY_VERIFY_WITH_TIMEOUT(m_box->hasFocus(), kPatienceMs);
        }
        QMimeData dropped;
        dropped.setText(QStringLiteral("x"));
        const QPoint at(5, 5);
        if (action == "drop") {
            QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
            QCoreApplication::sendEvent(m_box->viewport(), &enter);
        }
        m_box->setText(report(2));
        m_box->showFrame();
        QCOMPARE(m_box->display(), ReportBox::Display::Lines);
        if (action == "focus") {
            m_box->setFocus();
            QTRY_VERIFY_WITH_TIMEOUT(m_box->hasFocus(), kPatienceMs);
        } else if (action == "mouse press") {
            QTest::mousePress(m_box->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(m_box->viewport(), Qt::LeftButton, {}, at);
        } else if (action == "double click") {
            QTest::mouseDClick(m_box->viewport(), Qt::LeftButton, {}, at);
        } else if (action == "key press") {
            QTest::keyClick(m_box, Qt::Key_End, Qt::ControlModifier);
        } else if (action == "input method") {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("x"));
            QCoreApplication::sendEvent(m_box, &commit);
        } else if (action == "context menu") {
            // The menu opens and is closed at once.
            QTimer::singleShot(0, m_box, [] {
                if (QWidget *menu = QApplication::activePopupWidget())
                    menu->close();
            });
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at,
                                   m_box->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(m_box->viewport(), &menu);
        } else if (action == "drop") {
            QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
            QCoreApplication::sendEvent(m_box->viewport(), &drop);
        }
        QCOMPARE(m_box->display(), ReportBox::Display::Document);
        QString shown = m_box->toPlainText();
        QCOMPARE(shown.count(u'x'), action == "input method" || action == "drop" ? 1 : 0);
        QCOMPARE(shown.remove(u'x'), shownLines(report(2)));
        QCOMPARE(QString(m_box->text()).remove(u'x'), report(2));
    }

    // The program's writes are not the user's to undo: after a rewrite there is nothing to
    // undo, and an undo after typing takes back the typing alone.
    void theProgramsWritesAreNotUndone()
    {
        m_box->setText(report(1));
        m_box->syncDocument();
        m_box->setText(report(2));
        m_box->syncDocument();
        QVERIFY(!m_box->document()->isUndoAvailable());
        m_box->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(m_box->hasFocus(), kPatienceMs);
        m_box->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_box, "x");
        QCOMPARE(m_box->text(), report(2) + "x");
        QTest::keyClick(m_box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_box->text(), report(2));
        QVERIFY(!m_box->document()->isUndoAvailable());
    }
};

QTEST_MAIN(ReportBoxTest)
#include "report_box_test.moc"
