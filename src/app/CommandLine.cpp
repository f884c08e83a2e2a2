#include "app/CommandLine.h"

#include "app/Autostart.h"
#include "app/Platform.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

std::optional<int> CommandLine::process(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform, -display), not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(tr("お好みの画像の上に針を描く、デスクトップのアナログ時計。"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption resetPosition(QStringLiteral("reset-position"),
                                           tr("保存された位置ではなく、プライマリ画面の左上に時計を表示します。"));
    parser.addOption(resetPosition);
    const QCommandLineOption autostart(QStringLiteral("autostart"),
                                       tr("ログイン時の起動を on (有効) または off (無効) にして終了します。"),
                                       QStringLiteral("on|off"));
    parser.addOption(autostart);

    // Qt's own options, which QApplication takes out of the arguments after this; the session
    // manager restarts the clock with -session.
    const QCommandLineOption platform(QStringLiteral("platform"), QString(), QStringLiteral("name"));
    const QCommandLineOption display(QStringLiteral("display"), QString(), QStringLiteral("display"));
    QList<QCommandLineOption> qtOptions{platform, display};
    for (const char *name :
         {"platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
          "geometry", "name", "title", "visual", "style", "stylesheet", "qmljsdebugger"})
        qtOptions << QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    for (const char *name : {"reverse", "sync", "nograb", "dograb", "widgetcount"})
        qtOptions << QCommandLineOption(QString::fromLatin1(name));
    for (QCommandLineOption &option : qtOptions) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    const auto badArguments = [&parser](const QString &error) {
        print(stderr, QStringLiteral("velmora: %1\n\n%2").arg(error, parser.helpText()));
        return BadArguments;
    };
    if (!parser.parse(arguments))
        return badArguments(parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        print(
            stdout,
            QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
        return 0;
    }
    if (parser.isSet(autostart)) {
        const QString value = parser.value(autostart);
        if (value != u"on" && value != u"off")
            return badArguments(tr("--autostart には on か off を指定してください: %1").arg(value));
        QString error;
        if (!Autostart::setEnabled(value == u"on", &error)) {
            print(stderr, QStringLiteral("velmora: %1\n").arg(error));
            return Failure;
        }
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return badArguments(tr("不明な引数です: %1").arg(parser.positionalArguments().join(u' ')));
    m_resetPosition = parser.isSet(resetPosition);
    DisplayCheck check = checkDisplay(QProcessEnvironment::systemEnvironment(), parser.value(platform),
                                      parser.value(display));
    if (!check.missing.isEmpty()) {
        print(stderr, check.missing + u'\n');
        return Failure;
    }
    m_displayConnection = std::move(check.connection);
    return std::nullopt;
}
