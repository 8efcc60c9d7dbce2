#include "ui/report_box_accessible.h"

#include "ui/report_box.h"
#include "ui/text_pieces.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace velorand {

ReportBoxAccessible::ReportBoxAccessible(ReportBox *box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{}

ReportBox *ReportBoxAccessible::current() const
{
    auto *box = static_cast<ReportBox *>(widget());
    box->syncDocument();
    return box;
}

QString ReportBoxAccessible::shownText() const
{
    return current()->toPlainText();
}

QAccessible::State ReportBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const bool readOnly = static_cast<ReportBox *>(widget())->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    state.readOnly = readOnly;
    state.editable = !readOnly;
    return state;
}

QString ReportBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return shownText();
    return QAccessibleWidget::text(t);
}

void *ReportBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void ReportBoxAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const QTextCursor cursor = current()->textCursor();
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    } else {
        *startOffset = *endOffset = 0;
    }
}

int ReportBoxAccessible::selectionCount() const
{
    return current()->textCursor().hasSelection() ? 1 : 0;
}

void ReportBoxAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void ReportBoxAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    ReportBox *box = current();
    QTextCursor cursor = box->textCursor();
    cursor.clearSelection();
    box->setTextCursor(cursor);
}

void ReportBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    ReportBox *box = current();
    const int end = characterCount();
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(std::clamp(startOffset, 0, end));
    cursor.setPosition(std::clamp(endOffset, 0, end), QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

int ReportBoxAccessible::cursorPosition() const
{
    return current()->textCursor().position();
}

void ReportBoxAccessible::setCursorPosition(int position)
{
    setSelection(0, position, position);
}

QString ReportBoxAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = shownText();
    startOffset = std::clamp(startOffset, 0, int(shown.size()));
    endOffset = std::clamp(endOffset, startOffset, int(shown.size()));
    return shown.mid(startOffset, endOffset - startOffset);
}

QString ReportBoxAccessible::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int *startOffset, int *endOffset) const
{
    return textPieceOf(shownText(), offset, boundaryType, TextSide::Before, startOffset, endOffset);
}

QString ReportBoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    return textPieceOf(shownText(), offset, boundaryType, TextSide::After, startOffset, endOffset);
}

QString ReportBoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const
{
    return textPieceOf(shownText(), offset, boundaryType, TextSide::At, startOffset, endOffset);
}

int ReportBoxAccessible::characterCount() const
{
    return current()->document()->characterCount() - 1;
}

QRect ReportBoxAccessible::characterRect(int offset) const
{
    ReportBox *box = current();
    QTextCursor cursor(box->document());
    cursor.setPosition(std::clamp(offset, 0, characterCount()));
    QRect rect = box->cursorRect(cursor);
    const QString shown = box->toPlainText();
    const QChar c = offset >= 0 && offset < shown.size() ? shown[offset] : QChar(u' ');
    rect.setWidth(QFontMetrics(box->font()).horizontalAdvance(c));
    rect.moveTo(box->viewport()->mapToGlobal(rect.topLeft()));
    return rect;
}

int ReportBoxAccessible::offsetAtPoint(const QPoint &point) const
{
    ReportBox *box = current();
    return box->cursorForPosition(box->viewport()->mapFromGlobal(point)).position();
}

void ReportBoxAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    setSelection(0, startIndex, endIndex);
    current()->ensureCursorVisible();
}

QString ReportBoxAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // Plain text: one run without attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void ReportBoxAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void ReportBoxAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void ReportBoxAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // An edit like the user's own: the box takes the result as its text.
    ReportBox *box = current();
    const int end = characterCount();
    QTextCursor cursor(box->document());
    cursor.setPosition(std::clamp(startOffset, 0, end));
    cursor.setPosition(std::clamp(endOffset, 0, end), QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

} // namespace velorand
