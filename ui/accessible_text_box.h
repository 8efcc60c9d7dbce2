// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "ui/text_offsets.h"

#include <QAccessibleWidget>
#include <QFont>
#include <QLineEdit>
#include <optional>
#include <vector>

namespace velorand {

class ReportBox;

// A one-line box or the report box, as a screen reader reads and edits it. Qt 6.4 exports
// neither QAccessibleLineEdit nor QAccessiblePlainTextEdit, so a fix cannot subclass them: this
// stands in for both. It mends what stock Qt gets wrong, each kept as a canary in
// accessibility_test that fails once Qt answers rightly:
//
//  - A one-line box's textAtOffset for a word or a sentence at the length of its text (so at
//    -1, and at -2 with the caret at the end), and for the word at the start of a text that
//    begins with no word, never returns (stockOneLineBoxNeverAnswers). Before and after never
//    hang, and past the end Qt answers at once.
//  - A one-line box's run of attributes is empty, and an empty piece gets the offsets -1
//    (stockInterfacesMisread, rows "an empty run of attributes" and "an empty piece at -1").
//  - The report box read through its document (stockReportBoxMisreadsLines): a line comes
//    without the break that ends it, and the line before or after an offset is the line at it.
//    The document can also lag the box's text a whole run (report_box.h), so every answer about
//    the report first brings the document up to its text.
//  - A reader can edit a box that is disabled, the greyed last number say
//    (stockInterfacesMisread, row "a disabled box edited"); here an edit goes through only where
//    the user can type.
//
// Offsets are characters, as a reader counts them (text_offsets.h); -1 is the end and -2 the
// caret, as Qt's one-line box reads them.
class AccessibleTextBox : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit AccessibleTextBox(QWidget *box);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? all() : QAccessibleWidget::text(t);
    }

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override { return characterCountOf(all()); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override;
    // Plain text in one format: one run over the whole text, whatever the offset.
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    void scrollToSubstring(int startIndex, int) override { setCursorPosition(startIndex); }

    // A reader asks a range's extents one offset at a time, so each is a look-up in the line's
    // geometry, measured once for the text, caret, font and size until the event loop runs.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;

    // As the user would: the range selected and typed over, so the box's own rules apply.
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    // Where each character of a one-line box's text starts, from the start of its text, one past
    // the last where the text ends, and the caret's character and rectangle.
    struct LineGeometry {
        QString text;
        int caretUnit = 0;
        int cursor = 0;
        QFont font;
        QSize size;
        QRect caret;
        std::vector<qreal> x;
    };
    const LineGeometry &geometryOf(QLineEdit *edit) const;
    QLineEdit *line() const { return qobject_cast<QLineEdit *>(widget()); }
    // The report box, its document brought up to its text; null for a one-line box.
    ReportBox *report() const;
    QString all() const;
    bool isReadOnly() const;
    std::pair<int, int> anchorAndCaret() const;
    // A reader's offset in the text: -1 its end, -2 the caret, the rest clamped to the text.
    int offsetIn(const QString &text, int offset) const;
    // Qt's answer at the offset, or, for a piece `fromOffset` on (at or after it), the empty
    // piece at the end when the offset is there.
    template <typename Ask>
    QString piece(int offset, bool fromOffset, int *startOffset, int *endOffset, Ask ask) const;

    mutable std::optional<LineGeometry> m_geometry;
};

} // namespace velorand
