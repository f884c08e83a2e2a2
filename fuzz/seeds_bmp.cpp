// Writes the starting corpus of fuzz_bmp: one small BMP of each kind the reader takes.
#include "BmpWriter.h"
#include "SeedCorpus.h"

namespace {

struct Kind
{
    int infoSize;
    int bits;
    quint32 compression;
    // Red, green, blue, alpha. The list needs all four entries even where no mask applies, since
    // main reads entry 3 of each kind to decide on alpha.
    QList<quint32> masks;
    bool topDown;
};

} // namespace

int main(int argc, char **argv)
{
    SeedCorpus corpus;
    if (!corpus.open(argc, argv, QStringLiteral(".bmp")))
        return 2;
    const QList<quint32> none = {0, 0, 0, 0};
    // Each row fills Kind by position. The 16 rows become seed-0 to seed-15, and the two RLE
    // streams after the loop become seed-16 and seed-17.
    const QList<Kind> kinds = {
        {12, 1, 0, none, false},
        {12, 8, 0, none, false},
        {12, 24, 0, none, false},
        {40, 4, 0, none, false},
        {40, 8, 0, none, true},
        {40, 16, 0, none, false},
        {40, 24, 0, none, true},
        {40, 32, 0, none, false},
        {40, 8, 1, none, false},
        {40, 4, 2, none, false},
        {40, 16, 3, {0xf800, 0x07e0, 0x001f, 0}, false},
        {40, 16, 6, {0x0f00, 0x00f0, 0x000f, 0xf000}, false},
        {52, 32, 3, {0x00ff0000, 0x0000ff00, 0x000000ff, 0}, false},
        {56, 16, 3, {0x7c00, 0x03e0, 0x001f, 0x8000}, true},
        {108, 32, 3, {0x3ff00000, 0x000ffc00, 0x000003ff, 0xc0000000}, false},
        {124, 32, 6, {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000}, true},
    };
    const QList<QRgb> colours = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (const Kind &kind : kinds) {
        BmpWriter writer;
        writer.infoSize = kind.infoSize;
        // An odd width makes rows end short of BMP's four-byte boundary at each depth below 32: at
        // 24 bits, 7 pixels take 21 bytes and are padded to 24.
        writer.width = 7;
        writer.height = 5;
        writer.topDown = kind.topDown;
        writer.bitsPerPixel = kind.bits;
        writer.compression = kind.compression;
        writer.masks = kind.masks;
        // One bit can index two colours only, so the picture is then drawn from black and red
        // alone and each pixel has a palette entry.
        const QList<QRgb> used = kind.bits == 1 ? colours.mid(0, 2) : colours;
        if (kind.bits <= 8)
            writer.palette = used;
        // Some alpha on the diagonal where the kind keeps alpha.
        const bool alpha = kind.masks[3] != 0 || (kind.bits == 32 && kind.compression == 0);
        QImage picture(writer.width, writer.height, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            // With four colours the index moves by 3 per pixel, so row 0 runs 0, 3, 2, 1 and
            // neighbours differ. On the diagonal the mask lowers alpha from 255 to 128.
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, used[(x * 3 + y) % used.size()] & (alpha && x == y ? 0x80ffffff : 0xffffffff));
        }
        if (kind.compression == 1 || kind.compression == 2)
            writer.setRlePicture(picture);
        else
            writer.setPicture(picture);
        if (!corpus.write(writer.bytes()))
            return 1;
    }
    // RLE escapes: delta, end of line, absolute runs and an early end.
    BmpWriter rle;
    rle.width = 6;
    rle.height = 4;
    rle.bitsPerPixel = 8;
    rle.compression = 1;
    rle.palette = colours;
    rle.pixels = QByteArray::fromHex("020100020201010000000003020001000001");
    if (!corpus.write(rle.bytes()))
        return 1;
    // Size and palette carry over from the 8-bit stream. Depth, compression and pixels have to
    // change together, as the pixels are already encoded for that depth.
    rle.bitsPerPixel = 4;
    rle.compression = 2;
    rle.pixels = QByteArray::fromHex("040100020102012000000003120000050120100002220001");
    return corpus.write(rle.bytes()) ? 0 : 1;
}
