#include "ui/report_box.h"

#include "ui/report_box_accessible.h"

#include <QAccessible>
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
    [[maybe_unused]] static const bool accessible =
        (QAccessible::installFactory(&ReportBoxAccessible::create), true);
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
    if (!m_displayBehind || m_refreshing)
        return;
    m_refresh.stop();
    // The program's own writes are not the user's edits to undo.
    m_refreshing = true;
    document()->setUndoRedoEnabled(false);
    showLines();
    document()->setUndoRedoEnabled(true);
    m_refreshing = false;
    m_displayBehind = false;
}

void ReportBox::showLines()
{
    // Between two refreshes a run changes a few dozen lines; rewriting only those leaves the
    // layout of the others as it is. A lone CR or LF shows as a break too.
    QString shown = m_text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = shown.split(u'\n');
    QTextDocument *doc = document();
    if (doc->isEmpty() || lines.size() == 1) {
        setPlainText(shown);
        return;
    }
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QTextBlock block = doc->firstBlock();
    qsizetype i = 0;
    for (; i < lines.size() && block.isValid(); ++i, block = block.next()) {
        if (block.text() != lines[i]) {
            cursor.setPosition(block.position());
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(lines[i]);
        }
    }
    if (block.isValid()) {
        // Fewer lines than shown: drop the rest, with the break before them.
        cursor.setPosition(block.position() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else if (i < lines.size()) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(u'\n' + lines.sliced(i).join(u'\n'));
    }
    cursor.endEditBlock();
}

void ReportBox::onUserEdit()
{
    if (m_refreshing)
        return;
    // The display is what the user edited, so it is the text now, its breaks as CR LF.
    QString typed = document()->toRawText();
    typed.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"))
        .replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    m_text = typed;
    m_displayBehind = false;
    m_refresh.stop();
}

} // namespace velorand
