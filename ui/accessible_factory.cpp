// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/accessible_factory.h"

#include "ui/accessible_bus_guard.h"
#include "ui/accessible_updates.h"
#include "ui/report_box.h"
#include "ui/text_offsets.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <vector>

namespace velorand {

namespace {

// A one-line box or the report box, as a reader reads and edits it. It stands in for Qt 6.4's
// own interface of a one-line box (QAccessibleLineEdit), whose pieces of text by offset can
// loop forever and whose runs of attributes are empty, and for that of the report box, which
// would read the box's document, a frame behind its text: every answer about the report box
// first brings its document up to its text. Its offsets are characters, as a reader counts
// them (text_offsets.h); Qt's own count UTF-16 units.
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit TextBoxAccessible(QWidget *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = isReadOnly();
        state.editable = !state.readOnly;
        state.selectableText = true;
        state.multiLine = !line();
        return state;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? all() : QAccessibleWidget::text(t);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QString text = all();
        const int start = unitAt(text, startOffset);
        return text.mid(start, std::max(unitAt(text, endOffset), start) - start);
    }
    int characterCount() const override { return characterCountOf(all()); }

    // Qt's own pieces (QAccessibleTextInterface's, which QAccessibleLineEdit answers with) walk
    // their boundary finder off the text and never return: for a word or a sentence at or after
    // the end of the text, and for the word at the start of a text that begins with no word.
    // Those are answered here (the empty piece at the end, the stretch before the first word),
    // the rest by Qt. Qt gives an empty piece the offsets -1; a reader gets the offset.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override
    {
        return piece(offset, false, startOffset, endOffset, [&](int at) {
            return QAccessibleTextInterface::textBeforeOffset(at, type, startOffset, endOffset);
        });
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        const QString text = all();
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
        if (type == QAccessible::WordBoundary && offset <= 0 && !text.isEmpty() &&
            !(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
            const int end = int(words.toNextBoundary());
            *startOffset = 0;
            *endOffset = characterOf(text, end);
            return text.left(end);
        }
        return piece(offset, true, startOffset, endOffset, [&](int at) {
            return QAccessibleTextInterface::textAtOffset(at, type, startOffset, endOffset);
        });
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override
    {
        return piece(offset, true, startOffset, endOffset, [&](int at) {
            return QAccessibleTextInterface::textAfterOffset(at, type, startOffset, endOffset);
        });
    }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        // Plain text in one format: one run over the whole text, whatever the offset.
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void selection(int, int *startOffset, int *endOffset) const override
    {
        const auto [anchor, caret] = anchorAndCaret();
        const QString text = all();
        *startOffset = characterOf(text, std::min(anchor, caret));
        *endOffset = characterOf(text, std::max(anchor, caret));
    }
    int selectionCount() const override
    {
        const auto [anchor, caret] = anchorAndCaret();
        return anchor != caret ? 1 : 0;
    }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int, int startOffset, int endOffset) override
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
    int cursorPosition() const override { return characterOf(all(), anchorAndCaret().second); }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    void scrollToSubstring(int startIndex, int) override { setCursorPosition(startIndex); }

    // A reader asks for a range's extents one offset at a time, so each answer is a look-up in
    // the line's geometry, measured once.
    QRect characterRect(int offset) const override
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
    int offsetAtPoint(const QPoint &point) const override
    {
        if (QLineEdit *edit = line())
            return characterOf(edit->text(), edit->cursorPositionAt(edit->mapFromGlobal(point)));
        ReportBox *box = report();
        return characterOf(
            box->toPlainText(),
            box->cursorForPosition(box->viewport()->mapFromGlobal(point)).position());
    }

    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        // As the user would: select the range and type over it, so the box's own rules apply.
        if (isReadOnly() || !widget()->isEnabled())
            return;
        setSelection(0, startOffset, endOffset);
        if (QLineEdit *edit = line())
            edit->insert(text);
        else
            report()->insertPlainText(text);
    }

private:
    QLineEdit *line() const { return qobject_cast<QLineEdit *>(widget()); }
    // Where each character of a one-line box's text starts, from the start of its text, one past
    // the last where the text ends, the caret's character and rectangle, for the text, caret,
    // font and size they were measured for. Kept until the event loop runs again: the box
    // scrolls its text as it paints.
    struct LineGeometry {
        QString text;
        int caretUnit = 0;
        int cursor = 0;
        QFont font;
        QSize size;
        QRect caret;
        std::vector<qreal> x;
    };
    const LineGeometry &geometryOf(QLineEdit *edit) const
    {
        const QString text = edit->text();
        if (m_geometry && m_geometry->text == text &&
            m_geometry->caretUnit == edit->cursorPosition() && m_geometry->font == edit->font() &&
            m_geometry->size == edit->size())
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
            at.x.insert(at.x.end(), characterOf(text, int(to)) - characterOf(text, int(from)), x);
            x += metrics.horizontalAdvance(text.sliced(from, to - from));
        }
        at.x.push_back(x);
        at.cursor = characterOf(text, at.cursor);
        return at;
    }
    // The report box, its document brought up to its text; null for a one-line box.
    ReportBox *report() const
    {
        auto *box = qobject_cast<ReportBox *>(widget());
        if (box)
            box->syncDocument();
        return box;
    }
    QString all() const { return line() ? line()->text() : report()->toPlainText(); }
    // The unit of `text` where a reader's `offset` lies, within the text.
    static int unitAt(const QString &text, int offset)
    {
        return std::clamp(unitOf(text, offset), 0, int(text.size()));
    }
    bool isReadOnly() const
    {
        return line() ? line()->isReadOnly() : static_cast<ReportBox *>(widget())->isReadOnly();
    }
    std::pair<int, int> anchorAndCaret() const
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
    // Qt's answer from the offset clamped to the text, or, for a piece `fromOffset` on (at or
    // after it), the empty piece at the end when the offset is there.
    template <typename Ask>
    QString piece(int offset, bool fromOffset, int *startOffset, int *endOffset, Ask ask) const
    {
        const QString text = all();
        const int length = characterCountOf(text);
        offset = std::clamp(offset, 0, length);
        if (fromOffset && offset == length) {
            *startOffset = *endOffset = length;
            return {};
        }
        const QString piece = ask(unitOf(text, offset));
        if (*startOffset < 0) {
            *startOffset = *endOffset = fromOffset ? length : offset;
        } else {
            *startOffset = characterOf(text, *startOffset);
            *endOffset = characterOf(text, *endOffset);
        }
        return piece;
    }

    mutable std::optional<LineGeometry> m_geometry;
};

} // namespace

QAccessibleInterface *accessibleInterfaceFor(const QString &className, QObject *object)
{
    if (className == QLatin1String(ReportBox::staticMetaObject.className()) ||
        className == QLatin1String(QLineEdit::staticMetaObject.className()))
        return new TextBoxAccessible(static_cast<QWidget *>(object));
    // Qt reads a top-level plain widget as a client area.
    if (className == QLatin1String(QWidget::staticMetaObject.className()) &&
        static_cast<QWidget *>(object)->isWindow())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

void installAccessibility()
{
    [[maybe_unused]] static const bool installed =
        (QAccessible::installFactory(&accessibleInterfaceFor), AccessibleBusGuard::install(), true);
    AccessibleUpdates::instance();
}

} // namespace velorand
