#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The text of an INI file as Qt's QSettings writes and reads it, with three rules of the clock's
// own:
// - a value is the whole text of its line: an unquoted comma is part of it, where Qt would read a
//   list ("File1=/p/a,b.bmp" written by hand is one path);
// - every line the clock does not write is kept byte for byte, where it was, and the clock's own
//   values come last in their sections, where Qt reads them over any other line of the same name;
// - a file is replaced only once the whole new one is on the disk.
//
// It parses what it is given once and keeps views into it, so it is neither copied nor moved.
class IniFile
{
public:
    struct Value
    {
        enum class Kind {
            Absent,
            Text,
            OtherType, // a typed value ("@Variant(...)", "@ByteArray(...)"…) that holds no text
        };
        Kind kind = Kind::Absent;
        QString text;
    };

    struct Section
    {
        QByteArray name;
        QList<std::pair<QByteArray, QString>> values; // in the order they are written
    };

    // `bytes` is the whole file, empty for none.
    explicit IniFile(QByteArray bytes = {});
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    // The value that Qt reads for `key` in `section`: that of the last line of that name in any
    // [section] of that name. A text that starts with "@" is read as Qt reads a typed value: "@@"
    // stands for one "@", "@String(…)" holds text, and the other forms hold something else.
    Value value(QByteArrayView section, QByteArrayView key) const;

    // The file with `sections` written in: every line outside them as it was and where it was, then
    // each of them with its lines that are not among its values, and last its values.
    QByteArray with(const QList<Section> &sections) const;

    // The whole of a file, at most `maxBytes` + 1 bytes of it (one byte more than a limit tells a
    // file that grew past it); empty when there is none, nothing when it can't be read.
    static std::optional<QByteArray> read(const QString &fileName, qint64 maxBytes);
    // Puts `bytes` in the place of the file only once every byte is on the disk: a failed write,
    // flush or sync leaves the old file as it was.
    static bool write(const QString &fileName, const QByteArray &bytes);

private:
    // One logical line of the file with the blanks, line ends and comments before it.
    struct Piece
    {
        QByteArrayView text;    // what comes before the line, then the line
        QByteArrayView line;    // the line alone
        qsizetype equals = -1;  // where in `line` its key ends, or -1 for a line that is not a value
        QByteArray closer;      // for a last line that would take in what follows (an open quote, a
                                // last backslash): the bytes that end it and leave its value as read
        char escapedEnd = 0;    // a line ending in an escaped line end: only this byte may follow it,
                                // since Qt reads "\\\r\n" and "\\\n\r" as one escaped line end
        QByteArrayView section; // the [section] it stands in; null before the first
        bool isHeader() const { return line.startsWith('['); }
        QByteArrayView key() const;
    };

    static QList<Piece> parse(QByteArrayView data);

    QByteArray m_bytes;
    QByteArrayView m_byteOrderMark;
    QList<Piece> m_pieces;
};
