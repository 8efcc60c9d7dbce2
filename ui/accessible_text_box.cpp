// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/accessible_text_box.h"

#include "ui/report_box.h"
#include "ui/text_offsets.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

namespace velorand {

namespace {

// The unit of `text` where a reader's `offset` lies, within the text.
int unitAt(const QString &text, int offset)
{
    return std::clamp(unitOf(text, offset), 0, int(text.size()));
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
    state.readOnly = isReadOnly();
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
    return piece(offset, false, startOffset, endOffset, [&](int at) {
        return QAccessibleTextInterface::textBeforeOffset(at, type, startOffset, endOffset);
    });
}

QString AccessibleTextBox::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                        int *startOffset, int *endOffset) const
{
    const QString text = all();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    if (type == QAccessible::WordBoundary && offsetIn(text, offset) == 0 && !text.isEmpty() &&
        !(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
        // The stretch before the first word.
        const int end = int(words.toNextBoundary());
        *startOffset = 0;
        *endOffset = characterOf(text, end);
        return text.left(end);
    }
    return piece(offset, true, startOffset, endOffset, [&](int at) {
        return QAccessibleTextInterface::textAtOffset(at, type, startOffset, endOffset);
    });
}

QString AccessibleTextBox::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                           int *startOffset, int *endOffset) const
{
    return piece(offset, true, startOffset, endOffset, [&](int at) {
        return QAccessibleTextInterface::textAfterOffset(at, type, startOffset, endOffset);
    });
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
    const QFontMetrics metrics(widget()->font());
    if (QLineEdit *edit = line()) {
        const LineGeometry &at = geometryOf(edit);
        offset = std::clamp(offset, 0, int(at.x.size()) - 1);
        const std::size_t next = std::min(std::size_t(offset) + 1, at.x.size() - 1);
        const qreal from = at.x[std::size_t(offset)];
        const qreal to = at.x[next];
        // The caret's rectangle is centred on the caret; the offset is as far from it as
        // the text between them is wide.
        const qreal x =
            at.caret.left() + at.caret.width() / 2 + from - at.x[std::size_t(at.cursor)];
        const QSize size(qRound(to - from), metrics.height());
        return {edit->mapToGlobal(QPoint(qRound(x), at.caret.center().y() - size.height() / 2)),
                size};
    }
    ReportBox *box = report();
    QTextCursor cursor(box->document());
    cursor.setPosition(unitAt(box->toPlainText(), offset));
    const QRect at = box->cursorRect(cursor);
    cursor.movePosition(QTextCursor::NextCharacter);
    const QRect next = box->cursorRect(cursor);
    const int width = next.top() == at.top() ? next.left() - at.left() : 0;
    return {box->viewport()->mapToGlobal(at.topLeft()), QSize(width, metrics.height())};
}

int AccessibleTextBox::offsetAtPoint(const QPoint &point) const
{
    if (QLineEdit *edit = line())
        return characterOf(edit->text(), edit->cursorPositionAt(edit->mapFromGlobal(point)));
    ReportBox *box = report();
    return characterOf(box->toPlainText(),
                       box->cursorForPosition(box->viewport()->mapFromGlobal(point)).position());
}

void AccessibleTextBox::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (isReadOnly() || !widget()->isEnabled())
        return;
    setSelection(0, startOffset, endOffset);
    if (QLineEdit *edit = line())
        edit->insert(text);
    else
        report()->insertPlainText(text);
}

const AccessibleTextBox::LineGeometry &AccessibleTextBox::geometryOf(QLineEdit *edit) const
{
    const QString text = edit->text();
    if (m_geometry && m_geometry->text == text && m_geometry->caretUnit == edit->cursorPosition() &&
        m_geometry->font == edit->font() && m_geometry->size == edit->size())
        return *m_geometry;
    if (!m_geometry)
        QTimer::singleShot(0, edit, [this] { m_geometry.reset(); });
    LineGeometry &at =
        m_geometry.emplace(LineGeometry{text,
                                        edit->cursorPosition(),
                                        edit->cursorPosition(),
                                        edit->font(),
                                        edit->size(),
                                        edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(),
                                        {}});
    // Letter by letter as the user sees them: the characters of a letter with marks, or of
    // an emoji sequence, start where the letter starts.
    const QFontMetricsF metrics(at.font);
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    qreal x = 0;
    for (qsizetype from = 0, to = letters.toNextBoundary(); to > from;
         from = to, to = letters.toNextBoundary()) {
        at.x.insert(at.x.end(), characterCountOf(text.sliced(from, to - from)), x);
        x += metrics.horizontalAdvance(text.sliced(from, to - from));
    }
    at.x.push_back(x);
    at.cursor = characterOf(text, at.cursor);
    return at;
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

bool AccessibleTextBox::isReadOnly() const
{
    return line() ? line()->isReadOnly() : static_cast<ReportBox *>(widget())->isReadOnly();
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

int AccessibleTextBox::offsetIn(const QString &text, int offset) const
{
    const int length = characterCountOf(text);
    if (offset == -1)
        return length;
    if (offset == -2)
        return characterOf(text, anchorAndCaret().second);
    return std::clamp(offset, 0, length);
}

template <typename Ask>
QString AccessibleTextBox::piece(int offset, bool fromOffset, int *startOffset, int *endOffset,
                                 Ask ask) const
{
    const QString text = all();
    const int length = characterCountOf(text);
    offset = offsetIn(text, offset);
    if (fromOffset && offset == length) {
        *startOffset = *endOffset = length;
        return {};
    }
    // Qt gives an empty piece the offsets -1; a reader gets the offset.
    const QString piece = ask(unitOf(text, offset));
    if (*startOffset < 0) {
        *startOffset = *endOffset = fromOffset ? length : offset;
    } else {
        *startOffset = characterOf(text, *startOffset);
        *endOffset = characterOf(text, *endOffset);
    }
    return piece;
}

} // namespace velorand
