// Velmora's own BMP reader: every kind of BMP that Windows shows, what a damaged or hostile file
// gives, and decoding only the rows and columns that a clip rectangle or a scaled size keeps.
#include "BmpWriter.h"
#include "bmp/BmpHandler.h"
#include "bmp/BmpPlugin.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The values are those stored in the file's compression field. Test rows cast them to quint32
// because a QTest column takes values of its declared type and no other.
enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// Every mask list holds four entries, in the order red, green, blue, alpha. A list without alpha
// ends in 0 instead of being shorter, since clipAndScale() reads masks[3] to learn whether a kind
// has alpha.
const QList<quint32> NoMasks = {0, 0, 0, 0};
const QList<quint32> Masks565 = {0xf800, 0x07e0, 0x001f, 0};
const QList<quint32> Masks555 = {0x7c00, 0x03e0, 0x001f, 0};
const QList<quint32> Masks444 = {0x0f00, 0x00f0, 0x000f, 0};
// The colour masks equal those of Masks555; the top bit, unused there, is alpha here.
const QList<quint32> Masks1555 = {0x7c00, 0x03e0, 0x001f, 0x8000};
const QList<quint32> Masks4444 = {0x0f00, 0x00f0, 0x000f, 0xf000};
const QList<quint32> Masks8888 = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
const QList<quint32> MasksX888 = {0x00ff0000, 0x0000ff00, 0x000000ff, 0};
const QList<quint32> MasksBgr = {0x000000ff, 0x0000ff00, 0x00ff0000, 0};
// Fields of 10 bits don't line up with bytes, so a reader that shifts whole bytes gets these
// wrong. The 2 alpha bits can hold four levels, which limits the alpha levels a test may use with
// this list.
const QList<quint32> Masks1010102 = {0x3ff00000, 0x000ffc00, 0x000003ff, 0xc0000000};

// Each channel is 0 or 255, values that a field of any width stores without loss: 255 becomes 31
// in 5 bits and comes back as 255. A colour such as 100 would come back changed and break the
// exact comparisons. As a palette, the eight entries are fewer than the 16 or 256 that 4 and 8
// bits can address.
const QList<QRgb> Colours = {qRgb(0, 0, 0),   qRgb(255, 255, 255), qRgb(255, 0, 0),   qRgb(0, 255, 0),
                             qRgb(0, 0, 255), qRgb(255, 255, 0),   qRgb(0, 255, 255), qRgb(255, 0, 255)};
const QList<QRgb> TwoColours = {qRgb(0, 0, 255), qRgb(255, 255, 0)};

// The colours in a pattern where neighbours differ, so that a pixel taken from the wrong row or
// column shows; with alpha levels each pixel also takes one of them.
QImage makePicture(QSize size, const QList<QRgb> &colours, const QList<int> &alphaLevels = {})
{
    // Not premultiplied, so a pixel with alpha 0 keeps its colour. alpha() needs that: it expects
    // those colours back once an all-zero alpha channel is ignored.
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // With the eight colours, (1, 0) takes entry 3, green, and (0, 1) takes entry 5,
            // yellow. The x * y term makes the step along a row change from row to row, so a row
            // is not just a shifted copy of the one before.
            const QRgb colour = colours[(x * 3 + y * 5 + x * y) % colours.size()];
            // With the levels 255, 0, 136, the pixels (0, 0), (1, 0) and (2, 0) take them in that
            // order, and (0, 1) starts at 136. A list of just 0 gives a picture whose alpha is 0
            // throughout.
            const int alpha = alphaLevels.isEmpty() ? 255 : alphaLevels[(x + 2 * y) % alphaLevels.size()];
            picture.setPixel(x, y, qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
        }
    }
    return picture;
}

// Builds the file description that the tests turn into bytes with bytes(). The picture is handed
// over last, after the depth, masks, row order and palette that its encoding depends on; keep that
// order when adding a field.
BmpWriter makeWriter(int infoSize, int bits, quint32 compression, const QList<quint32> &masks, bool topDown,
                     const QImage &picture)
{
    BmpWriter writer;
    writer.infoSize = infoSize;
    writer.width = picture.width();
    writer.height = picture.height();
    writer.topDown = topDown;
    writer.bitsPerPixel = bits;
    writer.compression = compression;
    writer.masks = masks;
    // One bit can tell apart two palette entries, so 1-bit files need the short palette, and their
    // pictures have to be made from TwoColours as well. Deeper files get no palette.
    if (bits <= 8)
        writer.palette = bits == 1 ? TwoColours : Colours;
    if (compression == Rle8 || compression == Rle4)
        writer.setRlePicture(picture);
    else
        writer.setPicture(picture);
    return writer;
}

// Empty when the images show the same pixels; else where they first differ. Compared as
// premultiplied, the colour of a fully transparent pixel does not count: QImage::scaled drops it.
QString firstDifference(const QImage &actual, const QImage &expected, QImage::Format compareAs = QImage::Format_ARGB32)
{
    // Checked first, because the loop below takes its bounds from one image and reads both.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1 x %2, expected %3 x %4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    // Converting both lets an RGB32 image be compared with an ARGB32 one: its pixels count as
    // alpha 255. The conversion also hides which format the reader chose, so tests that care about
    // it compare format() separately.
    const QImage a = actual.convertToFormat(compareAs);
    const QImage e = expected.convertToFormat(compareAs);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // The two pixels are printed as eight hex digits, AARRGGBB, so that a wrong alpha can
            // be told from a wrong colour.
            if (a.pixel(x, y) != e.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(e.pixel(x, y), 8, 16, QLatin1Char('0'));
        }
    }
    // Callers compare the result with an empty QString, so that a failing test prints the position
    // and both values.
    return {};
}

