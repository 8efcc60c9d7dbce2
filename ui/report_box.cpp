// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/report_box.h"

#include "ui/accessible_updates.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>
#include <algorithm>
#include <utility>

namespace velorand {

namespace {

// A place in the text by line and column, which a rewrite of the lines keeps.
struct TextPlace {
    int line;
    int column;
};

TextPlace placeOf(const QTextDocument *doc, int position)
{
    const QTextBlock block = doc->findBlock(position);
    return {block.blockNumber(), position - block.position()};
}

int positionOf(const QTextDocument *doc, TextPlace place)
{
    QTextBlock block = doc->findBlockByNumber(place.line);
    if (!block.isValid())
        block = doc->lastBlock();
    return block.position() + std::clamp(place.column, 0, block.length() - 1);
}

// Whether `cursor` selects the whole of its document.
bool selectsAll(const QTextCursor &cursor)
{
    return cursor.hasSelection() && cursor.selectionStart() == 0 &&
           cursor.selectionEnd() == cursor.document()->characterCount() - 1;
}

// The document's text with its breaks as the box keeps them, CR LF.
QString withCrLf(QString text)
{
    return text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"))
        .replace(QChar::LineSeparator, QStringLiteral("\r\n"));
}

// The smallest size the box's font is fitted down to.
constexpr qreal kSmallestPoints = 5;

} // namespace

ReportBox::ReportBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &ReportBox::onUserEdit);
    watchWindow();
}

void ReportBox::watchWindow()
{
    // A new application font reaches the windows alone, and through them the widgets without a
    // font of their own: the box, with its fitted font, hears of it at its window.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = isWindow() ? nullptr : window();
    if (m_window)
        m_window->installEventFilter(this);
}

void ReportBox::setLinesToShow(int lines)
{
    m_linesToShow = lines;
    fitFont();
}

void ReportBox::fitFont()
{
    if (m_linesToShow <= 0)
        return;
    QFont font = QApplication::font(this);
    if (font.pointSizeF() > 0) {
        const qreal room = viewport()->height() - document()->documentMargin();
        qreal points = font.pointSizeF();
        while (points > kSmallestPoints &&
               m_linesToShow * ReportLines::lineHeight(font, viewport()) > room) {
            points -= 0.25;
            font.setPointSizeF(points);
        }
    }
    if (font != this->font())
        setFont(font);
}

void ReportBox::setText(const QString &text)
{
    if (QAccessible::isActive() && text != m_text) {
        // A reader hears of the write as a bare change, before it, and reads the text when it
        // is told (accessible_updates.h).
        const AccessibleUpdates::ProgramWrite programWrite;
        QAccessibleTextUpdateEvent change(this, 0, {}, {});
        QAccessible::updateAccessibility(&change);
    }
    m_text = text;
    if (m_text != m_shown)
        emit frameNeeded();
}

void ReportBox::showFrame()
{
    // No write since the last frame: the document catches up. A selection is the document's
    // to draw.
    if (m_text == m_shown || textCursor().hasSelection()) {
        syncDocument();
        return;
    }
    showLines();
    emit frameNeeded();
}

void ReportBox::showLines()
{
    // The document wraps its blocks at the viewport's width, less its margin on either side.
    const QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    const qreal width = lineWrapMode() == WidgetWidth ? viewport()->width() - 2 * margin : 0;
    m_lines.setFormat({doc->defaultFont(), doc->documentLayout()->paintDevice(),
                       doc->defaultTextOption(), margin, width});
    const int linesBefore = m_display == Display::Lines ? m_lines.lineCount() : -1;
    const QList<int> changed = m_lines.setText(m_text);
    m_shown = m_text;
    if (m_display == Display::Document || m_lines.lineCount() != linesBefore) {
        m_display = Display::Lines;
        viewport()->update();
        return;
    }
    // The changed lines whole, and the caret's line, whose caret goes where the new text puts it.
    const int first = firstShownLine();
    const QPointF origin = contentOffset();
    auto updateLine = [&](int n) {
        if (n < first || n >= m_lines.lineCount())
            return;
        const qreal top = origin.y() + m_lines.top(n) - m_lines.top(first);
        const int rowTop = qFloor(top);
        viewport()->update(0, rowTop, viewport()->width(), qCeil(top + m_lines.height(n)) - rowTop);
    };
    for (int n : changed)
        updateLine(n);
    if (hasFocus())
        updateLine(caretLine());
}

void ReportBox::syncDocument()
{
    if (m_writingDocument || (m_display == Display::Document && m_shown == m_text))
        return;
    writeDocument();
    m_shown = m_text;
    if (m_display == Display::Lines) {
        m_display = Display::Document;
        viewport()->update();
    }
}

