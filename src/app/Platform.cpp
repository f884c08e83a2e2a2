/*
 * Settles which display the clock can run on before Qt tries it. choosePlatform() reads only the
 * environment, while checkDisplay() also weighs the command line, then looks for a Wayland plugin
 * or opens an X connection through the probe's functions. retryForAWhile() repeats that connection
 * until it succeeds or time runs out. The handle travels back in DisplayCheck, so the caller
 * decides when it closes.
 */
#include "app/Platform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

#ifdef VELMORA_HAVE_XCB
#include <xcb/xcb.h>
#endif

QString pluginFolder(const QString &programFolder)
{
    // Empty when the folder doesn't exist; without the test below, two missing folders would
    // compare equal and pass for the build.
    const QString program = QFileInfo(programFolder).canonicalFilePath();
    if (!program.isEmpty() && program == QFileInfo(QStringLiteral(VELMORA_BUILD_DIR)).canonicalFilePath())
        return QStringLiteral(VELMORA_BUILD_DIR "/plugins");
    return QDir::cleanPath(programFolder + QStringLiteral("/" VELMORA_PLUGINS_FROM_PROGRAM));
}

QByteArray choosePlatform(const QProcessEnvironment &environment)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty()
        || environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return {};
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == u"wayland";
    return wayland ? QByteArrayLiteral("xcb") : QByteArray();
}

DisplayConnector xcbConnector()
{
    return [](const QString &display) -> std::shared_ptr<void> {
#ifdef VELMORA_HAVE_XCB
        xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        // xcb_connect() returns an object even on failure, so the error has to be asked for, and
        // the failed connection still has to be disconnected.
        if (xcb_connection_has_error(connection) != 0) {
            xcb_disconnect(connection);
            return nullptr;
        }
        return std::shared_ptr<void>(connection,
                                     [](void *open) { xcb_disconnect(static_cast<xcb_connection_t *>(open)); });
#else
        Q_UNUSED(display);
        // Any non-null handle counts as connected; null would make checkDisplay() retry and then
        // report a missing display.
        return std::make_shared<int>(0); // nothing to check with
#endif
    };
}

bool hasPlatformPlugin(const QString &name)
{
    // Replacing the empty match at the end of each path appends the suffix to it.
    QStringList folders = QCoreApplication::libraryPaths().replaceInStrings(QRegularExpression(QStringLiteral("$")),
                                                                            QStringLiteral("/platforms"));
    folders += qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    return std::ranges::any_of(folders, [&name](const QString &folder) {
        // "wayland" matches libqwayland-egl.so as well as libqwayland-generic.so.
        return !QDir(folder).entryList({QStringLiteral("libq%1*").arg(name)}, QDir::Files).isEmpty();
    });
}

bool retryForAWhile(const std::function<bool()> &attempt, std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    qint64 pause = 10; // milliseconds
    for (;;) {
        // Tried before the deadline is looked at, so even zero patience gives one attempt, and one
        // more follows the last, shortened pause.
        if (attempt())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(ulong(std::min(pause, deadline.remainingTime())));
        // Pauses run 10, 20, 40, 80, 160, then 250 ms.
        pause = std::min(pause * 2, qint64(250));
    }
}

DisplayCheck checkDisplay(const QProcessEnvironment &environment, const QString &platform, const QString &display,
                          const DisplayProbe &probe)
{
    const QString chosen = platform.isEmpty() ? environment.value(QStringLiteral("QT_QPA_PLATFORM")) : platform;
    const QString x11Display = display.isEmpty() ? environment.value(QStringLiteral("DISPLAY")) : display;
    // With no platform chosen, an X display wins over WAYLAND_DISPLAY.
    const bool wayland = chosen.startsWith(u"wayland")
        || (chosen.isEmpty() && x11Display.isEmpty()
            && !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty());
    if (wayland) {
        if (probe.hasPlugin(QStringLiteral("wayland")))
            return {}; // Qt runs there
        return {QCoreApplication::translate("Platform",
                                            "velmora: Wayland で時計を表示するには qt6-wayland パッケージが必要です。"),
                {}};
    }
    if (!chosen.isEmpty() && chosen != u"xcb")
        return {};
    if (x11Display.isEmpty())
        return {QCoreApplication::translate(
                    "Platform", "velmora: 時計を表示するディスプレイがありません（DISPLAY が設定されていません）。"),
                {}};
    DisplayCheck check;
    // The assignment keeps the successful handle in `check`, and its truth ends the retries.
    if (!retryForAWhile([&] { return bool(check.connection = probe.connect(x11Display)); }, probe.patience))
        check.missing = QCoreApplication::translate("Platform", "velmora: ディスプレイ %1 に接続できません。")
                            .arg(x11Display);
    return check;
}
