#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace velorand {

// The statistics box: an editable multi-line box without scroll bars whose text is kept as a
// classic multi-line box keeps it, every line break CR LF. QPlainTextEdit itself holds lines;
// this box stores the text it is given and returns that, byte for byte, while its display shows
// it as lines.
//
// A run writes the box twice a tick, a thousand times a second, while the screen shows sixty
// frames. So a write only stores the text and asks for a frame; the window calls
// refreshDisplay() just before it paints, which rewrites the lines that changed since the last
// frame. What the user types becomes the box's text at once, with its breaks as CR LF, until
// the next write replaces it.
class ReportBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ReportBox(QWidget *parent = nullptr);

    // The last text written or typed, unchanged.
    const QString &text() const { return m_text; }

    // Stores `text` as the box's text; the display shows it from the next frame on.
    void setText(const QString &text);

    // Whether the display still shows an older text than text().
    bool isDisplayBehind() const { return m_displayBehind; }

public slots:
    // Shows the stored text now, if the display is behind it.
    void refreshDisplay();

private:
    void onUserEdit();
    void showLines();

    QString m_text;
    bool m_displayBehind = false;
    bool m_refreshing = false;
};

} // namespace velorand
