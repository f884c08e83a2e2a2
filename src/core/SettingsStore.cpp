#include "core/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUuid>

#include <array>
#include <span>
#include <unistd.h>
#include <utility>
#include <variant>

std::optional<qint32> parseStoredInteger(const QString &stored)
{
    QString text = stored;
    if (text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X'))
        text.replace(0, 2, u'$');

    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    if (i == text.size())
        return std::nullopt;

    if (text.at(i) == u'$') {
        const QStringView digits = QStringView(text).mid(i + 1);
        if (digits.isEmpty())
            return std::nullopt;
        quint64 value = 0;
        for (QChar c : digits) {
            const char16_t u = c.unicode();
            const int digit = (u >= u'0' && u <= u'9') ? u - u'0'
                : (u >= u'a' && u <= u'f')             ? u - u'a' + 10
                : (u >= u'A' && u <= u'F')             ? u - u'A' + 10
                                                       : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + quint64(digit);
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        return qint32(quint32(value));
    }

    bool negative = false;
    if (text.at(i) == u'+' || text.at(i) == u'-') {
        negative = text.at(i) == u'-';
        ++i;
    }
    const QStringView digits = QStringView(text).mid(i);
    if (digits.isEmpty())
        return std::nullopt;
    qint64 magnitude = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        if (magnitude > 2147483648LL)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

namespace {

using FieldRef = std::variant<qint32 *, QString *>;

struct StoredName
{
    const char *name;
    FieldRef (*field)(Settings &);
};

// "File1" to "File<MaxPictures>", spelled at compile time so that the number of pictures is
// written down only once.
template <int Number>
constexpr std::array<char, 7> pictureName = [] {
    static_assert(Number >= 1 && Number <= 99);
    std::array<char, 7> name{'F', 'i', 'l', 'e'}; // the rest is NUL
    std::size_t at = 4;
    if (Number >= 10)
        name[at++] = char('0' + Number / 10);
    name[at] = char('0' + Number % 10);
    return name;
}();

template <int Number>
constexpr StoredName picture{pictureName<Number>.data(), [](Settings &s) -> FieldRef { return s.picture(Number); }};

// One list for the load and the save, so the two can never disagree on a name or on the order.
// The names and their order are the store's format.
template <std::size_t... Row>
constexpr auto storedNamesOf(std::index_sequence<Row...>)
{
    return std::to_array<StoredName>({
        {"Left", [](Settings &s) -> FieldRef { return &s.windowLeft; }},
        {"Top", [](Settings &s) -> FieldRef { return &s.windowTop; }},
        {"Color", [](Settings &s) -> FieldRef { return &s.handColour; }},
        {"MColor", [](Settings &s) -> FieldRef { return &s.dialColourIndex; }},
        {"G_Size", [](Settings &s) -> FieldRef { return &s.fitPicture; }},
        {"Moji", [](Settings &s) -> FieldRef { return &s.showDial; }},
        {"ColorX", [](Settings &s) -> FieldRef { return &s.sameColour; }},
        {"NoPrint", [](Settings &s) -> FieldRef { return &s.hideHandsAndDial; }},
        {"Center", [](Settings &s) -> FieldRef { return &s.centrePicture; }},
        {"FormStyle", [](Settings &s) -> FieldRef { return &s.stayOnTop; }},
        {"Sec_Print", [](Settings &s) -> FieldRef { return &s.hideSecondHand; }},
        {"Files", [](Settings &s) -> FieldRef { return &s.pictureCount; }},
        picture<int(Row) + 1>...,
        {"O_Moji", [](Settings &s) -> FieldRef { return &s.useOriginalDial; }},
        {"O_Moji_Num", [](Settings &s) -> FieldRef { return &s.originalDialIndex; }},
        {"O_Moji_File", [](Settings &s) -> FieldRef { return &s.userDialFile; }},
        {"O_Moji_Mask", [](Settings &s) -> FieldRef { return &s.userDialMask; }},
    });
}
constexpr auto storedNames = storedNamesOf(std::make_index_sequence<MaxPictures>());

// How the window sits on the desktop: a section of its own, so that [Locate] keeps its names.
constexpr auto displayStoredNames = std::to_array<StoredName>({
    {"Size", [](Settings &s) -> FieldRef { return &s.sizePercent; }},
    {"Shape", [](Settings &s) -> FieldRef { return &s.shape; }},
    {"Opacity", [](Settings &s) -> FieldRef { return &s.opacityPercent; }},
    {"Below", [](Settings &s) -> FieldRef { return &s.below; }},
    {"ClickThrough", [](Settings &s) -> FieldRef { return &s.clickThrough; }},
});

struct StoredSection
{
    QByteArrayView name;
    std::span<const StoredName> entries;
};

// The clock's sections in the order of the save; [Locate] stays the last, as it always was.
const std::array<StoredSection, 2> storedSections{{{"Display", displayStoredNames}, {"Locate", storedNames}}};

QByteArray sectionKey(QByteArrayView section, QByteArrayView name)
{
    return section.toByteArray() + '/' + name.toByteArray();
}

// The store's file, found without opening it: QSettings reads its files as soon as it is made, and
// reading a FIFO blocks for good. A QSettings for an organisation that has no files tells the
// per-user folder (with any QSettings::setPath in force) and reads nothing.
QString storeFileName()
{
    const QString unused = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, unused, QStringLiteral("0021"));
    const QString folder = QFileInfo(QFileInfo(probe.fileName()).path()).path();
    return folder + QStringLiteral("/Kestrune/0021.conf");
}

// Only a regular file (or a symlink to one) of a size the clock could have written is read or
// replaced; an absent one is made.
std::optional<SettingsStore::SaveFailure> unusable(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return std::nullopt;
    if (!info.isFile())
        return SettingsStore::SaveFailure::NotARegularFile;
    if (info.size() > SettingsStore::MaxFileBytes)
        return SettingsStore::SaveFailure::TooLarge;
    return std::nullopt;
}

// The store is written by hand, not by QSettings: its writer ignores a failed write and puts a
// cut-off file in place of the old one, and it escapes again every line it did not write itself.
// What follows reads the file's lines as Qt's reader does, so that every line that is not one of
// the clock's values is copied as it was and read by Qt as it was.

// One logical line of the file with the blanks, line ends and comments before it. A line runs on
// over line ends inside quotes and after a backslash, as in Qt's reader.
struct IniPiece
{
    QByteArrayView text;   // what comes before the line, then the line
    QByteArrayView line;   // the line alone
    qsizetype equals = -1; // where in `line` its key ends, or -1 for a line that is not a value
    QByteArray closer;     // for a last line that would take in what follows (an open quote, a
                           // last backslash): the bytes that end it and leave its value as read
    char escapedEnd = 0;   // a line ending in an escaped line end: only this byte may follow it,
                           // since Qt reads "\\\r\n" and "\\\n\r" as one escaped line end
};

// The file's logical lines, after a UTF-8 byte-order mark. What follows the last one is blanks
// and comments.
QList<IniPiece> iniPieces(QByteArrayView data)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
    QList<IniPiece> pieces;
    const qsizetype size = data.size();
    qsizetype pos = 0;
    for (;;) {
        qsizetype lineStart = pos;
        while (lineStart < size && isBlank(data[lineStart]))
            ++lineStart;
        qsizetype equals = -1;
        qsizetype escapeEnd = -1; // just past the last backslash and what it escapes
        char escaped = 0;
        bool inQuotes = false;
        bool danglingBackslash = false;
        qsizetype i = lineStart;
        while (i < size) {
            const char ch = data[i++];
            if (ch == '=') {
                if (!inQuotes && equals == -1)
                    equals = i - 1;
            } else if (isLineEnd(ch)) {
                if (i == lineStart + 1) {
                    ++lineStart;
                } else if (!inQuotes) {
                    --i;
                    break;
                }
            } else if (ch == '\\') {
                if (i == size) {
                    danglingBackslash = true;
                    break;
                }
                escaped = data[i++];
                if (i < size && isLineEnd(escaped) && isLineEnd(data[i]) && data[i] != escaped) {
                    ++i;
                    escaped = 0; // a whole line end: nothing that follows joins it
                }
                escapeEnd = i;
            } else if (ch == '"') {
                inQuotes = !inQuotes;
            } else if (ch == ';') {
                if (i == lineStart + 1) {
                    while (i < size && !isLineEnd(data[i]))
                        ++i;
                    while (i < size && isBlank(data[i]))
                        ++i;
                    lineStart = i;
                } else if (!inQuotes) {
                    --i;
                    break;
                }
            }
        }
        if (i == lineStart)
            return pieces;
        IniPiece piece{data.sliced(pos, i - pos),
                       data.sliced(lineStart, i - lineStart),
                       equals < 0 ? -1 : equals - lineStart,
                       {},
                       0};
        // A backslash that ends the file takes the next byte in: a blank is one it drops. A quote
        // left open takes in the rest: closing it gives the same value.
        if (danglingBackslash)
            piece.closer += ' ';
        if (inQuotes)
            piece.closer += '"';
        else if (escapeEnd == i && isLineEnd(escaped))
            piece.escapedEnd = escaped;
        pieces.append(piece);
        pos = i;
    }
}

// The file's text put together from pieces, each kept whole and ending where it ended.
class IniText
{
public:
    explicit IniText(QByteArrayView start)
        : m_bytes(start.toByteArray())
    {}

    void add(QByteArrayView text, const QByteArray &closer = {}, char escapedEnd = 0)
    {
        if (m_escapedEnd && !text.startsWith(m_escapedEnd))
            m_bytes += m_escapedEnd;
        m_bytes += text;
        m_bytes += closer;
        m_escapedEnd = escapedEnd;
    }
    void add(const IniPiece &piece) { add(piece.text, piece.closer, piece.escapedEnd); }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    char m_escapedEnd = 0;
};

// The clock's section that a header line opens, or none.
const StoredSection *clockSection(QByteArrayView line)
{
    const qsizetype close = line.indexOf(']');
    const QByteArrayView name = line.sliced(1, (close < 0 ? line.size() : close) - 1).trimmed();
    for (const StoredSection &section : storedSections) {
        if (section.name == name)
            return &section;
    }
    return nullptr;
}

QByteArrayView keyOf(const IniPiece &piece)
{
    return piece.line.first(piece.equals).trimmed();
}

// Which piece holds each of the clock's values: the last line of that name in its section, as Qt
// reads it.
struct StoreLines
{
    QByteArrayView byteOrderMark;
    QList<IniPiece> kept;                              // every piece outside the clock's sections, in its place
    QHash<QByteArrayView, QList<IniPiece>> otherLines; // by section: the lines that are not the clock's
    QHash<QByteArray, IniPiece> values;                // by "section/name"
};

StoreLines storeLines(QByteArrayView data)
{
    StoreLines result;
    if (data.startsWith("\xEF\xBB\xBF")) {
        result.byteOrderMark = data.first(3);
        data = data.sliced(3);
    }
    QSet<QByteArray> clockKeys;
    for (const StoredSection &section : storedSections) {
        for (const StoredName &entry : section.entries)
            clockKeys.insert(sectionKey(section.name, entry.name));
    }
    const StoredSection *inSection = nullptr;
    for (const IniPiece &piece : iniPieces(data)) {
        if (piece.line.startsWith('[')) {
            inSection = clockSection(piece.line);
            if (!inSection)
                result.kept.append(piece);
        } else if (!inSection) {
            result.kept.append(piece);
        } else if (const QByteArray key = sectionKey(inSection->name, piece.equals >= 0 ? keyOf(piece) : "");
                   piece.equals >= 0 && clockKeys.contains(key)) {
            result.values.insert(key, piece);
        } else {
            result.otherLines[inSection->name].append(piece);
        }
    }
    return result;
}

// A text as Qt's INI writer puts it, so that Qt reads back the same text: C escapes for control
// characters, quotes and backslashes, UTF-8 for the rest, all in quotes when it holds ; , or = or
// starts or ends with a blank. A text that starts with "@" is given another, as Qt does: "@" starts
// a typed value.
QByteArray iniValue(const QString &value)
{
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QByteArray result;
    bool needsQuotes = false;
    bool escapeNextIfHex = false; // Qt's "\x" and "\0" run on over the hex digits that follow
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        const bool isHex = (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
        if (escapeNextIfHex && isHex) {
            result += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfHex = false;
        static constexpr std::pair<char16_t, char> named[] = {{u'\a', 'a'},  {u'\b', 'b'}, {u'\f', 'f'}, {u'\n', 'n'},
                                                              {u'\r', 'r'},  {u'\t', 't'}, {u'\v', 'v'}, {u'"', '"'},
                                                              {u'\\', '\\'}, {u'\0', '0'}};
        const auto escape = std::find_if(std::begin(named), std::end(named), [&](auto e) { return e.first == ch; });
        if (escape != std::end(named)) {
            result += '\\';
            result += escape->second;
            escapeNextIfHex = ch == u'\0';
        } else if (ch <= 0x1F) {
            result += "\\x" + QByteArray::number(ch, 16);
            escapeNextIfHex = true;
        } else {
            result += toUtf8(QStringView(&qch, 1));
        }
    }
    if (needsQuotes || result.startsWith(' ') || result.endsWith(' '))
        result = '"' + result + '"';
    return result;
}

// The text of a stored value as Qt reads it, with one difference: a comma outside quotes is part
// of the text, not the break between the items of a list.
QString iniText(QByteArrayView raw)
{
    static constexpr std::pair<char, char16_t> named[] = {{'a', u'\a'}, {'b', u'\b'},  {'f', u'\f'}, {'n', u'\n'},
                                                          {'r', u'\r'}, {'t', u'\t'},  {'v', u'\v'}, {'"', u'"'},
                                                          {'?', u'?'},  {'\'', u'\''}, {'\\', u'\\'}};
    const auto digit = [](char c, int base) {
        const int d = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'         ? c - 'a' + 10
            : c >= 'A' && c <= 'F'         ? c - 'A' + 10
                                           : 99;
        return d < base ? d : -1;
    };
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    QString text;
    qsizetype i = 0;
    const qsizetype size = raw.size();
    const auto skipBlanks = [&] {
        while (i < size && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
    };
    bool inQuotes = false;
    bool quoted = false;
    qsizetype chopLimit = 0; // the trailing blanks of an unquoted value go, up to the last escape
    skipBlanks();
    while (i < size) {
        if (raw[i] == '\\') {
            if (++i == size)
                return text;
            const char ch = raw[i++];
            const auto escape = std::find_if(std::begin(named), std::end(named), [&](auto e) { return e.first == ch; });
            if (escape != std::end(named)) {
                text += QChar(escape->second);
            } else if ((ch == 'x' && i < size && digit(raw[i], 16) >= 0) || digit(ch, 8) >= 0) {
                const int base = ch == 'x' ? 16 : 8;
                char16_t value = ch == 'x' ? 0 : char16_t(digit(ch, 8));
                while (i < size && digit(raw[i], base) >= 0)
                    value = char16_t(value * base + digit(raw[i++], base));
                text += QChar(value);
                if (i == size)
                    return text;
            } else if (ch == 'x' && i == size) {
                return text;
            } else if ((ch == '\n' || ch == '\r') && i < size && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != ch) {
                ++i; // an escaped line end, in two bytes
            }
            chopLimit = text.size();
        } else if (raw[i] == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
            chopLimit = text.size();
        } else {
            qsizetype j = i + 1;
            while (j < size && raw[j] != '\\' && raw[j] != '"')
                ++j;
            text += fromUtf8(raw.sliced(i, j - i));
            i = j;
        }
    }
    if (!quoted) {
        while (text.size() > chopLimit && (text.back() == u' ' || text.back() == u'\t'))
            text.chop(1);
    }
    return text;
}

QString storedText(const StoredName &entry, const Settings &settings)
{
    // The fields are only read here; the shared table hands out writable references.
    const FieldRef field = entry.field(const_cast<Settings &>(settings));
    if (qint32 *const *integer = std::get_if<qint32 *>(&field))
        return QString::number(**integer);
    return *std::get<QString *>(field);
}

// The new store: every line that is not one of the clock's values as it was, then each of the
// clock's sections with its other lines and, last, the clock's values, which Qt then reads over any
// other line of the same name.
QByteArray composeStore(QByteArrayView old, const Settings &settings)
{
    const StoreLines lines = storeLines(old);
    IniText text(lines.byteOrderMark);
    for (const IniPiece &piece : lines.kept)
        text.add(piece);
    bool first = lines.kept.isEmpty();
    for (const StoredSection &section : storedSections) {
        text.add((first ? "[" : "\n\n[") + section.name.toByteArray() + ']');
        first = false;
        for (const IniPiece &piece : lines.otherLines.value(section.name))
            text.add(piece);
        for (const StoredName &entry : section.entries)
            text.add('\n' + QByteArray(entry.name) + '=' + iniValue(storedText(entry, settings)));
    }
    text.add("\n");
    return text.bytes();
}

// The whole store, or nothing for none; nullopt when it can't be read.
std::optional<QByteArray> readStore(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than the limit tells a store that grew past it since it was looked at.
    QByteArray bytes = file.read(SettingsStore::MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

namespace {

QStringList namesOf(std::span<const StoredName> entries)
{
    QStringList result;
    for (const StoredName &entry : entries)
        result << QString::fromLatin1(entry.name);
    return result;
}

} // namespace

QStringList SettingsStore::names()
{
    return namesOf(storedNames);
}

QStringList SettingsStore::displayNames()
{
    return namesOf(displayStoredNames);
}

QStringList SettingsStore::load(Settings &settings)
{
    Settings defaults; // a first start's values are the defaults of what is absent or malformed
    const QString fileName = storeFileName();
    if (const std::optional<SaveFailure> why = unusable(fileName)) {
        settings = defaults;
        const char *text = *why == SaveFailure::TooLarge
            ? QT_TRANSLATE_NOOP("SettingsStore", "設定ファイルが大きすぎるため、読み込めませんでした。\n%1")
            : QT_TRANSLATE_NOOP("SettingsStore",
                                "設定ファイルが通常のファイルではないため、読み込めませんでした。\n%1");
        return {QCoreApplication::translate("SettingsStore", text).arg(QDir::toNativeSeparators(fileName))};
    }
    QSettings store(fileName, QSettings::IniFormat);
    // The file's own lines, read only when Qt reads a value as a list.
    std::optional<QByteArray> bytes;
    std::optional<StoreLines> lines;
    QStringList errors;
    for (const StoredSection &section : storedSections) {
        for (const StoredName &entry : section.entries) {
            const QVariant value = store.value(QString::fromLatin1(sectionKey(section.name, entry.name)));
            std::optional<QString> text;
            if (value.typeId() == QMetaType::QString) {
                text = value.toString();
            } else if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
                // Qt reads an unquoted comma as the break of a list, as in "File1=/p/a,b.bmp" written by
                // hand. The value is the line's text, commas and all.
                if (!lines) {
                    bytes = readStore(fileName).value_or(QByteArray());
                    lines = storeLines(*bytes);
                }
                if (const auto line = lines->values.constFind(sectionKey(section.name, entry.name));
                    line != lines->values.cend()) {
                    const QString lineText = iniText(line->line.sliced(line->equals + 1));
                    // Only a plain text: "@" starts a typed value, "@@" a text that starts with "@".
                    if (!lineText.startsWith(u'@'))
                        text = lineText;
                    else if (lineText.startsWith(QLatin1String("@@")))
                        text = lineText.mid(1);
                }
            }
            if (value.isValid() && !text)
                errors << QCoreApplication::translate("SettingsStore", "'%1' のﾃﾞｰﾀ型が不正です").arg(entry.name);

            const FieldRef field = entry.field(settings);
            if (qint32 *const *integer = std::get_if<qint32 *>(&field)) {
                const qint32 fallback = *std::get<qint32 *>(entry.field(defaults));
                **integer = text ? parseStoredInteger(*text).value_or(fallback) : fallback;
            } else {
                const QString found = text.value_or(QString());
                *std::get<QString *>(field) = found.left(found.indexOf(QChar(0))); // up to the first NUL
            }
        }
    }
    return errors;
}

bool SettingsStore::save(const Settings &settings, QString *failedFile, SaveFailure *failure)
{
    const QString fileName = storeFileName();
    const auto fail = [&](SaveFailure why) {
        if (failedFile)
            *failedFile = fileName;
        if (failure)
            *failure = why;
        return false;
    };
    // A FIFO would block the save, a device or a folder would be replaced by a regular file, and a
    // file too large to be the clock's would be read before it is written.
    if (const std::optional<SaveFailure> why = unusable(fileName))
        return fail(*why);
    if (!QDir().mkpath(QFileInfo(fileName).path()))
        return fail(SaveFailure::WriteFailed);
    // The lock QSettings takes, so that an older copy of the clock never writes in between.
    QLockFile lock(fileName + QStringLiteral(".lock"));
    if (!lock.lock())
        return fail(SaveFailure::WriteFailed);
    const std::optional<QByteArray> old = readStore(fileName);
    if (!old)
        return fail(SaveFailure::WriteFailed);
    const QByteArray bytes = composeStore(*old, settings);
    // A store the next start would refuse is never written: the old one stays.
    if (old->size() > MaxFileBytes || bytes.size() > MaxFileBytes)
        return fail(SaveFailure::TooLarge);
    // The old file is replaced only when every byte of the new one is on the disk. QSaveFile's
    // commit() ignores a failed last flush of its buffer (a write cut short by a full disk) and a
    // failed sync, so both are done and checked first; without a commit the new file is removed.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || ::fsync(file.handle()) != 0 || !file.commit())
        return fail(SaveFailure::WriteFailed);
    return true;
}
