#include "app/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The autostart entry has the installed menu entry's name, as desktops expect of it.
constexpr auto EntryName = VELMORA_APP_ID ".desktop";
constexpr auto MainGroup = "[Desktop Entry]";

// A string value as desktop files write it: the backslash and the control characters escaped.
QString escapedValue(QString value)
{
    return value.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\r', QStringLiteral("\\r"));
}

QString unescapedValue(const QString &value)
{
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        const QChar next = value[++i];
        result += next == u's' ? u' ' : next == u'n' ? u'\n' : next == u't' ? u'\t' : next == u'r' ? u'\r' : next;
    }
    return result;
}

// One argument of an Exec key: a percent sign doubled, as field codes start with one, and quoted
// when it holds a character that the key reserves, with the four that stay special inside quotes
// escaped.
QString execArgument(QString argument)
{
    argument.replace(u'%', QStringLiteral("%%"));
    constexpr QStringView reserved = u" \t\n\"'\\><~|&;$*?#()`";
    if (std::none_of(argument.cbegin(), argument.cend(), [&](QChar c) { return reserved.contains(c); }))
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// The program that an Exec key (unescaped) starts: its first argument, unquoted.
QString execProgram(const QString &exec)
{
    const QString command = exec.trimmed();
    if (!command.startsWith(u'"'))
        return command.section(u' ', 0, 0).replace(QStringLiteral("%%"), QStringLiteral("%"));
    QString program;
    for (qsizetype i = 1; i < command.size() && command[i] != u'"'; ++i) {
        if (command[i] == u'\\' && i + 1 < command.size())
            ++i;
        program += command[i];
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// The keys of the main group of the desktop file `text`, their values unescaped.
QHash<QString, QString> mainGroup(const QByteArray &text)
{
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(text).split(u'\n')) {
        if (line.startsWith(u'['))
            inGroup = line.trimmed() == QLatin1StringView(MainGroup);
        const qsizetype equals = line.indexOf(u'=');
        if (inGroup && equals > 0 && !line.startsWith(u'#'))
            keys.insert(line.left(equals).trimmed(), unescapedValue(line.mid(equals + 1).trimmed()));
    }
    return keys;
}

// The installed menu entry, compiled in from data/, made an entry that starts `program` at login:
// the program by its absolute path in every Exec key (the actions' too), TryExec, so that a
// desktop skips the entry once the program is gone, and the key that asks to start it. A desktop's
// list of programs started at login shows the clock as its menu does, and an edit to the menu entry
// reaches both.
QByteArray autostartEntry(const QByteArray &menuEntry, const QString &program)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(menuEntry).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Exec="))) {
            // The menu entry names the program plainly, as `velmora`.
            const QString command = line.mid(5);
            const qsizetype space = command.indexOf(u' ');
            lines << QStringLiteral("Exec=") + escapedValue(execArgument(program))
                    + (space < 0 ? QString() : command.mid(space));
            continue;
        }
        lines << line;
        if (line == QLatin1StringView(MainGroup))
            lines << QStringLiteral("TryExec=") + escapedValue(program)
                  << QStringLiteral("X-GNOME-Autostart-enabled=true");
    }
    return lines.join(u'\n').toUtf8();
}

} // namespace

QString Autostart::fileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
        + QLatin1StringView(EntryName);
}

Autostart::State Autostart::state()
{
    QFile file(fileName());
    if (!QFileInfo(file).isFile())
        return State::Off;
    // One that can't be read starts nothing; writing it again mends it.
    if (!file.open(QIODevice::ReadOnly))
        return State::Stranded;
    const QHash<QString, QString> keys = mainGroup(file.readAll());
    // How desktops' own settings switch an entry off without removing it.
    if (keys.value(QStringLiteral("Hidden")) == u"true"
        || keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == u"false")
        return State::Off;
    // As desktops decide whether the program is there: TryExec, an absolute path or a name looked
    // up in PATH. An entry without one (as earlier versions wrote) is judged by its Exec.
    QString program = keys.value(QStringLiteral("TryExec"));
    if (program.isEmpty())
        program = execProgram(keys.value(QStringLiteral("Exec")));
    if (program.isEmpty())
        return State::Stranded;
    const bool there = QDir::isAbsolutePath(program) ? QFileInfo(program).isFile() && QFileInfo(program).isExecutable()
                                                     : !QStandardPaths::findExecutable(program).isEmpty();
    return there ? State::On : State::Stranded;
}

bool Autostart::setEnabled(bool enabled, QString *error, const QString &program)
{
    const QString name = fileName();
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = tr("ログイン時の起動を変更できませんでした: %1: %2").arg(QDir::toNativeSeparators(name), reason);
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
    const QByteArray text = autostartEntry(menuEntry.readAll(), program);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return fail(file.errorString());
    return true;
}
