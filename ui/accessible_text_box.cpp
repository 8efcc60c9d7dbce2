// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/accessible_text_box.h"

#include "ui/report_box.h"
#include "ui/text_offsets.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>

namespace velorand {

namespace {

// The unit of `text` where a reader's `offset` lies, within the text.
int unitAt(const QString &text, int offset)
{
    return std::clamp(unitOf(text, offset), 0, int(text.size()));
}

// The length of the stretch before the first word of a text that begins with no word, else 0.
int stretchBeforeFirstWord(const QString &text)
{
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    if (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
        return 0;
    return int(words.toNextBoundary());
}

} // namespace

AccessibleTextBox::AccessibleTextBox(QWidget *box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{}

void *AccessibleTextBox::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleTextBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = widget()->property("readOnly").toBool();
    state.editable = !state.readOnly;
    state.selectableText = true;
    state.multiLine = !line();
    return state;
}

QString AccessibleTextBox::text(int startOffset, int endOffset) const
{
    const QString text = all();
    const int start = unitAt(text, startOffset);
    return text.mid(start, std::max(unitAt(text, endOffset), start) - start);
}

QString AccessibleTextBox::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                            int *startOffset, int *endOffset) const
{
    return piece(Piece::Before, offset, type, startOffset, endOffset);
}

QString AccessibleTextBox::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                        int *startOffset, int *endOffset) const
{
    return piece(Piece::At, offset, type, startOffset, endOffset);
}

QString AccessibleTextBox::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                           int *startOffset, int *endOffset) const
{
    return piece(Piece::After, offset, type, startOffset, endOffset);
}

QString AccessibleTextBox::piece(Piece which, int offset, QAccessible::TextBoundaryType type,
                                 int *startOffset, int *endOffset) const
{
    const QString text = all();
    const int length = characterCountOf(text);
    offset = offset == -1   ? length
             : offset == -2 ? characterOf(text, anchorAndCaret().second)
                            : std::clamp(offset, 0, length);
    const int unit = unitOf(text, offset);
    const int beforeFirstWord =
        which == Piece::At && type == QAccessible::WordBoundary && unit == 0 && offset < length
            ? stretchBeforeFirstWord(text)
            : 0;
    QString piece;
    *startOffset = *endOffset = -1;
    if (which != Piece::Before && offset == length) {
        // Nothing at or after the end: the empty piece there.
    } else if (which == Piece::Before) {
        piece = QAccessibleTextInterface::textBeforeOffset(unit, type, startOffset, endOffset);
    } else if (which == Piece::After) {
        piece = QAccessibleTextInterface::textAfterOffset(unit, type, startOffset, endOffset);
    } else if (beforeFirstWord > 0) {
        *startOffset = 0;
        *endOffset = beforeFirstWord;
        piece = text.left(beforeFirstWord);
    } else {
        piece = QAccessibleTextInterface::textAtOffset(unit, type, startOffset, endOffset);
    }
    if (*startOffset < 0) {
        *startOffset = *endOffset = which == Piece::Before ? offset : length;
        return {};
    }
    *startOffset = characterOf(text, *startOffset);
    *endOffset = characterOf(text, *endOffset);
    return piece;
}

QString AccessibleTextBox::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void AccessibleTextBox::selection(int, int *startOffset, int *endOffset) const
{
    const auto [anchor, caret] = anchorAndCaret();
    const QString text = all();
    *startOffset = characterOf(text, std::min(anchor, caret));
    *endOffset = characterOf(text, std::max(anchor, caret));
}

int AccessibleTextBox::selectionCount() const
{
    const auto [anchor, caret] = anchorAndCaret();
    return anchor != caret ? 1 : 0;
}

void AccessibleTextBox::setSelection(int, int startOffset, int endOffset)
{
    const QString text = all();
    const int anchor = unitAt(text, startOffset);
    const int caret = unitAt(text, endOffset);
    if (QLineEdit *edit = line()) {
        edit->setSelection(anchor, caret - anchor);
        return;
    }
    QTextCursor cursor = report()->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    report()->setTextCursor(cursor);
}

int AccessibleTextBox::cursorPosition() const
{
    return characterOf(all(), anchorAndCaret().second);
}

