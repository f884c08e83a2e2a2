/*
 * Reads a BMP's headers in file order and turns their variants into one BmpHeader. looksLikeBmp()
 * only peeks, while read() consumes the optional file header, the info header, any separate masks
 * and the colour table, counting the bytes as it goes. That count checks the stated pixel offset,
 * limits the colour table and stands in for the offset when none is given. The caller's header is
 * assigned only after all checks pass; a failure sets the error text instead.
 */
#include "BmpHeader.h"

#include <QIODevice>

#include <limits>

namespace {

constexpr int FileHeaderSize = 14;

bool isKnownInfoSize(quint32 size)
{
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

const uchar *bytes(const QByteArray &data)
{
    return reinterpret_cast<const uchar *>(data.constData());
}

quint16 le16(const uchar *p)
{
    return quint16(p[0] | p[1] << 8);
}

quint32 le32(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// A sequential device may hand out less than asked for before its end.
QByteArray readUpTo(QIODevice *device, qint64 size, qint64 *consumed)
{
    QByteArray data;
    while (data.size() < size) {
        const QByteArray part = device->read(size - data.size());
        // An empty part means the end or an error; callers notice it by comparing the size they
        // got.
        if (part.isEmpty())
            break;
        data += part;
    }
    *consumed += data.size();
    return data;
}

bool validDepth(int bitsPerPixel, quint32 compression, int infoSize)
{
    switch (compression) {
    case BmpHeader::Rgb:
        return bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16
            || bitsPerPixel == 24 || bitsPerPixel == 32;
    case BmpHeader::Rle8:
        return bitsPerPixel == 8;
    case BmpHeader::Rle4:
        return bitsPerPixel == 4;
    case BmpHeader::BitFields:
    case BmpHeader::AlphaBitFields:
        return infoSize > 12 && (bitsPerPixel == 16 || bitsPerPixel == 32);
    }
    return false;
}

} // namespace

bool BmpHeader::looksLikeBmp(QIODevice *device, bool packedDib)
{
    if (!device || !device->isReadable())
        return false;
    // 18 bytes cover the file header and the size field that opens the info header.
    const QByteArray head = device->peek(FileHeaderSize + 4);
    if (head.startsWith("BM"))
        return head.size() == FileHeaderSize + 4 && isKnownInfoSize(le32(bytes(head) + FileHeaderSize));
    return packedDib && head.size() >= 4 && isKnownInfoSize(le32(bytes(head)));
}

bool BmpHeader::read(QIODevice *device, bool packedDib, BmpHeader *header, QString *error)
{
    const auto fail = [error](const QString &why) {
        *error = why;
        return false;
    };
    BmpHeader h;
    qint64 consumed = 0;
    quint32 dataOffset = 0;
    // "BM" can't be mistaken for a packed DIB's size field: its two bytes read as 19778 in the low
    // half, which matches no known size.
    const bool hasFileHeader = !packedDib || device->peek(2) == "BM";
    if (hasFileHeader) {
        const QByteArray fileHeader = readUpTo(device, FileHeaderSize, &consumed);
        if (fileHeader.size() < FileHeaderSize || !fileHeader.startsWith("BM"))
            return fail(QStringLiteral("not a BMP file"));
        dataOffset = le32(bytes(fileHeader) + 10);
    }

    QByteArray info = readUpTo(device, 4, &consumed);
    if (info.size() < 4)
        return fail(QStringLiteral("the BMP header is cut short"));
    const quint32 infoSize = le32(bytes(info));
    if (!isKnownInfoSize(infoSize))
        return fail(QStringLiteral("unsupported BMP header size %1").arg(infoSize));
    info += readUpTo(device, infoSize - 4, &consumed);
    if (info.size() < qsizetype(infoSize))
        return fail(QStringLiteral("the BMP header is cut short"));
    const uchar *p = bytes(info);
    h.infoSize = int(infoSize);

    quint32 coloursUsed = 0;
    // Held in 64 bits so that the most negative 32-bit height can be negated; its magnitude,
    // 2147483648, is then refused as too large for an int.
    qint64 height = 0;
    // The 12-byte header has unsigned 16-bit sides and no compression field, so such pictures are
    // bottom-up and stay at Rgb.
    if (infoSize == 12) {
        h.width = le16(p + 4);
        height = le16(p + 6);
        h.bitsPerPixel = le16(p + 10);
    } else {
        h.width = qint32(le32(p + 4));
        height = qint32(le32(p + 8));
        h.bitsPerPixel = le16(p + 14);
        h.compression = le32(p + 16);
        coloursUsed = le32(p + 32);
        // Takes only the masks the header has room for: 52 bytes hold red, green and blue, and
        // from 56 bytes on alpha fits as well.
        for (int channel = 0; channel < 4 && 40 + 4 * channel + 4 <= int(infoSize); ++channel)
            h.masks[channel] = le32(p + 40 + 4 * channel);
    }
    // Negative heights mark top-down pictures; the magnitude must still be a valid int.
    h.topDown = height < 0;
    height = qAbs(height);
    if (h.width <= 0 || height <= 0 || height > std::numeric_limits<int>::max())
        return fail(QStringLiteral("the BMP has no pixels (%1 x %2)").arg(h.width).arg(height));
    h.height = int(height);

    // validDepth() would refuse these too; testing them first gives a clearer reason.
    if (h.compression == 4 || h.compression == 5)
        return fail(QStringLiteral("BMPs holding a JPEG or PNG are not supported"));
    if (!validDepth(h.bitsPerPixel, h.compression, h.infoSize))
        return fail(QStringLiteral("unsupported BMP: %1 bits per pixel with compression %2")
                        .arg(h.bitsPerPixel)
                        .arg(h.compression));
    if (h.isRle() && h.topDown)
        return fail(QStringLiteral("a top-down BMP cannot be RLE-compressed"));

    if (h.compression == BitFields || h.compression == AlphaBitFields) {
        // A 40-byte header is followed by its masks; larger headers hold them.
        if (infoSize == 40) {
            const int count = h.compression == AlphaBitFields ? 4 : 3;
            const QByteArray masks = readUpTo(device, 4 * count, &consumed);
            if (masks.size() < 4 * count)
                return fail(QStringLiteral("the BMP colour masks are cut short"));
            for (int channel = 0; channel < count; ++channel)
                h.masks[channel] = le32(bytes(masks) + 4 * channel);
        }
        if (h.bitsPerPixel == 16) {
            // A 16-bit pixel has no bits above these. Left in a mask, they would raise the
            // channel's maximum beyond what a pixel can reach and darken the colours.
            for (quint32 &mask : h.masks)
                mask &= 0xffff;
        }
    } else if (h.bitsPerPixel == 16) {
        h.masks[0] = 0x7c00;
        h.masks[1] = 0x03e0;
        h.masks[2] = 0x001f;
        h.masks[3] = 0;
    } else if (h.bitsPerPixel == 32) {
        // The fourth byte may be alpha or padding; the decoder tells them apart by its values.
        h.masks[0] = 0x00ff0000;
        h.masks[1] = 0x0000ff00;
        h.masks[2] = 0x000000ff;
        h.masks[3] = 0xff000000;
    } else {
        // Larger headers may have filled the masks in. A leftover alpha mask would make
        // hasAlphaChannel() true for pixels that carry no alpha.
        std::fill(std::begin(h.masks), std::end(h.masks), 0);
    }

    // An offset of 0 counts as not given; the pixels are then taken to follow the headers
    // directly.
    if (hasFileHeader && dataOffset != 0 && dataOffset < consumed)
        return fail(QStringLiteral("the BMP pixel offset %1 points into its header").arg(dataOffset));

    if (h.bitsPerPixel <= 8) {
        const int entrySize = infoSize == 12 ? 3 : 4;
        qint64 entries = qint64(1) << h.bitsPerPixel;
        // A count of 0 means a full table, and a count beyond what the depth can index is ignored.
        if (infoSize > 12 && coloursUsed > 0 && coloursUsed < entries)
            entries = coloursUsed;
        // A table that claims more entries than fit before the pixels is cut at the pixels.
        if (hasFileHeader && dataOffset != 0)
            entries = qMin(entries, (dataOffset - consumed) / entrySize);
        const QByteArray table = readUpTo(device, entries * entrySize, &consumed);
        h.palette.fill(qRgb(0, 0, 0), 256);
        // Only whole entries are used, so a table cut short leaves the remaining colours black.
        for (qsizetype i = 0; (i + 1) * entrySize <= table.size(); ++i) {
            const uchar *entry = bytes(table) + i * entrySize;
            h.palette[i] = qRgb(entry[2], entry[1], entry[0]);
        }
    }

    h.headerBytes = consumed;
    h.dataOffset = hasFileHeader && dataOffset != 0 ? dataOffset : consumed;
    *header = h;
    return true;
}