// Reads the way an application does, through QImageReader, which finds the handler by the name
// "bmp". An invalid clip or size, the default, leaves that option unset; with both set, the clip
// is taken first and then scaled. A refused file gives a null image.
QImage readBmp(const QByteArray &data, const QRect &clip = {}, const QSize &scaled = {})
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    if (clip.isValid())
        reader.setClipRect(clip);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    return reader.read();
}

// Reads through the handler itself, whose error string says why a file was refused.
QImage readWithHandler(const QByteArray &data, const QSize &scaled, QString *error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    BmpHandler handler;
    handler.setDevice(&buffer);
    // An invalid size means the picture is read at its own size. The option has to be set before
    // read(), which decides by it how large an image to allocate.
    if (scaled.isValid())
        handler.setOption(QImageIOHandler::ScaledSize, scaled);
    QImage image;
    // A failed read may have touched the image already. Resetting it makes isNull() a dependable
    // sign of refusal for refused().
    if (!handler.read(&image))
        image = QImage();
    *error = handler.errorString();
    return image;
}

// A file that counts the bytes read from it, to show that rows left out are not read.
class CountingFile : public QFile
{
public:
    using QFile::QFile;
    // Grows over the file's whole life and is not reset by seeking, so bytes read twice count
    // twice.
    qint64 bytesRead = 0;

protected:
    // QIODevice fetches its data through this virtual function, so overriding it catches the reads
    // whichever public function asked for them. With buffering on it would count whole buffers
    // read ahead, which is why readsOnlyRowsNeeded() opens the file unbuffered.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 read = QFile::readData(data, maxSize);
        // QFile reports an error as -1, which must not lower the count.
        bytesRead += qMax<qint64>(0, read);
        return read;
    }
};

// Rows of letters, one per pixel: W white, K black, R red, G green, B blue.
QImage pictureFromRows(const QStringList &rows)
{
    // A letter that is not listed here looks up as 0, which an RGB32 image shows as black, so a
    // typing error in the rows looks like K.
    const QHash<QChar, QRgb> colours = {{'W', qRgb(255, 255, 255)},
                                        {'K', qRgb(0, 0, 0)},
                                        {'R', qRgb(255, 0, 0)},
                                        {'G', qRgb(0, 255, 0)},
                                        {'B', qRgb(0, 0, 255)}};
    // The first row sets the width. The list must not be empty and the other rows must be at least
    // as long as the first, or the indexing below runs out of range.
    QImage picture(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, colours.value(rows[y][x]));
    }
    return picture;
}

} // namespace

// Each test slot with a _data partner runs once per row of that partner, fetching the columns by
// name and type. The tests share no members: each builds its own file, in memory or in a temporary
// folder, and depends on the others for nothing but the set-up in initTestCase().
class TestBmp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void kinds_data();
    void kinds();
    void rleEscapes_data();
    void rleEscapes();
    void truncated_data();
    void truncated();
    void alpha_data();
    void alpha();
    void indexPastTable();
    void refused_data();
    void refused();
    void sizeFromHeader();
    void clipAndScale_data();
    void clipAndScale();
    void readsOnlyRowsNeeded_data();
    void readsOnlyRowsNeeded();
    void chosenOverQtReader_data();
    void chosenOverQtReader();
};

void TestBmp::initTestCase()
{
    // Runs once, before the first test, so that the plugin is in place when a QImageReader first
    // looks for a "bmp" handler. Without it the request would go to Qt's own BMP reader, and the
    // tests would check the wrong code.
    importBmpPlugin();
    // The refusals are checked through the handler's error string.
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.imageio.warning=false"));
}

