#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

namespace velorand {

// The statistics box: an editable multi-line box without scroll bars whose text is kept exactly
// as written. QPlainTextEdit itself turns CR LF into LF; this box stores the text it is given
// and returns that, byte for byte, while its display shows it as lines.
//
// The display lags the text by at most kRefreshMs: a run writes the box twice a tick, a thousand
// times a second, far faster than anyone can read it, and redrawing 51 lines costs about a
// millisecond, a whole tick. Each refresh rewrites only the lines that changed. What the user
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

    // Longest time the display lags behind the text, in milliseconds.
    static constexpr int kRefreshMs = 100;

private:
    void onUserEdit();
    void showLines();

    QString m_text;
    QTimer m_refresh;
    bool m_displayBehind = false;
    bool m_refreshing = false;
};

} // namespace velorand
