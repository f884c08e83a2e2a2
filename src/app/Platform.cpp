#include "app/Platform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QString>

#ifdef VELMORA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

// Whether an X server answers at `display`.
bool canConnect(const QString &display)
{
#ifdef VELMORA_HAVE_XCB
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
#else
    Q_UNUSED(display);
    return true;
#endif
}

} // namespace

QByteArray choosePlatform(const QProcessEnvironment &environment)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty()
        || environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return {};
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == u"wayland";
    return wayland ? QByteArrayLiteral("xcb") : QByteArray();
}

QString missingDisplay(const QProcessEnvironment &environment, const QString &platform, const QString &display)
{
    const QString chosen = platform.isEmpty() ? environment.value(QStringLiteral("QT_QPA_PLATFORM")) : platform;
    const QString x11Display = display.isEmpty() ? environment.value(QStringLiteral("DISPLAY")) : display;
    if (!chosen.isEmpty() && chosen != u"xcb")
        return {};
    if (x11Display.isEmpty()) {
        // Left to Qt, which runs on Wayland.
        if (chosen.isEmpty() && !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
            return {};
        return QCoreApplication::translate("Platform", "velmora: 時計を表示するディスプレイがありません（DISPLAY が設定されていません）。");
    }
    if (!canConnect(x11Display))
        return QCoreApplication::translate("Platform", "velmora: ディスプレイ %1 に接続できません。").arg(x11Display);
    return {};
}