// Each row describes a file and the QImage format expected for it. Files with an alpha mask, and
// 32-bit files without masks, give ARGB32 here; the rest have nowhere to keep alpha and give
// RGB32.
void TestBmp::kinds_data()
{
    QTest::addColumn<int>("infoSize");
    QTest::addColumn<int>("bits");
    QTest::addColumn<quint32>("compression");
    QTest::addColumn<QList<quint32>>("masks");
    QTest::addColumn<bool>("topDown");
    QTest::addColumn<QList<int>>("alphaLevels");
    QTest::addColumn<QImage::Format>("format");

    const QList<int> opaque;
    // For alpha fields of 1 or 2 bits, which can store these two ends exactly. The level 136 would
    // not survive them: in 2 bits it becomes 2, which reads back as 170.
    const QList<int> twoLevels = {255, 0};
    // 136 is 0x88, so 4 bits hold it as 8, and 8 * 17 gives 136 again. A middle level shows that
    // alpha is scaled to the full range and not just switched between on and off.
    const QList<int> threeLevels = {255, 0, 136};
    const auto rgb = QImage::Format_RGB32;
    const auto argb = QImage::Format_ARGB32;
    QTest::newRow("12-byte 1-bit") << 12 << 1 << quint32(Rgb) << NoMasks << false << opaque << rgb;
    // The 12-byte header has no field for the number of colours. Its table would have 16 entries
    // by the depth, or 256 in the next row, but holds eight, so a reader must not run on into the
    // pixels in search of the others.
    QTest::newRow("12-byte 4-bit short table") << 12 << 4 << quint32(Rgb) << NoMasks << false << opaque << rgb;
    QTest::newRow("12-byte 8-bit short table") << 12 << 8 << quint32(Rgb) << NoMasks << false << opaque << rgb;
    QTest::newRow("12-byte 24-bit") << 12 << 24 << quint32(Rgb) << NoMasks << false << opaque << rgb;
    QTest::newRow("40-byte 1-bit") << 40 << 1 << quint32(Rgb) << NoMasks << false << opaque << rgb;
    QTest::newRow("40-byte 4-bit") << 40 << 4 << quint32(Rgb) << NoMasks << false << opaque << rgb;
    QTest::newRow("40-byte 8-bit") << 40 << 8 << quint32(Rgb) << NoMasks << false << opaque << rgb;
    QTest::newRow("40-byte 8-bit top-down") << 40 << 8 << quint32(Rgb) << NoMasks << true << opaque << rgb;
    QTest::newRow("40-byte 16-bit") << 40 << 16 << quint32(Rgb) << NoMasks << false << opaque << rgb;
    QTest::newRow("40-byte 16-bit top-down") << 40 << 16 << quint32(Rgb) << NoMasks << true << opaque << rgb;
    QTest::newRow("40-byte 24-bit") << 40 << 24 << quint32(Rgb) << NoMasks << false << opaque << rgb;
    QTest::newRow("40-byte 24-bit top-down") << 40 << 24 << quint32(Rgb) << NoMasks << true << opaque << rgb;
    // The fourth byte of each pixel holds 255 here, and the reader takes it as alpha although no
    // mask says so. alpha() covers the same kind with that byte at 0.
    QTest::newRow("40-byte 32-bit") << 40 << 32 << quint32(Rgb) << NoMasks << false << opaque << argb;
    QTest::newRow("40-byte RLE8") << 40 << 8 << quint32(Rle8) << NoMasks << false << opaque << rgb;
    QTest::newRow("40-byte RLE4") << 40 << 4 << quint32(Rle4) << NoMasks << false << opaque << rgb;
    QTest::newRow("bit fields 565") << 40 << 16 << quint32(BitFields) << Masks565 << false << opaque << rgb;
    QTest::newRow("bit fields 555") << 40 << 16 << quint32(BitFields) << Masks555 << false << opaque << rgb;
    QTest::newRow("bit fields 444") << 40 << 16 << quint32(BitFields) << Masks444 << false << opaque << rgb;
    QTest::newRow("bit fields 888") << 40 << 32 << quint32(BitFields) << MasksX888 << false << opaque << rgb;
    QTest::newRow("bit fields blue first") << 40 << 32 << quint32(BitFields) << MasksBgr << false << opaque << rgb;
    // With a 40-byte header the masks follow the header, and this compression value announces four
    // of them where BitFields announces three.
    QTest::newRow("alpha bit fields 1555")
        << 40 << 16 << quint32(AlphaBitFields) << Masks1555 << false << twoLevels << argb;
    QTest::newRow("alpha bit fields 4444")
        << 40 << 16 << quint32(AlphaBitFields) << Masks4444 << false << threeLevels << argb;
    QTest::newRow("alpha bit fields 8888")
        << 40 << 32 << quint32(AlphaBitFields) << Masks8888 << false << threeLevels << argb;
    QTest::newRow("alpha bit fields 10-10-10-2")
        << 40 << 32 << quint32(AlphaBitFields) << Masks1010102 << false << twoLevels << argb;
    QTest::newRow("52-byte 565") << 52 << 16 << quint32(BitFields) << Masks565 << false << opaque << rgb;
    QTest::newRow("52-byte 888") << 52 << 32 << quint32(BitFields) << MasksX888 << false << opaque << rgb;
    // From 56 bytes on, the header itself has room for an alpha mask, so plain BitFields is enough
    // for alpha here and in the larger headers.
    QTest::newRow("56-byte 1555") << 56 << 16 << quint32(BitFields) << Masks1555 << false << twoLevels << argb;
    QTest::newRow("56-byte 4444") << 56 << 16 << quint32(BitFields) << Masks4444 << false << threeLevels << argb;
    QTest::newRow("56-byte 8888") << 56 << 32 << quint32(BitFields) << Masks8888 << false << threeLevels << argb;
    QTest::newRow("56-byte 8888 top-down")
        << 56 << 32 << quint32(AlphaBitFields) << Masks8888 << true << threeLevels << argb;
    QTest::newRow("108-byte 565") << 108 << 16 << quint32(BitFields) << Masks565 << false << opaque << rgb;
    QTest::newRow("108-byte 8888") << 108 << 32 << quint32(BitFields) << Masks8888 << false << threeLevels << argb;
    QTest::newRow("108-byte 8-bit") << 108 << 8 << quint32(Rgb) << NoMasks << false << opaque << rgb;
    QTest::newRow("108-byte RLE8") << 108 << 8 << quint32(Rle8) << NoMasks << false << opaque << rgb;
    QTest::newRow("124-byte 24-bit top-down") << 124 << 24 << quint32(Rgb) << NoMasks << true << opaque << rgb;
    QTest::newRow("124-byte 8888 top-down")
        << 124 << 32 << quint32(BitFields) << Masks8888 << true << threeLevels << argb;
    QTest::newRow("124-byte 4-bit") << 124 << 4 << quint32(Rgb) << NoMasks << false << opaque << rgb;
    QTest::newRow("124-byte RLE4") << 124 << 4 << quint32(Rle4) << NoMasks << false << opaque << rgb;
}

