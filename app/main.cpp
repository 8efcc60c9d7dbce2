// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/accessible_factory.h"
#include "ui/application_identity.h"
#include "ui/form1.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt's messages while the application connects to the display. When no platform can start,
// Qt ends the process with a fatal message about its platform plugins and SIGABRT; the user
// gets one line that says what went wrong instead, and status 1. Other messages are passed on
// once the connection stands.
struct StartupMessage {
    QtMsgType type;
    QString text;
};
QList<StartupMessage> startupMessages;

// The platform named in the first held message that matches `pattern`, or an empty string.
QString platformIn(const QRegularExpression &pattern)
{
    for (const StartupMessage &message : std::as_const(startupMessages)) {
        const QRegularExpressionMatch match = pattern.match(message.text);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

// Every name Qt's Wayland platforms go by; a Qt build has some of them.
constexpr const char *kWaylandPlatforms[] = {"wayland", "wayland-egl", "wayland-brcm",
                                             "wayland-xcomposite-egl", "wayland-xcomposite-glx"};

bool isWaylandPlatform(const QString &name)
{
    for (const char *platform : kWaylandPlatforms) {
        if (name == QLatin1String(platform))
            return true;
    }
    return false;
}

// Whether a Wayland compositor's socket is there to connect to, where libwayland looks for it.
bool compositorReachable()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    QString socket = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (QDir::isRelativePath(socket)) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        socket = runtime + u'/' + socket;
    }
    return QFileInfo::exists(socket);
}

QString noDisplayLine(const QString &platform)
{
    return QStringLiteral("velorand: cannot open a display%1; run it in a desktop session, or "
                          "under xvfb-run for a virtual one")
        .arg(platform.isEmpty() ? QString() : QStringLiteral(" (platform \"%1\")").arg(platform));
}

QString failureLine(const QString &fatal)
{
    // "Could not find the Qt platform plugin "foo" in """: no such plugin. A Wayland platform
    // this Qt lacks is not the first thing wrong when there is no compositor either.
    const QString missing = platformIn(
        QRegularExpression(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\"")));
    if (isWaylandPlatform(missing) && !compositorReachable())
        return noDisplayLine(missing);
    if (!missing.isEmpty()) {
        const qsizetype at = fatal.indexOf(QLatin1String("Available platform plugins are: "));
        QString available = at < 0 ? QString() : fatal.sliced(at + 31).trimmed();
        if (available.endsWith(u'.'))
            available.chop(1);
        return QStringLiteral("velorand: there is no platform \"%1\" (QT_QPA_PLATFORM); the "
                              "platforms here are: %2")
            .arg(missing, available.isEmpty() ? QStringLiteral("none") : available);
    }
    // "Could not load the Qt platform plugin "xcb" in "" even though it was found": the plugin
    // is there, its display is not.
    const QString failed = platformIn(
        QRegularExpression(QStringLiteral("Could not load the Qt platform plugin \"([^\"]*)\"")));
    if (failed.isEmpty() || failed == QLatin1String("xcb") || isWaylandPlatform(failed))
        return noDisplayLine(failed);
    return QStringLiteral("velorand: the platform \"%1\" could not start").arg(failed);
}

void holdStartupMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs(qPrintable(failureLine(text) + u'\n'), stderr);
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

    velorand::setApplicationIdentity();
    velorand::installAccessibility();
    velorand::Form1 window;
    window.show();
    return app.exec();
}
