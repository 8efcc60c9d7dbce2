#include "ui/report_box.h"

namespace velorand {

ReportBox::ReportBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);

    m_refresh.setSingleShot(true);
    m_refresh.setInterval(kFrameMs);
    connect(&m_refresh, &QTimer::timeout, this, &ReportBox::refreshDisplay);
    connect(this, &QPlainTextEdit::textChanged, this, &ReportBox::onUserEdit);
}

void ReportBox::setText(const QString &text)
{
    m_text = text;
    m_displayBehind = true;
    if (!m_refresh.isActive())
        m_refresh.start();
}

void ReportBox::refreshDisplay()
{
    m_refresh.stop();
    if (!m_displayBehind)
        return;
    m_refreshing = true;
    setPlainText(m_text);
    m_refreshing = false;
    m_displayBehind = false;
}

void ReportBox::onUserEdit()
{
    if (m_refreshing)
        return;
    // The display is what the user edited, so it is the text now.
    m_text = toPlainText();
    m_displayBehind = false;
    m_refresh.stop();
}

} // namespace velorand