void TestBmp::kinds()
{
    QFETCH(int, infoSize);
    QFETCH(int, bits);
    QFETCH(quint32, compression);
    QFETCH(QList<quint32>, masks);
    QFETCH(bool, topDown);
    QFETCH(QList<int>, alphaLevels);
    QFETCH(QImage::Format, format);

    // Odd sizes, so that every depth pads its rows.
    const QImage picture = makePicture(QSize(7, 5), bits == 1 ? TwoColours : Colours, alphaLevels);
    const QImage image = readBmp(makeWriter(infoSize, bits, compression, masks, topDown, picture).bytes());
    // Checked separately because firstDifference() converts both images to one format and would
    // not notice a wrong choice.
    QCOMPARE(image.format(), format);
    QCOMPARE(firstDifference(image, picture), QString());
}

void TestBmp::rleEscapes_data()
{
    QTest::addColumn<quint32>("compression");
    QTest::addColumn<QByteArray>("stream");
    // Top row first, so the stream's first row is the last string. In the first case 0201 writes
    // GG, then the delta 00020201 moves 2 right and 1 up, to column 4 of the next row, where 0100
    // puts R. After the end of line, 0003 copies the three indices 02 00 01 as BRG, and a padding
    // byte makes their count even. Skipped pixels stay white.
    QTest::addColumn<QStringList>("expected");

    // Palette: 0 red, 1 green, 2 blue; the picture is 6 x 4 and its first row in the stream is
    // the bottom one.
    QTest::newRow("RLE8 delta and end of line") << quint32(Rle8)
                                                << QByteArray::fromHex("0201"
                                                                       "00020201"
                                                                       "0100"
                                                                       "0000"
                                                                       "000302000100"
                                                                       "0001")
                                                << QStringList{"WWWWWW", "BRGWWW", "WWWWRW", "GGWWWW"};
    QTest::newRow("RLE8 end of picture early") << quint32(Rle8)
                                               << QByteArray::fromHex("0300"
                                                                      "0001")
                                               << QStringList{"WWWWWW", "WWWWWW", "WWWWWW", "RRRWWW"};
    // The run asks for ten green pixels in a row of six. The other four are dropped and do not
    // wrap: the next row starts with B at column 0, after the end of line.
    QTest::newRow("RLE8 run past the row end") << quint32(Rle8)
                                               << QByteArray::fromHex("0a01"
                                                                      "0000"
                                                                      "0102"
                                                                      "0001")
                                               << QStringList{"WWWWWW", "WWWWWW", "BWWWWW", "GGGGGG"};
    // The stream ends in the middle of an escape: 00 without its second byte. The two pixels
    // written before it are kept and the picture is not refused.
    QTest::newRow("RLE8 data runs out") << quint32(Rle8)
                                        << QByteArray::fromHex("0202"
                                                               "00")
                                        << QStringList{"WWWWWW", "WWWWWW", "WWWWWW", "BBWWWW"};
    // The delta moves up nine rows in a picture of four. The run after it has no row to go to and
    // must be ignored, not written outside the image.
    QTest::newRow("RLE8 delta past the last row") << quint32(Rle8)
                                                  << QByteArray::fromHex("0100"
                                                                         "00020009"
                                                                         "0101")
                                                  << QStringList{"WWWWWW", "WWWWWW", "WWWWWW", "RWWWWW"};
    // Index 7 in a table of three gives black, which differs from the white of pixels that were
    // not written at all.
    QTest::newRow("RLE8 index past the table") << quint32(Rle8)
                                               << QByteArray::fromHex("0207"
                                                                      "0001")
                                               << QStringList{"WWWWWW", "WWWWWW", "WWWWWW", "KKWWWW"};
    // A run alternates between the two halves of its byte: 0401 is RGRG. The delta 00020102 leads
    // to column 5 two rows up, where 0120 writes one pixel, from the high half. The absolute run
    // 0003 takes 1, 2, 0 from the bytes 12 00; two bytes are already even, so no padding follows.
    QTest::newRow("RLE4 delta and end of line") << quint32(Rle4)
                                                << QByteArray::fromHex("0401"
                                                                       "00020102"
                                                                       "0120"
                                                                       "0000"
                                                                       "00031200"
                                                                       "0001")
                                                << QStringList{"GBRWWW", "WWWWWB", "WWWWWW", "RGRGWW"};
    // Five pixels fill three bytes, the last half used, and a padding byte follows. If that were
    // not skipped, 0002 would be read next, as a delta. The run 0222 then has one pixel left in
    // the row and loses the other.
    QTest::newRow("RLE4 odd absolute run is padded") << quint32(Rle4)
                                                     << QByteArray::fromHex("0005012010"
                                                                            "00"
                                                                            "0222"
                                                                            "0001")
                                                     << QStringList{"WWWWWW", "WWWWWW", "WWWWWW", "RGBRGB"};
}

