#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

namespace velorand {

// The statistics box: an editable multi-line box without scroll bars whose text is kept exactly
// as written. QPlainTextEdit itself turns CR LF into LF; this box stores the text it is given
// and returns that, byte for byte, while its display shows it as lines.
//
// The display is refreshed at most once per frame: a run writes the box twice a tick, a
// thousand times a second, and only the last text before a frame can be seen. What the user
// types becomes the box's text at once, until the next write replaces it.
class ReportBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ReportBox(QWidget *parent = nullptr);

    // The last text written or typed, unchanged.
    const QString &text() const { return m_text; }

    // Stores `text` as the box's text and schedules the display to show it.
    void setText(const QString &text);

    // Shows the stored text now, if the display is behind it.
    void refreshDisplay();

    // Interval between display refreshes, in milliseconds (one frame at 60 Hz).
    static constexpr int kFrameMs = 16;

private:
    void onUserEdit();

    QString m_text;
    QTimer m_refresh;
    bool m_displayBehind = false;
    bool m_refreshing = false;
};

} // namespace velorand
