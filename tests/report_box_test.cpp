// The report box's display: while a run writes it, the box draws the lines itself, exactly as
// its document would, caret included, repainting only the lines a frame changed; once the
// writes stop the document catches up; whatever reads or acts on the document finds it
// current. Run at 1x and at 2x (QT_SCALE_FACTOR).
#include "patience.h"
#include "ui/report_box.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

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

    // Drawn lines and the document's own drawing are the same pixels, whatever the lines, the
    // caret included while the box has the focus.
    void linesLookAsTheDocument_data()
    {
        QTest::addColumn<QString>("before"); // the text the document shows
        QTest::addColumn<QString>("text");   // the text written next
        QTest::addColumn<bool>("focused");
        QTest::newRow("report at zero") << QString() << report(0) << false;
        QTest::newRow("a report later") << report(3) << report(4) << false;
        QTest::newRow("large counts") << report(5) << report(4000) << false;
        QTest::newRow("empty") << report(2) << QString() << false;
        QTest::newRow("lone CR and LF") << report(2) << QStringLiteral("a\rb\nc\r\n\r\nd") << false;
        QTest::newRow("more lines than fit")
            << QString() << report(1) + "\r\n" + report(2) << false;
        QTest::newRow("a tab") << report(1) << QStringLiteral("a\tb\r\nc") << false;
        QTest::newRow("accents") << report(1) << QStringLiteral("Zéro: 1\r\nÅ") << false;
        QTest::newRow("wrapped") << report(1) << QString(200, u'8') + "\r\n1: 2" << false;
        QTest::newRow("focused") << report(3) << report(4) << true;
        QTest::newRow("focused, caret past the new line's end")
            << report(3000) << report(0) << true;
    }
    void linesLookAsTheDocument()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(bool, focused);
        // A caret that does not blink, so that both drawings have it.
        QApplication::setCursorFlashTime(0);
        m_box->setText(before);
        m_box->syncDocument();
        if (focused) {
            m_box->setFocus();
            QTRY_VERIFY_WITH_TIMEOUT(m_box->hasFocus(), kPatienceMs);
            QTextCursor caret(m_box->document()->findBlockByNumber(7));
            caret.movePosition(QTextCursor::EndOfBlock);
            m_box->setTextCursor(caret);
        }
        m_box->setText(text);
        m_box->showFrame();
        QCOMPARE(m_box->display(), ReportBox::Display::Lines);
        const QImage lines = drawn();
        m_box->syncDocument();
        QCOMPARE(m_box->display(), ReportBox::Display::Document);
        QCOMPARE(m_box->toPlainText(), shownLines(text));
        QCOMPARE(lines, drawn());
        QApplication::setCursorFlashTime(1000);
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
             {std::pair{"\r\n3: 946", "\r\n3: 1"}, std::pair{"\r\n9: 131", "\r\nNine: 131"}}) {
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

    // The keyboard, the mouse, the focus and a screen reader find the document current.
    void documentIsCurrentForWhatActsOnIt_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("focus") << 0;
        QTest::newRow("mouse press") << 1;
        QTest::newRow("key press") << 2;
    }
    void documentIsCurrentForWhatActsOnIt()
    {
        QFETCH(int, action);
        m_box->setText(report(1));
        m_box->syncDocument();
        m_box->setText(report(2));
        m_box->showFrame();
        QCOMPARE(m_box->display(), ReportBox::Display::Lines);
        switch (action) {
        case 0:
            m_box->setFocus();
            QTRY_VERIFY_WITH_TIMEOUT(m_box->hasFocus(), kPatienceMs);
            break;
        case 1:
            QTest::mousePress(m_box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            break;
        case 2:
            QTest::keyClick(m_box, Qt::Key_End, Qt::ControlModifier);
            break;
        }
        QCOMPARE(m_box->display(), ReportBox::Display::Document);
        QCOMPARE(m_box->toPlainText(), shownLines(report(2)));
    }
};

QTEST_MAIN(ReportBoxTest)
#include "report_box_test.moc"
