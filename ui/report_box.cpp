#include "ui/report_box.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace velorand {

ReportBox::ReportBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);

    m_refresh.setSingleShot(true);
    m_refresh.setInterval(kRefreshMs);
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
    showLines();
    m_refreshing = false;
    m_displayBehind = false;
}

void ReportBox::showLines()
{
    // A run changes a handful of lines between two frames; rewriting only those keeps the
    // layout of the others. A text of another shape is shown whole.
    QString shown = m_text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = shown.split(u'\n');
    QTextDocument *doc = document();
    if (doc->blockCount() != lines.size() || doc->isEmpty()) {
        setPlainText(shown);
        return;
    }
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QTextBlock block = doc->firstBlock();
    for (const QString &line : lines) {
        if (block.text() != line) {
            cursor.setPosition(block.position());
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(line);
        }
        block = block.next();
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    // Lay the changed lines out now rather than in the next paint.
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next())
        doc->documentLayout()->blockBoundingRect(b);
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
