#include "app/CommandLine.h"

#include "app/Autostart.h"
#include "app/Languages.h"
#include "app/Platform.h"
#include "core/DisplayValues.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QHash>
#include <QLocale>
#include <QProcessEnvironment>
#include <QTranslator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// What checkStandardOutput() says, in the user's language while the translations are still there.
QByteArray writeErrorText;

// As GNU programs do, what was printed is checked at the exit: help or a version that never reached
// a full disk or a closed output is a failure, not a success.
void checkStandardOutput()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return;
    const char *reason = std::strerror(errno);
    std::fprintf(stderr, "velmora: %s: %s\n", writeErrorText.constData(), reason);
    std::_Exit(CommandLine::Failure);
}

// Qt's own translations lack the lines of its built-in --help, --help-all and --version options,
// so a Japanese help would show them in English. This gives them in the program's own words and
// language while the parser takes them in.
class BuiltInOptionTexts : public QTranslator
{
public:
    BuiltInOptionTexts()
        : m_texts{
            {"Displays help on commandline options.", CommandLine::tr("この説明を表示して終了します。")},
            {"Displays help including Qt specific options.",
             CommandLine::tr("Qt のオプションも含めた説明を表示して終了します。")},
            {"Displays version information.", CommandLine::tr("バージョンを表示して終了します。")},
        }
    {
        QCoreApplication::installTranslator(this);
    }

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char * /*disambiguation*/,
                      int /*n*/) const override
    {
        return qstrcmp(context, "QCommandLineParser") == 0 ? m_texts.value(sourceText) : QString();
    }

private:
    QHash<QByteArray, QString> m_texts;
};

// An option that changes how the clock sits on the desktop: the stored value it sets, read from the
// option's word and then held to the rule of that value, as a second start's request is.
struct DisplayOption
{
    QCommandLineOption option;
    const DisplayValue &value;
    std::optional<qint32> (*read)(const QString &word);
};

std::optional<qint32> number(const QString &word)
{
    bool isNumber = false;
    const int value = word.toInt(&isNumber);
    return isNumber ? std::optional<qint32>(value) : std::nullopt;
}

std::optional<qint32> onOff(const QString &word)
{
    if (word == u"on")
        return 1;
    if (word == u"off")
        return 0;
    return std::nullopt;
}

std::optional<qint32> squareOrRound(const QString &word)
{
    if (word == u"square")
        return 0;
    if (word == u"round")
        return 1;
    return std::nullopt;
}

const DisplayValue &displayValue(std::string_view name)
{
    return *std::find_if(DisplayValues.begin(), DisplayValues.end(),
                         [name](const DisplayValue &value) { return value.name == name; });
}

QList<DisplayOption> displayOptions()
{
    const auto option = [](const char *name, const QString &description, const char *valueName) {
        return QCommandLineOption(QString::fromLatin1(name), description, QString::fromLatin1(valueName));
    };
    return {
        {option("size", CommandLine::tr("時計の大きさ (%) を 100、150、200、300 のどれかにします。"),
                "100|150|200|300"),
         displayValue("Size"), number},
        {option("shape", CommandLine::tr("時計の形を square (四角) か round (丸) にします。"), "square|round"),
         displayValue("Shape"), squareOrRound},
        {option("opacity", CommandLine::tr("時計の不透明度 (%) を 20 から 100 で指定します。"), "20-100"),
         displayValue("Opacity"), number},
        {option("below", CommandLine::tr("時計を他のウィンドウの下に表示するかを on か off で指定します。"), "on|off"),
         displayValue("Below"), onOff},
        {option("click-through", CommandLine::tr("クリックが時計を通り抜けるかを on か off で指定します。"), "on|off"),
         displayValue("ClickThrough"), onOff},
        {option("keep-shape", CommandLine::tr("写真の縦横比を保つかを on か off で指定します。"), "on|off"),
         displayValue("KeepShape"), onOff},
        {option("smooth", CommandLine::tr("針をなめらかに描くかを on か off で指定します。"), "on|off"),
         displayValue("Smooth"), onOff},
    };
}

} // namespace

std::optional<int> CommandLine::process(const QStringList &arguments)
{
    writeErrorText = tr("書き込みエラー").toLocal8Bit();
    std::atexit(checkStandardOutput);

    QCommandLineParser &parser = m_parser;
    // Qt's options are single-dash words (-platform, -display), not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(tr("お好みの画像の上に針を描く、デスクトップのアナログ時計。"));
    {
        const BuiltInOptionTexts texts;
        parser.addHelpOption();
        parser.addVersionOption();
    }
    const QCommandLineOption resetPosition(QStringLiteral("reset-position"),
                                           tr("保存された位置ではなく、プライマリ画面の左上に時計を表示します。"));
    parser.addOption(resetPosition);
    const QCommandLineOption autostart(QStringLiteral("autostart"),
                                       tr("ログイン時の起動を on (有効) または off (無効) にして終了します。"),
                                       QStringLiteral("on|off"));
    parser.addOption(autostart);
    const QList<DisplayOption> deskOptions = displayOptions();
    for (const DisplayOption &option : deskOptions)
        parser.addOption(option.option);
    // The options that shape the running clock. --autostart ends the program at once, so any of
    // these beside it would be silently lost: that is an error instead.
    QList<QCommandLineOption> clockOptions{resetPosition};
    for (const DisplayOption &option : deskOptions)
        clockOptions.append(option.option);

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

    // Every error is one line, with the way to the help.
    const auto badArguments = [](const QString &error) {
        print(stderr, QStringLiteral("velmora: %1 %2\n").arg(error, tr("使い方は velmora --help で表示します。")));
        return BadArguments;
    };
    if (!parser.parse(arguments))
        return badArguments(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("help-all"))) {
        m_helpAll = true;
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        print(stdout, QStringLiteral("Velmora %1\n").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return badArguments(tr("不明な引数です: %1").arg(parser.positionalArguments().join(u' ')));
    if (parser.isSet(autostart)) {
        for (const QCommandLineOption &option : clockOptions) {
            if (parser.isSet(option))
                return badArguments(tr("--%1 と --%2 は同時に指定できません。")
                                        .arg(autostart.names().constFirst(), option.names().constFirst()));
        }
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
    for (const DisplayOption &option : deskOptions) {
        if (!parser.isSet(option.option))
            continue;
        const QString name = option.option.names().constFirst();
        const QString value = parser.value(option.option);
        const std::optional<qint32> read = option.read(value);
        if (!read || !option.value.accepts(*read))
            return badArguments(tr("--%1 には %2 を指定してください: %3").arg(name, option.option.valueName(), value));
        m_displayChange.*option.value.change = *read;
    }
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

void CommandLine::showHelpAll(char *programName)
{
    // The minimal platform needs no display. The user's arguments are not passed on: a -platform
    // among them must not take this elsewhere.
    qputenv("QT_QPA_PLATFORM", "minimal");
    int argc = 1;
    char *argv[] = {programName, nullptr};
    // What the platform has to say as it starts (a missing XDG_RUNTIME_DIR) is not the help.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    installTranslations(app, QLocale::system());
    // Qt prints its full help for --help-all, with the application's options, and exits.
    m_parser.process(QStringList{QString::fromLocal8Bit(programName), QStringLiteral("--help-all")});
    std::exit(0);
}