QRect AccessibleTextBox::characterRect(int offset) const
{
    const QString text = all();
    const int height = QFontMetrics(widget()->font()).height();
    if (QLineEdit *edit = line()) {
        const int caret = edit->cursorPosition();
        if (!m_measured || m_measured->text != text || m_measured->caret != caret ||
            m_measured->font != edit->font() || m_measured->size != edit->size())
            measure(edit, text, height);
        const QList<qreal> &x = m_measured->x;
        const qsizetype at = std::clamp<qsizetype>(offset, 0, x.size() - 1); // the end: no width
        const qreal to = x[std::min(at + 1, x.size() - 1)];
        return {edit->mapToGlobal(QPoint(qRound(x[at]), m_measured->top)),
                QSize(qRound(to - x[at]), height)};
    }
    ReportBox *box = report();
    QTextCursor cursor(box->document());
    cursor.setPosition(unitAt(text, offset));
    const QRect at = box->cursorRect(cursor);
    cursor.movePosition(QTextCursor::NextCharacter);
    const QRect next = box->cursorRect(cursor);
    // Right to left, the character lies left of where it starts; at a line's end it has no width.
    const bool sameLine = next.top() == at.top();
    const int left = sameLine ? std::min(at.left(), next.left()) : at.left();
    const int width = sameLine ? std::abs(next.left() - at.left()) : 0;
    return {box->viewport()->mapToGlobal(QPoint(left, at.top())), QSize(width, height)};
}

void AccessibleTextBox::measure(QLineEdit *edit, const QString &text, int height) const
{
    if (!m_measured)
        QTimer::singleShot(0, edit, [this] { m_measured.reset(); });
    // Letter by letter as the user sees them: the units of a letter with marks, or of an
    // emoji, start where the letter starts.
    QList<qreal> unitX;
    const QFontMetricsF metrics(edit->font());
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    qreal width = 0;
    for (qsizetype from = 0, to = letters.toNextBoundary(); to > from;
         from = to, to = letters.toNextBoundary()) {
        unitX.insert(unitX.size(), to - from, width);
        width += metrics.horizontalAdvance(text.sliced(from, to - from));
    }
    unitX.append(width);
    // The caret is all the box tells of where its text is drawn: a character is as far from
    // the middle of the caret's rectangle as the text between them is wide.
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const qreal shift = caret.left() + caret.width() / 2 - unitX[edit->cursorPosition()];
    Measured &measured = m_measured.emplace(Measured{text,
                                                     edit->cursorPosition(),
                                                     edit->font(),
                                                     edit->size(),
                                                     caret.center().y() - height / 2,
                                                     {}});
    for (qsizetype unit = 0; unit <= text.size(); ++unit) {
        if (unit == 0 || unit == text.size() || !text[unit].isLowSurrogate() ||
            !text[unit - 1].isHighSurrogate())
            measured.x.append(unitX[unit] + shift);
    }
}

int AccessibleTextBox::offsetAtPoint(const QPoint &point) const
{
    if (QLineEdit *edit = line())
        return characterOf(edit->text(), edit->cursorPositionAt(edit->mapFromGlobal(point)));
    ReportBox *box = report();
    const int at =
        characterOf(box->toPlainText(),
                    box->cursorForPosition(box->viewport()->mapFromGlobal(point)).position());
    // The nearest place between two characters: right to left, the one before it lies there.
    return at > 0 && !characterRect(at).contains(point) && characterRect(at - 1).contains(point)
               ? at - 1
               : at;
}

void AccessibleTextBox::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (widget()->property("readOnly").toBool() || !widget()->isEnabled())
        return;
    setSelection(0, startOffset, endOffset);
    if (QLineEdit *edit = line())
        edit->insert(text);
    else
        report()->insertPlainText(text);
}

QLineEdit *AccessibleTextBox::line() const
{
    return qobject_cast<QLineEdit *>(widget());
}

ReportBox *AccessibleTextBox::report() const
{
    auto *box = qobject_cast<ReportBox *>(widget());
    if (box)
        box->syncDocument();
    return box;
}

QString AccessibleTextBox::all() const
{
    return line() ? line()->text() : report()->toPlainText();
}

std::pair<int, int> AccessibleTextBox::anchorAndCaret() const
{
    if (QLineEdit *edit = line()) {
        const int caret = edit->cursorPosition();
        if (!edit->hasSelectedText())
            return {caret, caret};
        const int start = edit->selectionStart();
        return {start == caret ? edit->selectionEnd() : start, caret};
    }
    const QTextCursor cursor = report()->textCursor();
    return {cursor.anchor(), cursor.position()};
}

} // namespace velorand
