#include "app/Autostart.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Named and pictured as the installed menu entry (data/com.kestrune.Velmora.desktop), so that a
// desktop's list of programs started at login shows the clock as its menu does.
constexpr char Entry[] = "[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=Velmora\n"
                         "Comment=An analog clock on the desktop, over a picture of your choice\n"
                         "Comment[ja]=お好みの画像の上に針を描く、デスクトップのアナログ時計\n"
                         "Icon=com.kestrune.Velmora\n"
                         "Exec=velmora\n"
                         "Terminal=false\n"
                         "X-GNOME-Autostart-enabled=true\n";

} // namespace

QString Autostart::fileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/com.kestrune.Velmora.desktop");
}

bool Autostart::isEnabled()
{
    return QFileInfo(fileName()).isFile();
}

bool Autostart::setEnabled(bool enabled, QString *error)
{
    const QString name = fileName();
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = tr("ログイン時の起動を変更できませんでした。\n%1\n%2").arg(QDir::toNativeSeparators(name), reason);
        return false;
    };
    if (!enabled) {
        QFile file(name);
        if (file.exists() && !file.remove())
            return fail(file.errorString());
        return true;
    }
    if (!QDir().mkpath(QFileInfo(name).path()))
        return fail(tr("フォルダを作成できません。"));
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(Entry) != qint64(sizeof Entry - 1) || !file.commit())
        return fail(file.errorString());
    return true;
}
