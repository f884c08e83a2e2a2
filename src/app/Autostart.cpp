#include "app/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The autostart entry has the installed menu entry's name, as desktops expect of it.
constexpr auto EntryName = "com.kestrune.Velmora.desktop";

// The installed menu entry, compiled in from data/, made an entry to start at login by one key: a
// desktop's list of programs started at login shows the clock as its menu does, and an edit to the
// menu entry reaches both.
QByteArray autostartEntry(QByteArray menuEntry)
{
    // The key belongs to the [Desktop Entry] group, ahead of any group after it.
    const qsizetype nextGroup = menuEntry.indexOf("\n[", menuEntry.indexOf("[Desktop Entry]"));
    menuEntry.insert(nextGroup < 0 ? menuEntry.size() : nextGroup + 1, "X-GNOME-Autostart-enabled=true\n");
    return menuEntry;
}

} // namespace

QString Autostart::fileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
        + QLatin1StringView(EntryName);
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
    QFile menuEntry(QStringLiteral(":/desktop/") + QLatin1StringView(EntryName));
    if (!menuEntry.open(QIODevice::ReadOnly))
        return fail(menuEntry.errorString());
    const QByteArray text = autostartEntry(menuEntry.readAll());
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return fail(file.errorString());
    return true;
}
