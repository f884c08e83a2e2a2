/*
 * Reads the program's arguments before the clock starts and decides whether it should start at
 * all. Options, Qt's own included, are declared first, so that a single parse can tell a known
 * word from a mistake. The outcomes are then tried in a fixed order: a parse error, help, version,
 * stray arguments, and last a missing display. A number returned is a result to end with; an empty
 * optional means carry on, with the position request kept in the object.
 */
#include "ui/CommandLine.h"

#include "ui/Platform.h"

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

// Errors go to stderr with BadArguments or NoDisplay, while help and version go to stdout with 0.
// m_resetPosition is written only once the arguments have passed, so an earlier return leaves it
// as it was.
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

    // Qt's own options, which QApplication takes out of the arguments after this; the session
    // manager restarts the clock with -session.
    const QCommandLineOption platform(QStringLiteral("platform"), QString(), QStringLiteral("name"));
    const QCommandLineOption display(QStringLiteral("display"), QString(), QStringLiteral("display"));
    // Declared only so that the parser accepts them: an undeclared option would make parse() fail.
    // Of these, just the values of platform and display are read here.
    QList<QCommandLineOption> qtOptions{platform, display};
    // These take a value, and the value name says so to the parser. Without it, in "-style fusion"
    // the word "fusion" would count as a positional argument and be refused below.
    for (const char *name : {"platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
                             "qwindowtitle", "session", "geometry", "name", "title", "visual", "style",
                             "stylesheet", "qmljsdebugger"})
        qtOptions << QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    // Plain switches: with a value name they would swallow the word that follows them.
    for (const char *name : {"reverse", "sync", "nograb", "dograb", "widgetcount"})
        qtOptions << QCommandLineOption(QString::fromLatin1(name));
    for (QCommandLineOption &option : qtOptions) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // parse() only reports failure, where QCommandLineParser::process() would print and exit by
    // itself; the caller keeps control of how the program ends.
    if (!parser.parse(arguments)) {
        print(stderr, QStringLiteral("velmora: %1\n\n%2").arg(parser.errorText(), parser.helpText()));
        return BadArguments;
    }
    // addHelpOption() also declares "help-all", which the returned option does not cover, so it is
    // asked for by name.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                   QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr, QStringLiteral("velmora: %1\n\n%2")
                          .arg(tr("不明な引数です: %1").arg(parser.positionalArguments().join(u' ')), parser.helpText()));
        return BadArguments;
    }
    m_resetPosition = parser.isSet(resetPosition);
    // Checked last, so that help and version also work without a display. An option not given
    // yields an empty string here.
    const QString missing = missingDisplay(QProcessEnvironment::systemEnvironment(), parser.value(platform),
                                           parser.value(display));
    if (!missing.isEmpty()) {
        print(stderr, missing + u'\n');
        return NoDisplay;
    }
    return std::nullopt;
}
