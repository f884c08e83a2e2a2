/*
 * Finds the orientation tag in the first directory of an EXIF block and maps its value to Qt's
 * transformation flags. The block's byte order mark decides how the number lambda reads multi-byte
 * values, and the directory offset at byte 4 leads to the 12-byte entries, which are searched in
 * turn. Anything unreadable ends as no transformation.
 */
#include "ExifOrientation.h"

QImageIOHandler::Transformations orientationTransformation(int orientation)
{
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

QImageIOHandler::Transformations exifTransformation(const QByteArray &exif)
{
    // The length is given because a plain literal would stop at the first zero byte.
    const QByteArray tiff = exif.startsWith(QByteArray("Exif\0\0", 6)) ? exif.mid(6) : exif;
    if (tiff.size() < 8)
        return QImageIOHandler::TransformationNone;
    const bool little = tiff.startsWith("II");
    if (!little && !tiff.startsWith("MM"))
        return QImageIOHandler::TransformationNone;
    const auto *bytes = reinterpret_cast<const uchar *>(tiff.constData());
    // Gives -1 outside the data, which no field can hold, so a bad directory offset yields -1
    // entries and the loop does not run. Under MM the last byte is the lowest: 01 12 reads as 0x12
    // + 0x100 = 0x0112.
    const auto number = [&](qsizetype at, int length) -> qint64 {
        if (at < 0 || at + length > tiff.size())
            return -1;
        quint32 value = 0;
        for (int i = 0; i < length; ++i)
            value |= quint32(bytes[at + (little ? i : length - 1 - i)]) << (8 * i);
        return value;
    };
    const qint64 directory = number(4, 4);
    const qint64 entries = number(directory, 2);
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + 12 * i;
        if (number(entry, 2) != 0x0112) // Orientation
            continue;
        // A SHORT, count 1, its value in the first two bytes of the value field.
        if (number(entry + 2, 2) != 3)
            return QImageIOHandler::TransformationNone;
        return orientationTransformation(int(number(entry + 8, 2)));
    }
    return QImageIOHandler::TransformationNone;
}
