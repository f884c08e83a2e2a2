#include "core/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <unistd.h>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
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
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    char m_escapedEnd = 0;
};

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

// What Qt makes of a text that starts with "@": a typed value where the text has one of its forms,
// the text itself otherwise.
IniFile::Value typedValue(const QString &text)
{
    using Kind = IniFile::Value::Kind;
    if (text.endsWith(u')')) {
        // The arguments of "@Rect(…)" and the like are separated by blanks.
        const qsizetype arguments = text.count(u' ') + 1;
        const auto startsWith = [&text](const char *form) { return text.startsWith(QLatin1String(form)); };
        if (startsWith("@String("))
            return {Kind::Text, text.sliced(8).chopped(1)};
        if (startsWith("@ByteArray(") || startsWith("@Variant(") || startsWith("@DateTime(")
            || (startsWith("@Rect(") && arguments == 4) || (startsWith("@Size(") && arguments == 2)
            || (startsWith("@Point(") && arguments == 2))
            return {Kind::OtherType, {}};
        if (text == u"@Invalid()")
            return {Kind::Absent, {}};
    }
    if (text.startsWith(QLatin1String("@@")))
        return {Kind::Text, text.sliced(1)};
    return {Kind::Text, text};
}

} // namespace

QByteArrayView IniFile::Piece::key() const
{
    return equals < 0 ? QByteArrayView() : line.first(equals).trimmed();
}

// The file's logical lines, after a UTF-8 byte-order mark. A line runs on over line ends inside
// quotes and after a backslash, as in Qt's reader. What follows the last one is blanks and
// comments.
QList<IniFile::Piece> IniFile::parse(QByteArrayView data)
{
    QList<Piece> pieces;
    const qsizetype size = data.size();
    qsizetype pos = 0;
    QByteArrayView section;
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
        Piece piece{data.sliced(pos, i - pos),
                    data.sliced(lineStart, i - lineStart),
                    equals < 0 ? -1 : equals - lineStart,
                    {},
                    0,
                    section};
        if (piece.isHeader()) {
            const qsizetype close = piece.line.indexOf(']');
            section = piece.line.sliced(1, (close < 0 ? piece.line.size() : close) - 1).trimmed();
            piece.section = section;
            piece.equals = -1;
        }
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

IniFile::IniFile(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    QByteArrayView data(m_bytes);
    if (data.startsWith("\xEF\xBB\xBF")) {
        m_byteOrderMark = data.first(3);
        data = data.sliced(3);
    }
    m_pieces = parse(data);
}

IniFile::Value IniFile::value(QByteArrayView section, QByteArrayView key) const
{
    const auto last = std::find_if(m_pieces.crbegin(), m_pieces.crend(), [&](const Piece &piece) {
        return !piece.section.isNull() && piece.section == section && piece.equals >= 0 && piece.key() == key;
    });
    if (last == m_pieces.crend())
        return {};
    const QString text = iniText(last->line.sliced(last->equals + 1));
    if (text.startsWith(u'@'))
        return typedValue(text);
    return {Value::Kind::Text, text};
}

QByteArray IniFile::with(const QList<Section> &sections) const
{
    const auto written = [&sections](const Piece &piece) -> const Section * {
        if (piece.section.isNull())
            return nullptr;
        const auto found = std::find_if(sections.cbegin(), sections.cend(),
                                        [&piece](const Section &section) { return section.name == piece.section; });
        return found == sections.cend() ? nullptr : &*found;
    };
    const auto isValueOf = [](const Section &section, const Piece &piece) {
        return piece.equals >= 0
            && std::any_of(section.values.cbegin(), section.values.cend(),
                           [&piece](const auto &value) { return value.first == piece.key(); });
    };

    IniText text(m_byteOrderMark);
    const auto add = [&text](const Piece &piece) { text.add(piece.text, piece.closer, piece.escapedEnd); };
    bool first = true;
    for (const Piece &piece : m_pieces) {
        if (!written(piece)) {
            add(piece);
            first = false;
        }
    }
    for (const Section &section : sections) {
        text.add((first ? "[" : "\n\n[") + section.name + ']');
        first = false;
        for (const Piece &piece : m_pieces) {
            if (written(piece) == &section && !piece.isHeader() && !isValueOf(section, piece))
                add(piece);
        }
        for (const auto &[key, value] : section.values)
            text.add('\n' + key + '=' + iniValue(value));
    }
    text.add("\n");
    return text.bytes();
}

std::optional<QByteArray> IniFile::read(const QString &fileName, qint64 maxBytes)
{
    QFile file(fileName);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool IniFile::write(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile's commit() ignores a failed last flush of its buffer (a write cut short by a full
    // disk) and a failed sync, so both are done and checked first; without a commit the new file is
    // removed.
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
        && ::fsync(file.handle()) == 0 && file.commit();
}
