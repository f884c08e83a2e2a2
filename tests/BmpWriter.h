#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <bit>

// Writes BMP files of every header kind, depth and compression, so that the BMP tests and the
// fuzz seeds make their own fixtures. It writes what it is told, mistakes included.
struct BmpWriter
{
    int infoSize = 40;
    int width = 1;
    int height = 1;
    bool topDown = false;
    int bitsPerPixel = 24;
    quint32 compression = 0;
    // Red, green, blue, alpha: stored where the header kind keeps them.
    QList<quint32> masks = {0, 0, 0, 0};
    QList<QRgb> palette;
    // The pixel data as it goes into the file: padded rows, or an RLE stream.
    QByteArray pixels;
    // Where the file header says the pixels start; -1 for right after the colour table.
    qint64 dataOffset = -1;

    // The masks the pixels are packed with: the header's for bit fields, else the defaults.
    QList<quint32> pixelMasks() const
    {
        if (compression == 3 || compression == 6)
            return masks;
        if (bitsPerPixel == 16)
            return {0x7c00, 0x03e0, 0x001f, 0};
        return {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
    }

    qint64 bytesPerRow() const { return (qint64(width) * bitsPerPixel + 31) / 32 * 4; }

    // Stores an uncompressed picture: palette indexes, BGR triples or masked values.
    void setPicture(const QImage &picture)
    {
        pixels = QByteArray(bytesPerRow() * height, 0);
        for (int y = 0; y < height; ++y) {
            uchar *row = reinterpret_cast<uchar *>(pixels.data()) + fileRow(y) * bytesPerRow();
            for (int x = 0; x < width; ++x) {
                const QRgb colour = picture.pixel(x, y);
                if (bitsPerPixel <= 8) {
                    const int bit = x * bitsPerPixel;
                    row[bit / 8] |= uchar(palette.indexOf(colour) << (8 - bitsPerPixel - bit % 8));
                } else if (bitsPerPixel == 24) {
                    row[3 * x] = uchar(qBlue(colour));
                    row[3 * x + 1] = uchar(qGreen(colour));
                    row[3 * x + 2] = uchar(qRed(colour));
                } else {
                    const QList<quint32> m = pixelMasks();
                    const quint32 value = pack(qRed(colour), m[0]) | pack(qGreen(colour), m[1])
                        | pack(qBlue(colour), m[2]) | pack(qAlpha(colour), m[3]);
                    for (int i = 0; i < bitsPerPixel / 8; ++i)
                        row[x * bitsPerPixel / 8 + i] = uchar(value >> 8 * i);
                }
            }
        }
    }

    // Stores a picture as RLE8 or RLE4: each row starts in absolute mode, then runs of one colour.
    void setRlePicture(const QImage &picture)
    {
        const bool rle4 = compression == 2;
        pixels.clear();
        for (int row = 0; row < height; ++row) {
            const int y = height - 1 - row;
            const auto index = [&](int x) { return int(palette.indexOf(picture.pixel(x, y))); };
            int x = 0;
            if (width >= 3) {
                if (rle4)
                    pixels += bytesOf({0, 3, index(0) << 4 | index(1), index(2) << 4});
                else
                    pixels += bytesOf({0, 3, index(0), index(1), index(2), 0});
                x = 3;
            }
            while (x < width) {
                int run = 1;
                while (x + run < width && run < 255 && index(x + run) == index(x))
                    ++run;
                pixels += bytesOf({run, rle4 ? index(x) << 4 | index(x) : index(x)});
                x += run;
            }
            pixels += bytesOf({0, row == height - 1 ? 1 : 0});
        }
    }

    QByteArray bytes() const
    {
        QByteArray info(infoSize, 0);
        put32(&info, 0, quint32(infoSize));
        if (infoSize == 12) {
            put16(&info, 4, quint16(width));
            put16(&info, 6, quint16(height));
            put16(&info, 8, 1);
            put16(&info, 10, quint16(bitsPerPixel));
        } else {
            put32(&info, 4, quint32(width));
            put32(&info, 8, quint32(topDown ? -height : height));
            put16(&info, 12, 1);
            put16(&info, 14, quint16(bitsPerPixel));
            put32(&info, 16, compression);
            put32(&info, 20, quint32(pixels.size()));
            put32(&info, 32, quint32(palette.size()));
            for (int channel = 0; channel < 4 && 44 + 4 * channel <= infoSize; ++channel)
                put32(&info, 40 + 4 * channel, masks[channel]);
            if (infoSize >= 108)
                put32(&info, 56, 0x73524742); // sRGB
        }
        if (infoSize == 40 && (compression == 3 || compression == 6)) {
            QByteArray maskBytes(compression == 6 ? 16 : 12, 0);
            for (int channel = 0; 4 * channel < maskBytes.size(); ++channel)
                put32(&maskBytes, 4 * channel, masks[channel]);
            info += maskBytes;
        }
        for (QRgb colour : palette) {
            info += char(qBlue(colour));
            info += char(qGreen(colour));
            info += char(qRed(colour));
            if (infoSize != 12)
                info += char(0);
        }
        QByteArray file(14, 0);
        file[0] = 'B';
        file[1] = 'M';
        put32(&file, 2, quint32(14 + info.size() + pixels.size()));
        put32(&file, 10, quint32(dataOffset >= 0 ? dataOffset : 14 + info.size()));
        return file + info + pixels;
    }

    int fileRow(int y) const { return topDown ? y : height - 1 - y; }

    static quint32 pack(int value, quint32 mask)
    {
        if (!mask)
            return 0;
        const int shift = std::countr_zero(mask);
        const quint32 max = mask >> shift;
        return quint32((quint64(value) * max + 127) / 255) << shift;
    }

    static QByteArray bytesOf(std::initializer_list<int> values)
    {
        QByteArray data;
        for (int value : values)
            data += char(value);
        return data;
    }

    static void put16(QByteArray *data, int at, quint16 value)
    {
        (*data)[at] = char(value);
        (*data)[at + 1] = char(value >> 8);
    }

    static void put32(QByteArray *data, int at, quint32 value)
    {
        put16(data, at, quint16(value));
        put16(data, at + 2, quint16(value >> 16));
    }
};
