#include "ui/form1.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt's messages while the application connects to the display. Without a display Qt ends the
// process with a fatal message about its platform plugins and SIGABRT; the user gets one line
// that says what is missing instead, and status 1. Other messages are passed on once the
// connection stands.
struct StartupMessage {
    QtMsgType type;
    QString text;
};
QList<StartupMessage> startupMessages;

void holdStartupMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("velorand: cannot open a display; run it in a desktop session, or under "
                   "xvfb-run for a virtual one\n",
                   stderr);
        std::_Exit(EXIT_FAILURE);
    }
    startupMessages.append({type, text});
}

} // namespace

int main(int argc, char *argv[])
{
    const QtMessageHandler standard = qInstallMessageHandler(holdStartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(standard);
    for (const StartupMessage &message : std::as_const(startupMessages))
        qt_message_output(message.type, QMessageLogContext(), message.text);
    startupMessages.clear();

    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velorand.velorand"));
    velorand::Form1 window;
    window.show();
    return app.exec();
}
