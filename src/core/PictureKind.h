#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// What kind of picture a file holds, told by its first bytes (its name only for the few formats
// that have no mark of their own), and what would read it. For the message shown when no reader
// of this program or of Qt's takes the file.
struct PictureKind
{
    enum class Reader {
        Unknown,   // nothing recognised
        Package,   // a Debian package brings Qt the reader: `package`
        HeifBuild, // the program's own HEIF reader, missing from this build
        None,      // no package reads it for Qt
    };

    QString name; // as people call the format: "WebP", "SVG"
    Reader reader = Reader::Unknown;
    QString package;
    QByteArray key; // the format's name among QImageReader::supportedImageFormats()

    // Looks at the start of the device without moving it; `fileName` may be empty.
    static PictureKind recognise(QIODevice *device, const QString &fileName);
    static PictureKind recognise(const QByteArray &head, const QString &fileName);

    // Why the picture can't be read and what would read it, for people: the reader is missing, or
    // the file is broken where the reader is there.
    QString unreadableMessage() const;
};
