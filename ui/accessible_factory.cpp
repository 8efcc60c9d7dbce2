#include "ui/accessible_factory.h"

#include "ui/accessible_updates.h"
#include "ui/report_box.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <algorithm>

namespace velorand {

namespace {

// A one-line box or the report box, as a reader reads and edits it. Qt 6.4's own interface for
// a one-line box (QAccessibleLineEdit) has two faults worked around here: its pieces of text by
// offset never return at the end of the text, and its runs of attributes are empty. The report
// box's display lags its text by up to a frame, so every answer about it first brings the box's
// document up to its text; otherwise it answers as the one-line boxes do.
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
        state.multiLine = report() != nullptr;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? all() : QAccessibleWidget::text(t);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QString text = all();
        startOffset = std::clamp(startOffset, 0, int(text.size()));
        endOffset = std::clamp(endOffset, startOffset, int(text.size()));
        return text.mid(startOffset, endOffset - startOffset);
    }

    int characterCount() const override { return int(all().size()); }

    // Qt's own pieces (QAccessibleTextInterface's, which QAccessibleLineEdit answers with) walk
    // their boundary finder off the text and never return at and after its end, for a word or a
    // sentence, and for the word at the start of a text that begins with no word. Those get the
    // empty piece at the end, or the stretch up to the first word, here; the rest are Qt's. Qt
    // gives an empty piece the offsets -1, where a reader expects the offset itself.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override
    {
        offset = std::clamp(offset, 0, characterCount());
        return orEmptyAt(offset, startOffset, endOffset,
                         QAccessibleTextInterface::textBeforeOffset(offset, boundaryType,
                                                                    startOffset, endOffset));
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        const QString text = all();
        if (offset <= 0 && boundaryType == QAccessible::WordBoundary && !text.isEmpty()) {
            QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
            if (!(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
                *startOffset = 0;
                *endOffset = int(words.toNextBoundary());
                return text.left(*endOffset);
            }
        }
        if (atEnd(&offset, startOffset, endOffset))
            return {};
        return orEmptyAt(
            int(text.size()), startOffset, endOffset,
            QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset));
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override
    {
        if (atEnd(&offset, startOffset, endOffset))
            return {};
        return orEmptyAt(characterCount(), startOffset, endOffset,
                         QAccessibleTextInterface::textAfterOffset(offset, boundaryType,
                                                                   startOffset, endOffset));
    }

    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // Plain text in one format: one run over the whole text, whatever the offset.
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        const auto [anchor, caret] = anchorAndCaret();
        const bool selected = selectionIndex == 0 && anchor != caret;
        *startOffset = selected ? std::min(anchor, caret) : 0;
        *endOffset = selected ? std::max(anchor, caret) : 0;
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
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            setCursorPosition(cursorPosition());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        const int length = characterCount();
        const int anchor = std::clamp(startOffset, 0, length);
        const int caret = std::clamp(endOffset, 0, length);
        if (QLineEdit *edit = line()) {
            edit->setSelection(anchor, caret - anchor);
            return;
        }
        QTextCursor cursor = report()->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(caret, QTextCursor::KeepAnchor);
        report()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return anchorAndCaret().second; }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        setSelection(0, startIndex, endIndex);
    }

    QRect characterRect(int offset) const override
    {
        const QString text = all();
        offset = std::clamp(offset, 0, int(text.size()));
        if (QLineEdit *edit = line()) {
            // The caret's rectangle is centred on the caret; the offset is the text between
            // them away from it.
            const QFontMetrics metrics(edit->font());
            const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const int x = caret.center().x() + metrics.horizontalAdvance(text.left(offset)) -
                          metrics.horizontalAdvance(text.left(edit->cursorPosition()));
            return {edit->mapToGlobal(QPoint(x, caret.top())),
                    QSize(metrics.horizontalAdvance(text.mid(offset, 1)), caret.height())};
        }
        ReportBox *box = report();
        QTextCursor cursor(box->document());
        cursor.setPosition(offset);
        const QRect caret = box->cursorRect(cursor);
        return {box->viewport()->mapToGlobal(caret.topLeft()),
                QSize(QFontMetrics(box->font()).horizontalAdvance(text.mid(offset, 1)),
                      caret.height())};
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        if (QLineEdit *edit = line())
            return edit->cursorPositionAt(edit->mapFromGlobal(point));
        ReportBox *box = report();
        return box->cursorForPosition(box->viewport()->mapFromGlobal(point)).position();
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
    // The report box with its document brought up to its text; null for a one-line box.
    ReportBox *report() const
    {
        auto *box = qobject_cast<ReportBox *>(widget());
        if (box)
            box->syncDocument();
        return box;
    }
    QString all() const { return line() ? line()->text() : report()->toPlainText(); }
    bool isReadOnly() const { return line() ? line()->isReadOnly() : report()->isReadOnly(); }
    std::pair<int, int> anchorAndCaret() const
    {
        if (QLineEdit *edit = line()) {
            const int caret = edit->cursorPosition();
            if (!edit->hasSelectedText())
                return {caret, caret};
            return {edit->selectionStart() == caret ? edit->selectionEnd() : edit->selectionStart(),
                    caret};
        }
        const QTextCursor cursor = report()->textCursor();
        return {cursor.anchor(), cursor.position()};
    }
    // Clamps `offset` to the text; at the end of it, gives the empty piece there.
    bool atEnd(int *offset, int *startOffset, int *endOffset) const
    {
        const int length = characterCount();
        *offset = std::clamp(*offset, 0, length);
        if (*offset < length)
            return false;
        *startOffset = *endOffset = length;
        return true;
    }
    static QString orEmptyAt(int offset, int *startOffset, int *endOffset, const QString &piece)
    {
        if (*startOffset < 0)
            *startOffset = *endOffset = offset;
        return piece;
    }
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
        (QAccessible::installFactory(&accessibleInterfaceFor), true);
    AccessibleUpdates::instance();
}

} // namespace velorand