void TestBmp::rleEscapes()
{
    QFETCH(quint32, compression);
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, expected);

    BmpWriter writer;
    writer.width = 6;
    writer.height = 4;
    writer.bitsPerPixel = compression == Rle8 ? 8 : 4;
    writer.compression = compression;
    writer.palette = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    // The stream goes in as it stands, not through setRlePicture(), so the reader meets exactly
    // these escapes. Expected rows come from pictureFromRows().
    writer.pixels = stream;
    const QImage image = readBmp(writer.bytes());
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(firstDifference(image, pictureFromRows(expected)), QString());
}

void TestBmp::truncated_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("topDown");
    QTest::addColumn<int>("rowsKept");
    QTest::addColumn<int>("bytesOfNextRow");

    QTest::newRow("24-bit, 2 rows and 4 pixels") << 24 << false << 2 << 12;
    // Eight bytes are two pixels of three bytes and two bytes of a third. That third pixel is
    // incomplete and has to be white as well.
    QTest::newRow("24-bit top-down, 1 row and 2 pixels and a bit") << 24 << true << 1 << 8;
    QTest::newRow("8-bit, 3 rows") << 8 << false << 3 << 0;
    QTest::newRow("4-bit top-down, 1 row and 4 pixels") << 4 << true << 1 << 2;
    QTest::newRow("1-bit, 4 rows and 8 pixels") << 1 << false << 4 << 1;
    // The file ends where its pixels should begin: this gives a white picture, not a null one.
    QTest::newRow("16-bit, no pixels at all") << 16 << false << 0 << 0;
}

