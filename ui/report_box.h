#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

namespace velorand {

// The statistics box: an editable multi-line box without scroll bars whose text is kept as a
// classic multi-line box keeps it, every line break CR LF. QPlainTextEdit itself holds lines;
// this box stores the text it is given and returns that, byte for byte, while its display shows
// it as lines.
//
// A run writes the box twice a tick, a thousand times a second, far faster than anyone can
// read it, and re-laying out its changed lines costs about a millisecond, a whole tick. So a
// write only stores the text, and the display catches up at most kRefreshMs later, rewriting
// only the lines that changed. A screen reader never sees the lag: the box's accessible
// interface brings the display up to the text before it answers. What the user types becomes
// the box's text at once, with its breaks as CR LF, until the next write replaces it.
class ReportBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ReportBox(QWidget *parent = nullptr);

    // The last text written or typed, unchanged.
    const QString &text() const { return m_text; }

    // Stores `text` as the box's text; the display shows it within kRefreshMs.
    void setText(const QString &text);

    // Longest time the display lags behind the text, in milliseconds.
    static constexpr int kRefreshMs = 100;

public slots:
    // Shows the stored text now, if the display is behind it.
    void refreshDisplay();

private:
    void onUserEdit();
    void showLines();

    QString m_text;
    QTimer m_refresh;
    bool m_displayBehind = false;
    bool m_refreshing = false;
};

} // namespace velorand
