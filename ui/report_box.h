// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "ui/report_lines.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

namespace velorand {

// The statistics box: an editable multi-line box without scroll bars whose text is kept as a
// classic multi-line box keeps it, every line break CR LF. QPlainTextEdit itself holds lines;
// this box stores the text it is given and returns that, byte for byte, while its display shows
// it as lines.
//
// A run writes the box twice a tick, a thousand times a second, while the screen shows sixty
// frames, and rewriting a line of a QTextDocument costs several layouts of it. So a write only
// stores the text, and the display follows at the next frame (showFrame, which the window calls
// before it paints). The display is in one of two states:
//
//  - Document: the document holds the shown text and draws it, as any QPlainTextEdit does.
//  - Lines: the text changed at the last frame; the box draws its lines itself, each laid out
//    as the document lays out a block and placed where the document would draw it, caret
//    included, and repaints only the lines that changed. The document is behind.
//
// A frame with a new text shows it as Lines; the first frame without one brings the document up
// to the text (syncDocument) and goes back to Document. So does whatever reads or acts on the
// document: the keyboard, the mouse, the focus, a change of font or size, a selection, and a
// screen reader (the box's accessible interface syncs before it answers). What the user types
// becomes the box's text at once, with its breaks as CR LF, until the next write replaces it.
//
// A selection of the whole text stays the whole text through the writes, and a copy of it is
// the text as it stands at the copy; a copy of a part is what the document shows of it.
// A copy offers plain text alone, with the box's CR LF breaks.
class ReportBox : public QPlainTextEdit {
    Q_OBJECT

public:
    enum class Display { Document, Lines };

    explicit ReportBox(QWidget *parent = nullptr);

    // The last text written or typed, unchanged.
    const QString &text() const { return m_text; }

    // Stores `text` as the box's text; the display shows it at the next frame. A screen reader
    // hears of it as a bare text change (accessible_updates.h).
    void setText(const QString &text);

    Display display() const { return m_display; }

    // The box has no scroll bars, so it shows `lines` lines whole: it takes the platform's
    // font for the box at the largest point size, not above the platform's own, at which that
    // many lines fit its viewport, and works it out again when the application's font, the
    // style, the screen or the box's size changes.
    void setLinesToShow(int lines);

public slots:
    // Brings the document up to the text now, and the display with it.
    void syncDocument();
    // The display follows the text, before a frame's paint.
    void showFrame();

signals:
    // The display is behind the text, or the document is behind the display: the box needs a
    // frame.
    void frameNeeded();

protected:
    bool event(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
#if QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
    // Built for Qt 6.4.0 to 6.4.2, whose own insertion reads the first of the data's formats
    // and crashes when there are none (the clipboard or the selection with no owner on X11);
    // Qt 6.4.3 ignores such data. Pastes and drops plain text alone, as Qt's box does; data
    // holding no text, or none at all, is ignored.
    void insertFromMimeData(const QMimeData *source) override;
#endif
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    // A drag of the selection takes the button's release for its drop, and Qt 6.4's box goes on
    // as if the button were held: it scrolls, and a tenth of a second later drags again with
    // no button down, which takes the next click anywhere for its drop. The box ends the press
    // itself once a drag is over.
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitFont();
    void watchWindow();
    void showLines();
    void writeDocument();
    void onUserEdit();
    int firstShownLine() const;
    // The line the drawn caret is on: the document's, within the drawn lines. A user's typing
    // can give the document more lines than the write the box draws next.
    int caretLine() const;

    QString m_text;  // the box's text
    QString m_shown; // the text the display shows
    Display m_display = Display::Document;
    bool m_writingDocument = false;
    int m_linesToShow = 0;
    QPointer<QWidget> m_window;     // the window whose events the box watches
    mutable bool m_dragged = false; // the selection was taken for a drag
    ReportLines m_lines;
};

} // namespace velorand