void TestBmp::truncated()
{
    QFETCH(int, bits);
    QFETCH(bool, topDown);
    QFETCH(int, rowsKept);
    QFETCH(int, bytesOfNextRow);

    const QImage picture = makePicture(QSize(13, 6), bits == 1 ? TwoColours : Colours);
    const BmpWriter writer = makeWriter(40, bits, Rgb, NoMasks, topDown, picture);
    const QByteArray file = writer.bytes();
    // The size of the file without its pixels is where they start. For the first case a row takes
    // 13 * 3 = 39 bytes, padded to 40, so 2 * 40 + 12 bytes of pixels are kept.
    const qint64 kept = file.size() - writer.pixels.size() + rowsKept * writer.bytesPerRow() + bytesOfNextRow;

    // Rows the file lost, and pixels of a row it lost part of, are white.
    QImage expected = picture;
    // Rounds down, so a pixel that was cut counts as lost: 8 * 8 / 24 is 2.
    const int pixelsOfNextRow = bytesOfNextRow * 8 / bits;
    for (int y = 0; y < expected.height(); ++y) {
        // The cut follows the order of rows in the file, not in the picture. In a bottom-up file
        // of six rows, y = 5 is file row 0; with two rows and 12 bytes kept, y = 5 and 4 are
        // whole, y = 3 has four pixels, and the rows above are white.
        const int fileRow = writer.fileRow(y);
        for (int x = 0; x < expected.width(); ++x) {
            if (fileRow > rowsKept || (fileRow == rowsKept && x >= pixelsOfNextRow))
                expected.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    const QImage image = readBmp(file.left(kept));
    QCOMPARE(firstDifference(image, expected), QString());
}

void TestBmp::alpha_data()
{
    QTest::addColumn<int>("infoSize");
    QTest::addColumn<int>("bits");
    QTest::addColumn<quint32>("compression");
    QTest::addColumn<QList<quint32>>("masks");
    QTest::addColumn<bool>("oneAlphaPixel");
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<QSize>("scaled");
    QTest::addColumn<QImage::Format>("format");

    const QRect whole;
    const QSize unscaled;
    const auto rgb = QImage::Format_RGB32;
    const auto argb = QImage::Format_ARGB32;
    // Many programs leave the fourth byte at 0. Taken at its word the picture would be invisible,
    // so alpha that is 0 in every pixel counts as no alpha and the colours show as opaque.
    QTest::newRow("32-bit, zero alpha is no alpha")
        << 40 << 32 << quint32(Rgb) << NoMasks << false << whole << unscaled << rgb;
    // A single pixel with alpha other than 0 shows that the channel is in use, so the zeros
    // elsewhere now mean transparent.
    QTest::newRow("32-bit, one alpha pixel keeps alpha")
        << 40 << 32 << quint32(Rgb) << NoMasks << true << whole << unscaled << argb;
    QTest::newRow("56-byte 8888, zero alpha")
        << 56 << 32 << quint32(BitFields) << Masks8888 << false << whole << unscaled << rgb;
    QTest::newRow("alpha bit fields 1555, zero alpha")
        << 40 << 16 << quint32(AlphaBitFields) << Masks1555 << false << whole << unscaled << rgb;
    QTest::newRow("124-byte 8888, one alpha pixel")
        << 124 << 32 << quint32(BitFields) << Masks8888 << true << whole << unscaled << argb;
    // The clip and the scaling leave out the one pixel with alpha: the file still has alpha.
    QTest::newRow("clipped away from the alpha pixel")
        << 40 << 32 << quint32(Rgb) << NoMasks << true << QRect(0, 0, 3, 2) << unscaled << argb;
    QTest::newRow("scaled past the alpha pixel")
        << 40 << 32 << quint32(Rgb) << NoMasks << true << whole << QSize(2, 2) << argb;
    // The rule for all-zero alpha holds for a scaled read too: the result is opaque.
    QTest::newRow("scaled, zero alpha") << 40 << 32 << quint32(Rgb) << NoMasks << false << whole << QSize(3, 2) << rgb;
}

void TestBmp::alpha()
{
    QFETCH(int, infoSize);
    QFETCH(int, bits);
    QFETCH(quint32, compression);
    QFETCH(QList<quint32>, masks);
    QFETCH(bool, oneAlphaPixel);
    QFETCH(QRect, clip);
    QFETCH(QSize, scaled);
    QFETCH(QImage::Format, format);

    QImage picture = makePicture(QSize(5, 4), Colours, {0});
    // The last pixel of the last row, so that it lies outside the clip of 3 x 2 and a reader has
    // to look at pixels it does not return to know the file has alpha.
    if (oneAlphaPixel)
        picture.setPixel(4, 3, qRgba(255, 0, 0, 255));
    const QImage image = readBmp(makeWriter(infoSize, bits, compression, masks, false, picture).bytes(), clip, scaled);

    QImage expected = picture;
    // Dropping the channel keeps the colours and makes each pixel opaque, which is what the reader
    // should have done with alpha that is 0 throughout.
    if (!oneAlphaPixel)
        expected = expected.convertToFormat(QImage::Format_RGB32);
    // Clip before scale, the order QImageReader defines; the other way round the rectangle would
    // refer to the scaled picture.
    if (clip.isValid())
        expected = expected.copy(clip);
    if (scaled.isValid())
        expected = expected.scaled(scaled, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QCOMPARE(image.format(), format);
    QCOMPARE(firstDifference(image, expected, QImage::Format_ARGB32_Premultiplied), QString());
}

void TestBmp::indexPastTable()
{
    BmpWriter writer;
    writer.width = 3;
    writer.height = 1;
    writer.bitsPerPixel = 8;
    writer.palette = {qRgb(255, 0, 0), qRgb(0, 255, 0)};
    // One uncompressed row of three indices, 1, 200 and 0, and a byte that pads it to four. Index
    // 200 is past the table of two and gives black; its neighbours are not affected.
    writer.pixels = QByteArray::fromHex("01c800"
                                        "00");
    QCOMPARE(firstDifference(readBmp(writer.bytes()), pictureFromRows({"GKR"})), QString());
}

void TestBmp::refused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("scaled");
    // Empty for a file that has to be read after all.
    QTest::addColumn<QString>("error");

    // Sets the header and the pixel bytes independently, so that a header can claim far more than
    // the file holds.
    const auto writer = [](int width, int height, int bits, quint32 compression, const QByteArray &pixels) {
        BmpWriter w;
        w.width = width;
        w.height = height;
        w.bitsPerPixel = bits;
        w.compression = compression;
        if (bits <= 8)
            w.palette = {qRgb(255, 0, 0)};
        w.pixels = pixels;
        return w;
    };
    const QByteArray endOfPicture = QByteArray::fromHex("0001");
    // Also far too short, but the expected message is about the dimensions: they are checked
    // before the amount of data.
    QTest::newRow("100000 x 100000")
        << writer(100000, 100000, 24, Rgb, QByteArray(16, 0)).bytes() << QSize()
        << "the BMP claims 100000 x 100000 pixels, more than the 65535 x 65535 this reader accepts";
    // Within the limit on dimensions, but uncompressed pixels of this size need 10.8 GB. The small
    // scaled size does not excuse the missing data.
    QTest::newRow("60000 x 60000 in 16 bytes")
        << writer(60000, 60000, 24, Rgb, QByteArray(16, 0)).bytes() << QSize(64, 64)
        << "the BMP claims 60000 x 60000 pixels but holds only 16 bytes of them";
    // RLE data may be this short, as two bytes can end a picture of any size, so its length proves
    // nothing. What stops it is the image to allocate, 14.4 GB at four bytes a pixel.
    QTest::newRow("RLE 60000 x 60000 read whole") << writer(60000, 60000, 8, Rle8, endOfPicture).bytes() << QSize()
                                                  << "a 60000 x 60000 image is over the allocation limit";
    // The same file passes when scaled, because memory is needed for the 64 x 64 result and not
    // for the size claimed.
    QTest::newRow("RLE 60000 x 60000 scaled to 64 x 64")
        << writer(60000, 60000, 8, Rle8, endOfPicture).bytes() << QSize(64, 64) << QString();
    QTest::newRow("no width") << writer(0, 5, 24, Rgb, {}).bytes() << QSize() << "the BMP has no pixels (0 x 5)";
    BmpWriter lowest = writer(1, 1, 24, Rgb, QByteArray(4, 0));
    QByteArray lowestFile = lowest.bytes();
    // Byte 22 is the height: 14 bytes of file header, then 4 each for header size and width. A
    // negative height means top-down, but the lowest int has no positive counterpart in 32 bits,
    // so turning it round without a wider type would overflow.
    BmpWriter::put32(&lowestFile, 22, 0x80000000);
    QTest::newRow("height of the lowest int") << lowestFile << QSize() << "the BMP has no pixels (1 x 2147483648)";
    QByteArray oddHeader = writer(1, 1, 24, Rgb, QByteArray(4, 0)).bytes();
    // Byte 14 is the first field of the second header, its own size. It is patched afterwards so
    // that the rest of the file stays well formed.
    BmpWriter::put32(&oddHeader, 14, 64);
    QTest::newRow("64-byte header") << oddHeader << QSize() << "unsupported BMP header size 64";
    QTest::newRow("header cut short") << writer(1, 1, 24, Rgb, QByteArray(4, 0)).bytes().left(30) << QSize()
                                      << "the BMP header is cut short";
    BmpWriter intoHeader = writer(1, 1, 24, Rgb, QByteArray(4, 0));
    // The headers take more than 20 bytes, so pixels starting there would be read from header
    // fields.
    intoHeader.dataOffset = 20;
    QTest::newRow("pixels inside the header")
        << intoHeader.bytes() << QSize() << "the BMP pixel offset 20 points into its header";
    BmpWriter topDownRle = writer(2, 2, 8, Rle8, endOfPicture);
    topDownRle.topDown = true;
    QTest::newRow("top-down RLE") << topDownRle.bytes() << QSize() << "a top-down BMP cannot be RLE-compressed";
    QTest::newRow("16-bit RLE8") << writer(2, 2, 16, Rle8, endOfPicture).bytes() << QSize()
                                 << "unsupported BMP: 16 bits per pixel with compression 1";
    QTest::newRow("JPEG inside") << writer(2, 2, 0, 4, QByteArray(8, 0)).bytes() << QSize()
                                 << "BMPs holding a JPEG or PNG are not supported";
    QTest::newRow("not a BMP") << QByteArray("GIF89a and some more bytes") << QSize() << "not a BMP file";
}

void TestBmp::refused()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, scaled);
    QFETCH(QString, error);

    QString reason;
    const QImage image = readWithHandler(file, scaled, &reason);
    // The whole message is compared, so a file refused for some other reason than the intended one
    // fails the test. On success the message must be empty.
    QCOMPARE(reason, error);
    QCOMPARE(image.isNull(), !error.isEmpty());
    if (error.isEmpty())
        QCOMPARE(image.size(), scaled);
}

