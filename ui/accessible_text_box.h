// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "ui/text_offsets.h"

#include <QAccessibleWidget>
#include <QFont>
#include <optional>

class QLineEdit;

namespace velorand {

class ReportBox;

// A one-line box or the report box, as a screen reader reads and edits it. Qt 6.4 exports
// neither QAccessibleLineEdit nor QAccessiblePlainTextEdit, so a fix cannot subclass them: this
// stands in for both, and mends what stock Qt gets wrong (each a canary in accessibility_test),
// with the Qt versions that have it (6.4.2, 6.8.2 and 6.11.2 probed):
//  - the word or sentence at a one-line box's end (so at -1, and at -2 with the caret there),
//    and the word at the start of a text that begins with no word, never return up to Qt 6.10;
//    Qt 6.11 answers that there is none, with the offsets -1 (stockOneLineBoxFailsAtItsEnds);
//    the pieces before and after always return;
//  - an empty run of attributes, and an empty piece at the offsets -1 (stockInterfacesMisread):
//    Qt 6.4 to 6.11;
//  - the report read through its document: a line without its break, and the line before an
//    offset the line at it, Qt 6.4 to 6.11; the line after it the line at it, Qt 6.4 to 6.10
//    (stockReportBoxMisreadsLines). Every line is read from the report's text, whose document
//    can lag it a whole run, so every answer brings the document up to the text first;
//  - a reader editing a disabled box, the greyed last number (stockInterfacesMisread): Qt 6.4
//    to 6.11.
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
    // Plain text: one run over the whole text.
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    void scrollToSubstring(int startIndex, int) override { setCursorPosition(startIndex); }

    // A reader asks a range's extents one offset at a time: a one-line box's are looked up in
    // where each character lies (Measured).
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;

    // As the user would: the range selected and typed over, so the box's own rules apply.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    enum class Piece { Before, At, After };
    QLineEdit *line() const;
    ReportBox *report() const; // its document brought up to its text; null for a one-line box
    QString all() const;
    std::pair<int, int> anchorAndCaret() const; // in units of all()
    QString piece(Piece which, int offset, QAccessible::TextBoundaryType type, int *startOffset,
                  int *endOffset) const;

    // Where each character of a one-line box starts, and where its text ends (x in the box's
    // coordinates, and the top of every character's rectangle), as measured for its text,
    // caret, font and size; kept until the event loop runs.
    struct Measured {
        QString text;
        int caret = 0;
        QFont font;
        QSize size;
        int top = 0;
        QList<qreal> x;
    };
    void measure(QLineEdit *edit, const QString &text, int height) const;
    mutable std::optional<Measured> m_measured;
};

} // namespace velorand
