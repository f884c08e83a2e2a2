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
#include <QTextBoundaryFinder>
#include <QTranslator>

#include <unicode/uchar.h>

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

// The width of a terminal that the help fits in.
constexpr int HelpColumns = 80;

// How many columns `text` takes on a terminal: East Asian wide and fullwidth characters take two.
int displayWidth(QStringView text)
{
    int width = 0;
    for (const char32_t c : text.toUcs4()) {
        const auto kind = UEastAsianWidth(u_getIntPropertyValue(UChar32(c), UCHAR_EAST_ASIAN_WIDTH));
        width += kind == U_EA_WIDE || kind == U_EA_FULLWIDTH ? 2 : 1;
    }
    return width;
}

// Where the text of a help line starts that a longer line goes on under: an option's description
// (after two spaces, its names such as "-h, --help" or "--size <value>", and one space or more), or
// the text after the spaces that begin any other line.
qsizetype textStart(const QString &line)
{
    qsizetype at = 0;
    while (at < line.size() && line.at(at) == u' ')
        ++at;
    if (at != 2 || !QStringView(line).sliced(at).startsWith(u'-'))
        return at;
    for (;;) {
        const qsizetype nameEnd = line.indexOf(u' ', at);
        if (nameEnd < 0)
            return line.size();
        at = nameEnd;
        while (at < line.size() && line.at(at) == u' ')
            ++at;
        if (at - nameEnd > 1 || at == line.size() || (line.at(at) != u'-' && line.at(at) != u'<'))
            return at;
    }
}

// Qt wraps the help at 79 characters, which is 79 columns in English, but Japanese characters take
// two columns each. A line wider than `columns` is wrapped again where a line may break in its
// language, and goes on under where its text started.
QString fitToColumns(const QString &help, int columns)
{
    QStringList fitted;
    for (const QString &line : help.split(u'\n')) {
        if (displayWidth(line) <= columns) {
            fitted << line;
            continue;
        }
        const qsizetype start = textStart(line);
        const QString indent(displayWidth(QStringView(line).first(start)), u' ');
        const int room = std::max(columns - int(indent.size()), 1);
        const QString text = line.sliced(start);
        QString head = line.first(start);
        QString piece;
        qsizetype preferred = 0; // where `piece` last broke after a space or a comma, if it did
        const auto finishLine = [&](qsizetype end) {
            fitted << head + piece.first(end).trimmed();
            head = indent;
            piece = piece.sliced(end);
            preferred = 0;
        };
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        qsizetype from = 0;
        while (breaks.toNextBoundary() >= 0) {
            const QString word = text.sliced(from, breaks.position() - from);
            from = breaks.position();
            if (!piece.isEmpty() && displayWidth(QString(piece + word).trimmed()) > room) {
                // Between words or after a comma reads better, unless it leaves the line short.
                const bool late = preferred > 0 && displayWidth(QStringView(piece).first(preferred)) * 3 >= room * 2;
                finishLine(late ? preferred : piece.size());
            }
            piece += word;
            if (piece.endsWith(u' ') || piece.endsWith(u'、'))
                preferred = piece.size();
        }
        finishLine(piece.size());
    }
    return fitted.join(u'\n');
}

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
        {option("size", CommandLine::tr("時計の大きさ (%) を 50 から 400 で指定します。"), "50-400"),
         displayValue("Size"), number},
        {option("shape", CommandLine::tr("時計の形を square (四角) か round (丸) にします。"), "square|round"),
         displayValue("Shape"), squareOrRound},
        {option("opacity", CommandLine::tr("時計の不透明度 (%) を 20 から 100 で指定します。"), "20-100"),
         displayValue("Opacity"), number},
        {option("below", CommandLine::tr("時計を他のウィンドウの下に表示するかを on か off で指定します。"), "on|off"),
         displayValue("Below"), onOff},
        {option("click-through", CommandLine::tr("クリックが時計を通り抜けるかを on か off で指定します。"), "on|off"),
         displayValue("ClickThrough"), onOff},
        {option("face-opacity", CommandLine::tr("文字盤の不透明度 (%) を 20 から 100 で指定します。"), "20-100"),
         displayValue("FaceOpacity"), number},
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

    // Every error is one line, a sentence of its own, then the way to the help.
    const auto badArguments = [](const QString &error) {
        print(stderr, QStringLiteral("velmora: %1 %2\n").arg(error, tr("使い方は velmora --help で表示します。")));
        return BadArguments;
    };
    if (!parser.parse(arguments))
        return badArguments(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        print(stdout, fitToColumns(parser.helpText(), HelpColumns));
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
        return badArguments(tr("不明な引数です: %1。").arg(parser.positionalArguments().join(u' ')));
    if (parser.isSet(autostart)) {
        for (const QCommandLineOption &option : clockOptions) {
            if (parser.isSet(option))
                return badArguments(tr("--%1 と --%2 は同時に指定できません。")
                                        .arg(autostart.names().constFirst(), option.names().constFirst()));
        }
        const QString value = parser.value(autostart);
        if (value != u"on" && value != u"off")
            return badArguments(tr("--autostart には on か off を指定してください: %1。").arg(value));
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
            return badArguments(
                tr("--%1 には %2 を指定してください: %3。").arg(name, option.option.valueName(), value));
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
