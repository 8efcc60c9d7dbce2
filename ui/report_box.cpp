#include "ui/report_box.h"

#include "ui/report_box_accessible.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>

namespace velorand {

ReportBox::ReportBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    [[maybe_unused]] static const bool accessible =
        (QAccessible::installFactory(&ReportBoxAccessible::create), true);
    connect(this, &QPlainTextEdit::textChanged, this, &ReportBox::onUserEdit);
    m_sinceCatchUp.start();
}

void ReportBox::setText(const QString &text)
{
    m_text = text;
    m_documentBehind = true;
    m_writtenSinceFrame = true;
    needFrame();
}

void ReportBox::needFrame()
{
    if (!m_frameNeeded) {
        m_frameNeeded = true;
        emit frameNeeded();
    }
}

void ReportBox::refreshDisplay()
{
    if (!m_documentBehind || m_refreshing)
        return;
    // The program's own writes are not the user's edits to undo.
    m_refreshing = true;
    document()->setUndoRedoEnabled(false);
    showLines();
    document()->setUndoRedoEnabled(true);
    m_refreshing = false;
    m_documentBehind = false;
    m_sinceCatchUp.start();
    stopDrawingLines();
}

void ReportBox::stopDrawingLines()
{
    if (m_drawingLines) {
        m_drawingLines = false;
        viewport()->update();
    }
}

bool ReportBox::canDrawLines() const
{
    // Not when the document would draw more than its lines: a cursor, a selection, a scrolled
    // view, a placeholder.
    return !hasFocus() && !textCursor().hasSelection() && verticalScrollBar()->value() == 0 &&
           horizontalScrollBar()->value() == 0 && placeholderText().isEmpty() &&
           !(document()->defaultTextOption().flags() &
             QTextOption::AddSpaceForLineAndParagraphSeparators);
}

void ReportBox::showFrame()
{
    m_frameNeeded = false;
    if (!m_documentBehind)
        return;
    // A screen reader hears of the text through the document's own changes, so while one
    // listens the document also catches up every kAccessibleCatchUpMs during a run.
    const bool listened =
        m_screenReaderListens() && m_sinceCatchUp.elapsed() >= kAccessibleCatchUpMs;
    if (!m_writtenSinceFrame || listened || !canDrawLines()) {
        refreshDisplay();
        return;
    }
    m_writtenSinceFrame = false;
    const QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    // A line that comes within a few pixels of the width is left to the document to wrap or not.
    constexpr int kSpare = 4;
    m_lines.setFormat({doc->defaultFont(), doc->documentLayout()->paintDevice(),
                       doc->defaultTextOption(), margin, viewport()->width() - 2 * margin - kSpare,
                       viewport()->devicePixelRatioF()});
    const int linesBefore = m_lines.lineCount();
    const QList<ReportLines::Change> changes = m_lines.setText(m_text);
    if (!m_lines.isPlain()) {
        refreshDisplay();
        return;
    }
    if (!m_drawingLines || m_lines.lineCount() != linesBefore) {
        m_drawingLines = true;
        viewport()->update();
    } else {
        const QPointF origin = contentOffset();
        const int height = qCeil(m_lines.lineHeight()) + 1;
        for (const ReportLines::Change &change : changes) {
            const int left = change.left < 0 ? 0 : qFloor(origin.x() + change.left);
            viewport()->update(left, qFloor(origin.y() + change.line * m_lines.lineHeight()),
                               viewport()->width() - left, height);
        }
    }
    // The first frame without a write brings the document up to the text.
    needFrame();
}

void ReportBox::showLines()
{
    // Rewriting only the lines that changed leaves the layout of the others as it is.
    const QStringList lines = ReportLines::linesOf(m_text);
    QTextDocument *doc = document();
    if (doc->isEmpty() || lines.size() == 1) {
        setPlainText(lines.join(u'\n'));
        return;
    }
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QTextBlock block = doc->firstBlock();
    qsizetype i = 0;
    for (; i < lines.size() && block.isValid(); ++i, block = block.next()) {
        if (block.text() != lines[i]) {
            cursor.setPosition(block.position());
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(lines[i]);
        }
    }
    if (block.isValid()) {
        // Fewer lines than shown: drop the rest, with the break before them.
        cursor.setPosition(block.position() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else if (i < lines.size()) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(u'\n' + lines.sliced(i).join(u'\n'));
    }
    cursor.endEditBlock();
}

bool ReportBox::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        refreshDisplay();
        break;
    default:
        break;
    }
    return QPlainTextEdit::event(event);
}

bool ReportBox::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        refreshDisplay();
        break;
    default:
        break;
    }
    return QPlainTextEdit::viewportEvent(event);
}

void ReportBox::paintEvent(QPaintEvent *event)
{
    if (!m_drawingLines) {
        QPlainTextEdit::paintEvent(event);
        return;
    }
    // As QPlainTextEdit paints an unscrolled document with no cursor or selection: each block at
    // the content offset, one below the other, in the text colour.
    QPainter painter(viewport());
    painter.setPen(palette().text().color());
    m_lines.draw(&painter, contentOffset(), event->region());
}

void ReportBox::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
        refreshDisplay();
        break;
    default:
        break;
    }
}

void ReportBox::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    refreshDisplay();
}

void ReportBox::onUserEdit()
{
    if (m_refreshing)
        return;
    // The display is what the user edited, so it is the text now, its breaks as CR LF.
    QString typed = document()->toRawText();
    typed.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"))
        .replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    m_text = typed;
    m_documentBehind = false;
    stopDrawingLines();
}

} // namespace velorand