void ReportBox::writeDocument()
{
    // The program's own writes are not the user's edits to undo. Rewriting only the blocks
    // that changed leaves the layout of the others as it is. A selection of the whole text
    // stays the whole text; otherwise the caret and the selection keep their lines and columns,
    // as the drawn lines show them.
    m_writingDocument = true;
    const AccessibleUpdates::ProgramWrite programWrite;
    QTextDocument *doc = document();
    const QTextCursor before = textCursor();
    const bool all = selectsAll(before);
    const bool anchorFirst = before.anchor() < before.position();
    const TextPlace anchor = placeOf(doc, before.anchor());
    const TextPlace position = placeOf(doc, before.position());
    doc->setUndoRedoEnabled(false);
    const QList<QStringView> lines = ReportLines::linesOf(m_text);
    // Lines `from` on as the document holds them, one block each.
    const auto blocksFrom = [&lines](qsizetype from) {
        QString blocks;
        for (qsizetype n = from; n < lines.size(); ++n) {
            if (n > from)
                blocks += u'\n';
            blocks += lines[n];
        }
        return blocks;
    };
    if (doc->isEmpty() || lines.size() == 1) {
        setPlainText(blocksFrom(0));
    } else {
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        QTextBlock block = doc->firstBlock();
        qsizetype i = 0;
        for (; i < lines.size() && block.isValid(); ++i, block = block.next()) {
            if (block.text() != lines[i]) {
                cursor.setPosition(block.position());
                cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                cursor.insertText(lines[i].toString());
            }
        }
        if (block.isValid()) {
            // Fewer lines than shown: drop the rest, with the break before them.
            cursor.setPosition(block.position() - 1);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else if (i < lines.size()) {
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(u'\n' + blocksFrom(i));
        }
        cursor.endEditBlock();
    }
    doc->setUndoRedoEnabled(true);
    QTextCursor after(doc);
    if (all) {
        const int end = doc->characterCount() - 1;
        after.setPosition(anchorFirst ? 0 : end);
        after.setPosition(anchorFirst ? end : 0, QTextCursor::KeepAnchor);
    } else {
        after.setPosition(positionOf(doc, anchor));
        after.setPosition(positionOf(doc, position), QTextCursor::KeepAnchor);
    }
    // The edits move the cursor's ends; cursors compare by position alone.
    const QTextCursor current = textCursor();
    if (after.position() != current.position() || after.anchor() != current.anchor())
        setTextCursor(after);
    m_writingDocument = false;
}

int ReportBox::firstShownLine() const
{
    return std::clamp(firstVisibleBlock().blockNumber(), 0, std::max(m_lines.lineCount() - 1, 0));
}

int ReportBox::caretLine() const
{
    return std::min(textCursor().blockNumber(), m_lines.lineCount() - 1);
}

bool ReportBox::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        syncDocument();
        break;
    case QEvent::ApplicationFontChange:
    case QEvent::ScreenChangeInternal:
        fitFont();
        break;
    case QEvent::ParentChange:
        watchWindow();
        break;
    default:
        break;
    }
    return QPlainTextEdit::event(event);
}

bool ReportBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::ApplicationFontChange)
        fitFont();
    return QPlainTextEdit::eventFilter(watched, event);
}

bool ReportBox::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        syncDocument();
        break;
    default:
        break;
    }
    return QPlainTextEdit::viewportEvent(event);
}

void ReportBox::mouseMoveEvent(QMouseEvent *event)
{
    m_dragged = false;
    QPlainTextEdit::mouseMoveEvent(event);
    if (!std::exchange(m_dragged, false))
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->scenePosition(),
                        event->globalPosition(), Qt::LeftButton, Qt::NoButton, event->modifiers());
    QPlainTextEdit::mouseReleaseEvent(&release);
}

void ReportBox::paintEvent(QPaintEvent *event)
{
    if (m_display == Display::Document) {
        QPlainTextEdit::paintEvent(event);
        return;
    }
    // As QPlainTextEdit paints a document without a selection: each block from the first
    // visible one at the content offset, one below the other, in the text colour, the right
    // margin kept clean; the caret, while it blinks on, in its block.
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    const QPointF origin = contentOffset();
    QRect clip = event->rect();
    clip.setRight(std::min(clip.right(), int(origin.x() + viewport()->width() -
                                             document()->documentMargin() + cursorWidth())));
    QPainter painter(viewport());
    painter.setBrushOrigin(origin);
    painter.setClipRect(clip);
    painter.setPen(context.palette.text().color());
    const int first = firstShownLine();
    m_lines.draw(&painter, origin, first, event->region(), clip);
    const bool hasCaret = !isReadOnly() || (textInteractionFlags() & Qt::TextSelectableByKeyboard);
    if (hasCaret && context.cursorPosition >= 0) {
        // Where the document puts it once it catches up: the caret's line and column, each
        // within the lines there are now.
        m_lines.drawCursor(&painter, origin, first, caretLine(), textCursor().positionInBlock(),
                           cursorWidth());
    }
}

void ReportBox::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
        fitFont();
        [[fallthrough]];
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
        syncDocument();
        break;
    default:
        break;
    }
}

void ReportBox::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitFont();
    syncDocument();
}

QMimeData *ReportBox::createMimeDataFromSelection() const
{
    // The whole text is the box's own, as the last write left it, even while the document is a
    // frame behind; a part is the document's.
    m_dragged = true;
    const QTextCursor selection = textCursor();
    auto *data = new QMimeData;
    data->setText(selectsAll(selection) ? m_text : withCrLf(selection.selectedText()));
    return data;
}

#if QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
void ReportBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    QMimeData plain;
    plain.setText(source->text());
    QPlainTextEdit::insertFromMimeData(&plain);
}
#endif

void ReportBox::onUserEdit()
{
    if (m_writingDocument)
        return;
    // The display is what the user edited, so it is the text now, its breaks as CR LF.
    m_text = m_shown = withCrLf(document()->toRawText());
    if (m_display == Display::Lines) {
        m_display = Display::Document;
        viewport()->update();
    }
}

} // namespace velorand