void TestBmp::sizeFromHeader()
{
    // The size comes from the header, so a caller can name a picture too large to read, and the
    // header read for it is not read again by read().
    BmpWriter huge;
    huge.width = 100000;
    huge.height = 70000;
    huge.pixels = QByteArray(16, 0);
    QBuffer hugeBuffer;
    hugeBuffer.setData(huge.bytes());
    hugeBuffer.open(QIODevice::ReadOnly);
    QImageReader hugeReader(&hugeBuffer, "bmp");
    // Both sides are over the 65535 that read() accepts, yet the size is still reported; the
    // refusal comes with the read below.
    QCOMPARE(hugeReader.size(), QSize(100000, 70000));
    QVERIFY(hugeReader.read().isNull());

    const QImage picture = makePicture(QSize(9, 4), Colours);
    QBuffer buffer;
    buffer.setData(makeWriter(40, 24, Rgb, NoMasks, false, picture).bytes());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // Asking for the size moves the buffer past the header. The read() below has to go on from
    // what was remembered; parsing again from there would take other bytes for a header.
    QCOMPARE(reader.size(), QSize(9, 4));
    QCOMPARE(reader.imageFormat(), QImage::Format_RGB32);
    QCOMPARE(firstDifference(reader.read(), picture), QString());
}

void TestBmp::clipAndScale_data()
{
    QTest::addColumn<int>("infoSize");
    QTest::addColumn<int>("bits");
    QTest::addColumn<quint32>("compression");
    QTest::addColumn<QList<quint32>>("masks");
    QTest::addColumn<bool>("topDown");
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<QSize>("scaled");

    // What the file is like. Each kind is combined with each Case below.
    struct Kind
    {
        const char *name;
        int infoSize;
        int bits;
        quint32 compression;
        QList<quint32> masks;
        bool topDown;
    };
    // Between them the kinds cover pixels smaller than a byte, where a clip can start inside one,
    // RLE, where skipped pixels still have to be decoded to find the next, both row orders, and
    // masks with and without alpha.
    const Kind kinds[] = {
        {"24-bit", 40, 24, Rgb, NoMasks, false},     {"8-bit top-down", 40, 8, Rgb, NoMasks, true},
        {"1-bit", 40, 1, Rgb, NoMasks, false},       {"4-bit", 40, 4, Rgb, NoMasks, false},
        {"RLE8", 40, 8, Rle8, NoMasks, false},       {"RLE4", 40, 4, Rle4, NoMasks, false},
        {"565", 52, 16, BitFields, Masks565, false}, {"8888 top-down", 56, 32, BitFields, Masks8888, true},
    };
    struct Case
    {
        const char *name;
        QRect clip;
        QSize scaled;
    };
    // For a picture of 37 x 23. The far corner clip ends exactly at its edges, 30 + 7 and 20 + 3;
    // the next one reaches past them and keeps the same 7 x 3 pixels.
    const Case cases[] = {
        {"clip", QRect(5, 3, 20, 11), QSize()},
        {"clip at the far corner", QRect(30, 20, 7, 3), QSize()},
        {"clip past the edge", QRect(30, 20, 20, 20), QSize()},
        {"scale down", QRect(), QSize(10, 7)},
        {"scale up", QRect(), QSize(80, 50)},
        {"scale to odd sizes", QRect(), QSize(13, 29)},
        {"scale to one pixel", QRect(), QSize(1, 1)},
        {"scale to the same size", QRect(), QSize(37, 23)},
        {"clip then scale", QRect(4, 2, 17, 13), QSize(31, 5)},
    };
    for (const Kind &kind : kinds) {
        for (const Case &c : cases) {
            // 8 kinds by 9 cases make 72 rows. The joined name tells which pair failed.
            QTest::addRow("%s, %s", kind.name, c.name)
                << kind.infoSize << kind.bits << kind.compression << kind.masks << kind.topDown << c.clip << c.scaled;
        }
    }
}

