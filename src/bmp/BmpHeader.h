#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QtGlobal>

class QIODevice;

// What a BMP's headers say about its pixels, read and checked before any pixel is touched. The
// file header (14 bytes) is optional, so that a packed DIB from a clipboard reads too.
struct BmpHeader
{
    enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

    int infoSize = 0;
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    quint32 compression = Rgb;
    // Red, green, blue and alpha masks of 16- and 32-bit pixels; an alpha mask of 0 means none.
    quint32 masks[4] = {};
    // Always 256 entries for indexed pictures, so that any index is safe: entries past the
    // file's own table are black, as Windows shows them.
    QList<QRgb> palette;
    // Where the pixels start and how many header bytes were read, both from the image's start.
    qint64 dataOffset = 0;
    qint64 headerBytes = 0;

    bool isRle() const { return compression == Rle8 || compression == Rle4; }
    bool hasAlphaChannel() const { return masks[3] != 0; }
    qint64 bytesPerRow() const { return (qint64(width) * bitsPerPixel + 31) / 32 * 4; }

    // True when the device starts with something this reader understands; does not move it.
    static bool looksLikeBmp(QIODevice *device, bool packedDib);
    // Reads the headers and the colour table, leaving the device just after them.
    static bool read(QIODevice *device, bool packedDib, BmpHeader *header, QString *error);
};
