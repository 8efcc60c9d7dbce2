#pragma once

#include "ui/report_lines.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>

namespace velorand {

// The statistics box: an editable multi-line box without scroll bars whose text is kept as a
// classic multi-line box keeps it, every line break CR LF. QPlainTextEdit itself holds lines;
// this box stores the text it is given and returns that, byte for byte, while its display shows
// it as lines.
//
// A run writes the box twice a tick, a thousand times a second, while the screen shows sixty
// frames, and rewriting a line of a QTextDocument costs several layouts of it. So a write only
// stores the text, and the display follows once a frame (showFrame, which the window calls
// before it paints): while the text keeps changing, the box draws its lines itself, laying out
// and repainting only the lines that changed, exactly where its document would draw them; once
// a frame passes without a write, the document catches up and draws again (with a screen
// reader listening, also every kAccessibleCatchUpMs, so that it hears of the changes). Whatever
// reads or acts on the document brings it up to the text first: the box's accessible interface
// before it answers, the keyboard, the mouse and the focus before the box handles them. What the
// user types becomes the box's text at once, with its breaks as CR LF, until the next write
// replaces it.
class ReportBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ReportBox(QWidget *parent = nullptr);

    // The last text written or typed, unchanged.
    const QString &text() const { return m_text; }

    // Stores `text` as the box's text; the display shows it at the next frame.
    void setText(const QString &text);

    // True while the box draws its lines itself, its document behind the text.
    bool isDrawingLines() const { return m_drawingLines; }

    // While a screen reader listens, the longest the document stays behind during a run.
    static constexpr int kAccessibleCatchUpMs = 100;
    // How the box learns whether a screen reader listens; QAccessible::isActive() unless set.
    void setScreenReaderQuery(bool (*listening)()) { m_screenReaderListens = listening; }

public slots:
    // Brings the document, and so the display, up to the text now.
    void refreshDisplay();
    // The display follows the text, before a frame's paint; asks for the next frame while the
    // document is behind.
    void showFrame();

signals:
    // The box needs a frame: its text has changed since the last one, or its document is behind.
    void frameNeeded();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onUserEdit();
    void showLines();
    void needFrame();
    bool canDrawLines() const;
    void stopDrawingLines();

    QString m_text;
    ReportLines m_lines;
    bool m_documentBehind = false;
    bool m_writtenSinceFrame = false;
    bool m_frameNeeded = false;
    bool m_drawingLines = false;
    bool m_refreshing = false;
    QElapsedTimer m_sinceCatchUp;
    bool (*m_screenReaderListens)() = &QAccessible::isActive;
};

} // namespace velorand