void TestBmp::clipAndScale()
{
    QFETCH(int, infoSize);
    QFETCH(int, bits);
    QFETCH(quint32, compression);
    QFETCH(QList<quint32>, masks);
    QFETCH(bool, topDown);
    QFETCH(QRect, clip);
    QFETCH(QSize, scaled);

    // The alpha mask decides: a kind without one could not store other levels than 255.
    const QList<int> alphaLevels = masks[3] ? QList<int>{255, 0, 136} : QList<int>{};
    const QImage picture = makePicture(QSize(37, 23), bits == 1 ? TwoColours : Colours, alphaLevels);
    const QByteArray file = makeWriter(infoSize, bits, compression, masks, topDown, picture).bytes();

    // The whole picture is checked first, so that a failure further down points to clipping or
    // scaling and not to the decoding of this kind.
    QImage expected = readBmp(file);
    QCOMPARE(firstDifference(expected, picture), QString());
    if (clip.isValid())
        expected = expected.copy(clip & expected.rect());
    // The fast transformation picks one source pixel for each result pixel and mixes none. The
    // reader has to pick the same ones, which is also what lets it skip the others.
    if (scaled.isValid())
        expected = expected.scaled(scaled, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QCOMPARE(firstDifference(readBmp(file, clip, scaled), expected, QImage::Format_ARGB32_Premultiplied), QString());
}

void TestBmp::readsOnlyRowsNeeded_data()
{
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<QSize>("scaled");
    QTest::addColumn<QSize>("size");
    // The pixel bytes needed plus 4096 for the headers. A clip of 128 columns needs 384 bytes a
    // row, and the limit allows 400, so reading whole rows would exceed it.
    QTest::addColumn<qint64>("mostBytes");

    // The file holds 16384 rows of 49152 bytes, 805 MB.
    QTest::newRow("clip") << QRect(8000, 9000, 128, 128) << QSize() << QSize(128, 128) << qint64(128 * 400 + 4096);
    // Scaling to 128 rows needs 128 source rows. They may be read whole, since the columns wanted
    // are spread over them, which allows about 6.3 MB of the 805.
    QTest::newRow("scaled") << QRect() << QSize(128, 128) << QSize(128, 128) << qint64(128 * 49152 + 4096);
    // Both savings together: 200 rows, and of each the 4096 clipped columns, 12288 bytes.
    QTest::newRow("clip then scale") << QRect(0, 0, 4096, 16384) << QSize(100, 200) << QSize(100, 200)
                                     << qint64(200 * 12288 + 4096);
}

void TestBmp::readsOnlyRowsNeeded()
{
    QFETCH(QRect, clip);
    QFETCH(QSize, scaled);
    QFETCH(QSize, size);
    QFETCH(qint64, mostBytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("huge.bmp"));
    BmpWriter writer;
    writer.width = 16384;
    writer.height = 16384;
    {
        // The header, then a hole the size of the pixels, which reads as black.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // No pixels have been set, so these bytes are the headers alone.
        const QByteArray header = writer.bytes();
        file.write(header);
        QVERIFY(file.resize(header.size() + writer.bytesPerRow() * writer.height));
    }
    CountingFile file(path);
    // Unbuffered, so that the count shows what the reader asked for and not what QFile read ahead.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QImageReader reader(&file, "bmp");
    if (clip.isValid())
        reader.setClipRect(clip);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    const QImage image = reader.read();
    QCOMPARE(image.size(), size);
    // Black shows that the last pixel came from the file, as pixels the file does not hold come
    // out white.
    QCOMPARE(image.pixel(size.width() - 1, size.height() - 1), qRgb(0, 0, 0));
    QVERIFY2(file.bytesRead <= mostBytes, qPrintable(QString::number(file.bytesRead)));
}

void TestBmp::chosenOverQtReader_data()
{
    // The suffix varies while the contents stay BMP, because Qt considers both when it picks a
    // reader.
    QTest::addColumn<QString>("fileName");

    QTest::newRow(".bmp") << "picture.bmp";
    QTest::newRow(".dib") << "picture.dib";
    QTest::newRow("another suffix") << "picture.png";
    QTest::newRow("no suffix") << "picture";
}

void TestBmp::chosenOverQtReader()
{
    QFETCH(QString, fileName);

    // Qt's own reader refuses 52-byte headers, so reading one at all shows this reader was used.
    const QImage picture = makePicture(QSize(6, 3), Colours);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(makeWriter(52, 16, BitFields, Masks565, false, picture).bytes());
    // Closing writes out what is still buffered; the reader below opens the file by its path and
    // would otherwise find it incomplete.
    file.close();

    // No format is named, unlike in readBmp(), so the choice between the installed readers is
    // Qt's.
    QImageReader reader(path);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(firstDifference(image, picture), QString());

    // Other formats still go to their own readers.
    const QString pngPath = dir.filePath(QStringLiteral("other.png"));
    QVERIFY(picture.save(pngPath, "PNG"));
    QCOMPARE(firstDifference(QImageReader(pngPath).read(), picture), QString());
}

// Images can be read and compared without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestBmp)
#include "tst_bmp.moc"
