// Velmora's HEIC, HEIF and AVIF reader: every kind that libheif's encoder writes, each compared
// with libheif's own heif-convert; rotation, mirror, clean aperture, grids and sequence brands
// written into the files by hand; the size before decoding, scaled reads, the decode limit, and the
// reason a damaged file gives. The pictures are made here with heif-enc (libheif-examples).
#include "HeifEditor.h"
#include "RunTool.h"
#include "heif/HeifHandler.h"
#include "heif/HeifPlugin.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <utility>

namespace {

// Smooth gradients that differ along each axis, so that a turn or a mirror shows and lossy coding
// stays close; `deep` fills all 16 bits of each sample.
QImage sourcePicture(const QString &kind, QSize size)
{
    // The kind carries two independent choices: "alpha16" is deep and has alpha, "colour16" is
    // deep and opaque, and "grey" is neither and is turned to one channel at the end.
    const bool deep = kind.endsWith(QLatin1String("16"));
    const bool alpha = kind.startsWith(QLatin1String("alpha"));
    QImage picture(size,
                   deep ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                        : (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    // Dividing by the last index rather than by the size lets the gradients reach both ends of the
    // range: at a width of 96, x = 95 gives 95 * 65535 / 95 = 65535. Both sides must be at least 2
    // pixels, since a side of 1 would divide by zero.
    const int w = size.width() - 1;
    const int h = size.height() - 1;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const auto red = quint16(x * 65535 / w);
            const auto green = quint16(y * 65535 / h);
            // Blue falls along both axes, twice as fast per pixel downwards, so that swapping x
            // and y changes it. At 96 x 64 it goes from 65535 at the top left to 0 at the bottom
            // right, where x + 2 * y = 95 + 126 = 221 equals the divisor.
            const auto blue = quint16(65535 - (x + 2 * y) * 65535 / (w + 2 * h));
            // Opacity runs from full at the top left to 0 at the bottom right, so an alpha image
            // that is turned or mirrored differently from its colours shows up too.
            const auto opacity = quint16(alpha ? 65535 - (x + y) * 65535 / (w + h) : 65535);
            picture.setPixelColor(x, y, QColor::fromRgba64(red, green, blue, opacity));
        }
    }
    // A picture with a single channel is what leads heif-enc to write a monochrome image; the rows
    // for it check that through the coded format.
    if (kind == QLatin1String("grey"))
        return picture.convertToFormat(QImage::Format_Grayscale8);
    return picture;
}

// What the edit does to a picture, as HEIF defines it: clean aperture, then rotation
// (anticlockwise), then mirror.
QImage edited(const QImage &picture, const QString &edit)
{
    // An edit may name several steps, as "clap irot1 imir0" does, and the order of the tests below
    // is the order in which they are applied; swapping two of them would give another picture.
    // Plain "grid" and "sequence" match none of them and leave the picture as it was.
    QImage result = picture;
    // The same cut as the aperture of 48 x 32 at offset (8, -4) that decodes() writes into the
    // file. The offset is measured from the centre of the 96 x 64 picture: the left edge is 48 + 8
    // - 24 = 32 and the top edge 32 - 4 - 16 = 12.
    if (edit.startsWith(QLatin1String("clap")))
        result = result.copy(32, 12, 48, 32);
    // Takes the digit after "irot" as a number of quarter turns: "clap irot1 imir0" gives "1
    // imir0", then "1", so -90 degrees. The sign is negative because QTransform turns clockwise on
    // an image, whose y axis points down.
    if (edit.contains(QLatin1String("irot")))
        result = result.transformed(QTransform().rotate(-90 * edit.section(QLatin1String("irot"), 1).left(1).toInt()));
    if (edit.endsWith(QLatin1String("imir0")))
        result = result.mirrored(false, true);
    if (edit.endsWith(QLatin1String("imir1")))
        result = result.mirrored(true, false);
    // The grid's output size of 120 x 100 is smaller than its 128 x 128 of tiles; what is left
    // over is dropped at the right and at the bottom.
    if (edit == QLatin1String("grid cropped"))
        result = result.copy(0, 0, 120, 100);
    return result;
}

// Empty when every channel of the two agrees within `tolerance` at `bits` bits; else where they
// first differ. Colours are compared as they are, unless compareAs premultiplies them.
QString difference(const QImage &actual, const QImage &expected, int bits, int tolerance = 0,
                   QImage::Format compareAs = QImage::Format_RGBA64)
{
    // This must come first: the loop below takes its bounds from one picture and reads both.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1 x %2, expected %3 x %4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    // One common format of four 16-bit channels lets 8-bit, 16-bit and grey pictures be compared
    // by the same loop. Qt widens an 8-bit sample v to v * 257, so taking the top 8 bits gives v
    // back, and a picture without alpha counts as opaque.
    const QImage a = actual.convertToFormat(compareAs);
    const QImage e = expected.convertToFormat(compareAs);
    // Keeps just the bits that the file codes: at 10 bits the shift is 6 and 65535 becomes 1023.
    // How a decoder fills the bits below them then makes no difference.
    const int shift = 16 - bits;
    for (int y = 0; y < a.height(); ++y) {
        const auto *aLine = reinterpret_cast<const quint16 *>(a.constScanLine(y));
        const auto *eLine = reinterpret_cast<const quint16 *>(e.constScanLine(y));
        // Walks over samples, not pixels: i = 10 is channel 2, blue, of pixel 2. QImage pads its
        // lines, so each row takes its own line pointers.
        for (int i = 0; i < a.width() * 4; ++i) {
            if (qAbs((aLine[i] >> shift) - (eLine[i] >> shift)) > tolerance)
                return QStringLiteral("pixel (%1, %2) channel %3 is %4, expected %5 (at %6 bits)")
                    .arg(i / 4)
                    .arg(y)
                    .arg(i % 4)
                    .arg(aLine[i] >> shift)
                    .arg(eLine[i] >> shift)
                    .arg(bits);
        }
    }
    return {};
}

// A file that can't be opened reads as empty, the same result as a failed encode, so callers have
// one case to test for.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as a failure too. The file closes when the function returns, which flushes
// it before another program or reader opens it.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file served as a device of `size` bytes: its own bytes, then zeros; read forward only, as a
// pipe is, if `sequential`. It counts what is read from it.
class StreamDevice : public QIODevice
{
public:
    // The size may be far beyond the bytes given, which lets a test offer a file of 600 MB without
    // holding one in memory.
    StreamDevice(const QByteArray &bytes, qint64 size, bool sequential)
        : m_bytes(bytes)
        , m_size(size)
        , m_sequential(sequential)
    {}
    bool isSequential() const override { return m_sequential; }
    // A sequential device falls back to QIODevice's own answer, the bytes available at the moment,
    // as a pipe can't tell its full length.
    qint64 size() const override { return m_sequential ? QIODevice::size() : m_size; }
    qint64 bytesRead = 0;

protected:
    // QIODevice keeps pos() at 0 on a sequential device, so the place in the stream is tracked in
    // m_at there. The count is held between 0 and what is left, so a read at the end returns 0,
    // and places past the stored bytes read as zeros.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = m_sequential ? m_at : pos();
        const qint64 count = std::max<qint64>(0, std::min(maxSize, m_size - at));
        for (qint64 i = 0; i < count; ++i)
            data[i] = at + i < m_bytes.size() ? m_bytes[at + i] : '\0';
        m_at = at + count;
        // Counts what QIODevice fetches, its own read-ahead included, and not just what the image
        // reader asked for.
        bytesRead += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_size;
    bool m_sequential;
    qint64 m_at = 0;
};

QString brokenText(const char *format)
{
    return QStringLiteral("%1 ファイルが壊れているか、途中で切れています。").arg(QLatin1String(format));
}

} // namespace

// Most tests take one path: encode() makes a file with heif-enc, HeifEditor may change its boxes,
// the reader under test decodes it through QImageReader, and difference() compares the result with
// what reference() gets from heif-convert. The refusal tests compare error texts instead. Shared
// between tests are the temporary directory, the two cached colour files and Qt's allocation
// limit, which cleanup() puts back.
class TestHeif : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void decodes_data();
    void decodes();
    void scaled_data();
    void scaled();
    void sizeBeforeDecoding();
    void decodeLimit_data();
    void decodeLimit();
    void refused_data();
    void refused();
    void fromDevices_data();
    void fromDevices();
    void claimedByContent_data();
    void claimedByContent();
    void offeredByMimeType();

private:
    // Encodes the pictures with heif-enc into one file (one image each), or an empty array.
    QByteArray encode(const QList<QImage> &pictures, const QStringList &options);
    // What heif-convert, libheif's own decoder, makes of the file.
    QImage reference(const QByteArray &file);
    QByteArray colourHeic();
    QByteArray colourAvif();

    // Holds the working files of encode(), reference() and decodes(), and is deleted with the test
    // object.
    QTemporaryDir m_dir;
    QString m_encoder;
    QString m_converter;
    // Numbers the files in m_dir across all tests, so that no run of a tool meets or overwrites
    // the output of an earlier one.
    int m_files = 0;
    int m_allocationLimit = 0;
    QByteArray m_colourHeic;
    QByteArray m_colourAvif;
};

// Skipping here skips the whole class, so the tests below can take both tools as found. The plugin
// comes first, before a test asks QImageReader for anything.
void TestHeif::initTestCase()
{
    importHeifPlugin();
    // The refusals are checked through their error strings.
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.heif.warning=false"));
    QVERIFY(m_dir.isValid());
    // Read before a test has changed it, as this is the value that cleanup() and decodeLimit()
    // restore.
    m_allocationLimit = QImageReader::allocationLimit();
    m_encoder = QStandardPaths::findExecutable(QStringLiteral("heif-enc"));
    m_converter = QStandardPaths::findExecutable(QStringLiteral("heif-convert"));
    if (m_encoder.isEmpty() || m_converter.isEmpty())
        QSKIP("heif-enc and heif-convert (Debian's libheif-examples) make and check every picture here");
}

// Qt Test calls this after each data row, also after one that failed, so a limit of 1 MB can't
// leak from a decodeLimit() row into the next test.
void TestHeif::cleanup()
{
    QImageReader::setAllocationLimit(m_allocationLimit);
}

QByteArray TestHeif::encode(const QList<QImage> &pictures, const QStringList &options)
{
    const QString stem = m_dir.filePath(QStringLiteral("encoded-%1").arg(m_files++));
    QStringList arguments = options;
    // Each picture becomes an image of its own in the file, in list order; the grid rows rely on
    // this to have their tiles in place. PNG loses nothing and keeps 16-bit samples, so the
    // encoder sees the source as it was made.
    for (int i = 0; i < pictures.size(); ++i) {
        const QString png = QStringLiteral("%1-%2.png").arg(stem).arg(i);
        if (!pictures[i].save(png, "PNG"))
            return {};
        arguments << png;
    }
    // The "-A" option, which selects AVIF, also decides the suffix of the output, so the two can't
    // disagree.
    const QString output = stem
        + (options.contains(QLatin1String("-A")) ? QLatin1String(".avif") : QLatin1String(".heic"));
    arguments << QStringLiteral("-o") << output;
    if (!runTool(m_encoder, arguments))
        return {};
    return readAll(output);
}

// Gives a null picture when the file can't be written, converted or loaded; callers check for that
// before they compare, so that a failing tool isn't reported as a difference in pixels. HEIC and
// AVIF both go in under .heif.
QImage TestHeif::reference(const QByteArray &file)
{
    const QString stem = m_dir.filePath(QStringLiteral("reference-%1").arg(m_files++));
    if (!writeAll(stem + QLatin1String(".heif"), file))
        return {};
    if (!runTool(m_converter, {QStringLiteral("--quiet"), stem + QLatin1String(".heif"), stem + QLatin1String(".png")}))
        return {};
    return QImage(stem + QLatin1String(".png"), "PNG");
}

// Encoded on first use and then kept, since many rows start from the same file. A failed encode
// leaves the member empty, so the next call tries again; callers must still check for an empty
// result.
QByteArray TestHeif::colourHeic()
{
    if (m_colourHeic.isEmpty())
        m_colourHeic = encode({sourcePicture(QStringLiteral("colour"), QSize(96, 64))}, {});
    return m_colourHeic;
}

QByteArray TestHeif::colourAvif()
{
    if (m_colourAvif.isEmpty())
        m_colourAvif = encode({sourcePicture(QStringLiteral("colour"), QSize(96, 64))}, {QStringLiteral("-A")});
    return m_colourAvif;
}

void TestHeif::decodes_data()
{
    // "coded" is the chroma and depth the file must really have, "format" the QImage format the
    // reader must announce and deliver. "bits" is the depth for the exact comparison with
    // heif-convert, while "sourceTolerance" counts 8-bit steps for the comparison with the source.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("coded");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("sourceTolerance");

    const QStringList avif = {QStringLiteral("-A")};
    // Lossless coding needs 4:4:4 as well: with fewer chroma samples, colour would be lost before
    // the codec saw it.
    const QStringList lossless = {"-L", "-p", "chroma=444", "--matrix_coefficients=0"};
    const QStringList avifLossless = avif + lossless;
    const auto rgb = QImage::Format_RGB32;
    const auto argb = QImage::Format_ARGB32;
    const auto rgbx64 = QImage::Format_RGBX64;
    const auto rgba64 = QImage::Format_RGBA64;
    // In steps of 8 bits. The gradients at 96 x 64 move by about 65535 / 95 = 689 of 65535 per
    // pixel across, or 2.7 such steps, so a shift by one pixel is more than this allows.
    const int rounding = 1;

    // Every row is checked against heif-convert exactly and against the source within what the
    // coding loses. libheif 1.15 writes no RGB matrix into a lossless HEIC or AVIF, so that its
    // colour conversion still rounds by a step: enough to show a pixel out of place in these
    // gradients, which change by two steps or more from one pixel to the next.
    QTest::newRow("HEIC 8-bit 4:2:0") << "colour" << QStringList{"-q", "90"} << ""
                                      << "4:2:0 8-bit" << rgb << 8 << 12;
    QTest::newRow("HEIC 8-bit 4:2:2") << "colour" << QStringList{"-q", "90", "-p", "chroma=422"} << ""
                                      << "4:2:2 8-bit" << rgb << 8 << 12;
    QTest::newRow("HEIC 8-bit 4:4:4") << "colour" << QStringList{"-q", "90", "-p", "chroma=444"} << ""
                                      << "4:4:4 8-bit" << rgb << 8 << 12;
    // From here the source has 16 bits a channel, and the reader has to hand out a 16-bit format
    // rather than round to 8; the comparison is made at the 10 bits that are coded.
    QTest::newRow("HEIC 10-bit 4:2:0") << "colour16" << QStringList{"-q", "90", "-b", "10"} << ""
                                       << "4:2:0 10-bit" << rgbx64 << 10 << 12;
    QTest::newRow("HEIC 10-bit 4:2:2") << "colour16" << QStringList{"-q", "90", "-b", "10", "-p", "chroma=422"} << ""
                                       << "4:2:2 10-bit" << rgbx64 << 10 << 12;
    QTest::newRow("HEIC 12-bit 4:2:0") << "colour16" << QStringList{"-q", "90", "-b", "12"} << ""
                                       << "4:2:0 12-bit" << rgbx64 << 12 << 12;
    QTest::newRow("HEIC 12-bit 4:4:4") << "colour16" << QStringList{"-q", "90", "-b", "12", "-p", "chroma=444"} << ""
                                       << "4:4:4 12-bit" << rgbx64 << 12 << 12;
    // A monochrome file is still delivered as RGB32, not as a grey format.
    QTest::newRow("HEIC monochrome") << "grey" << QStringList{"-q", "90"} << ""
                                     << "monochrome 8-bit" << rgb << 8 << 12;
    QTest::newRow("HEIC alpha") << "alpha" << QStringList{"-q", "90"} << ""
                                << "4:2:0 8-bit" << argb << 8 << 12;
    QTest::newRow("HEIC 10-bit alpha") << "alpha16" << QStringList{"-q", "90", "-b", "10"} << ""
                                       << "4:2:0 10-bit" << rgba64 << 10 << 12;
    QTest::newRow("HEIC lossless") << "colour" << lossless << ""
                                   << "4:4:4 8-bit" << rgb << 8 << rounding;
    QTest::newRow("AVIF 8-bit 4:2:0") << "colour" << avif + QStringList{"-q", "90"} << ""
                                      << "4:2:0 8-bit" << rgb << 8 << 12;
    QTest::newRow("AVIF 8-bit 4:2:2") << "colour" << avif + QStringList{"-q", "90", "-p", "chroma=422"} << ""
                                      << "4:2:2 8-bit" << rgb << 8 << 12;
    QTest::newRow("AVIF 8-bit 4:4:4") << "colour" << avif + QStringList{"-q", "90", "-p", "chroma=444"} << ""
                                      << "4:4:4 8-bit" << rgb << 8 << 12;
    // Debian's libaom 3.6 stops on 10-bit 4:2:0 and 4:4:4 from libheif 1.15; 4:2:2 and 12 bits work.
    QTest::newRow("AVIF 10-bit 4:2:2") << "colour16" << avif + QStringList{"-q", "90", "-b", "10", "-p", "chroma=422"}
                                       << ""
                                       << "4:2:2 10-bit" << rgbx64 << 10 << 12;
    QTest::newRow("AVIF 12-bit 4:2:0") << "colour16" << avif + QStringList{"-q", "90", "-b", "12"} << ""
                                       << "4:2:0 12-bit" << rgbx64 << 12 << 12;
    QTest::newRow("AVIF 12-bit 4:4:4") << "colour16" << avif + QStringList{"-q", "90", "-b", "12", "-p", "chroma=444"}
                                       << ""
                                       << "4:4:4 12-bit" << rgbx64 << 12 << 12;
    QTest::newRow("AVIF monochrome") << "grey" << avif + QStringList{"-q", "90"} << ""
                                     << "monochrome 8-bit" << rgb << 8 << 12;
    QTest::newRow("AVIF alpha") << "alpha" << avif + QStringList{"-q", "90"} << ""
                                << "4:2:0 8-bit" << argb << 8 << 12;
    QTest::newRow("AVIF lossless") << "colour" << avifLossless << ""
                                   << "4:4:4 8-bit" << rgb << 8 << rounding;

    QTest::newRow("HEIC turned a quarter") << "colour" << lossless << "irot1"
                                           << "4:4:4 8-bit" << rgb << 8 << rounding;
    QTest::newRow("HEIC turned a half") << "colour" << lossless << "irot2"
                                        << "4:4:4 8-bit" << rgb << 8 << rounding;
    QTest::newRow("HEIC turned three quarters") << "colour" << lossless << "irot3"
                                                << "4:4:4 8-bit" << rgb << 8 << rounding;
    QTest::newRow("HEIC mirrored top to bottom") << "colour" << lossless << "imir0"
                                                 << "4:4:4 8-bit" << rgb << 8 << rounding;
    QTest::newRow("HEIC mirrored left to right") << "colour" << lossless << "imir1"
                                                 << "4:4:4 8-bit" << rgb << 8 << rounding;
    QTest::newRow("HEIC clean aperture") << "colour" << lossless << "clap"
                                         << "4:4:4 8-bit" << rgb << 8 << rounding;
    // All three together show the order: the cut leaves 48 x 32, the quarter turn makes it 32 x
    // 48, and the mirror then flips top and bottom of the turned picture. Mirroring before the
    // turn would come out differently.
    QTest::newRow("HEIC cropped, turned, mirrored") << "colour" << lossless << "clap irot1 imir0"
                                                    << "4:4:4 8-bit" << rgb << 8 << rounding;
    // Colour and alpha are two images in the file, and decodes() turns both; with just one of them
    // turned, their sizes would be 64 x 96 and 96 x 64.
    QTest::newRow("HEIC alpha turned") << "alpha" << QStringList{"-q", "90"} << "irot1"
                                       << "4:2:0 8-bit" << argb << 8 << 12;
    QTest::newRow("AVIF turned a quarter") << "colour" << avifLossless << "irot1"
                                           << "4:4:4 8-bit" << rgb << 8 << rounding;
    QTest::newRow("AVIF mirrored left to right") << "colour" << avifLossless << "imir1"
                                                 << "4:4:4 8-bit" << rgb << 8 << rounding;
    QTest::newRow("HEIC grid") << "colour" << lossless << "grid"
                               << "4:4:4 8-bit" << rgb << 8 << rounding;
    // The tiles are the same as in the row before, and only the output size of the grid differs,
    // so the reader must drop 8 columns and 28 rows.
    QTest::newRow("HEIC grid cropped") << "colour" << lossless << "grid cropped"
                                       << "4:4:4 8-bit" << rgb << 8 << rounding;
    QTest::newRow("AVIF grid") << "colour" << avifLossless << "grid"
                               << "4:4:4 8-bit" << rgb << 8 << rounding;
    QTest::newRow("HEIC 10-bit grid") << "colour16" << QStringList{"-q", "90", "-b", "10"} << "grid"
                                      << "4:2:0 10-bit" << rgbx64 << 10 << 12;
    // An animated AVIF that also holds a still image, as encoders write them: the still shows.
    QTest::newRow("AVIF sequence with a still") << "colour" << avifLossless << "sequence"
                                                << "4:4:4 8-bit" << rgb << 8 << rounding;
}

// Encodes the source, writes the edit into the file's boxes, reads it through QImageReader and
// compares twice: exactly with heif-convert, and within the coding loss with the source after
// edited() has done the same edit in Qt.
void TestHeif::decodes()
{
    QFETCH(QString, source);
    QFETCH(QStringList, options);
    QFETCH(QString, edit);
    QFETCH(QString, coded);
    QFETCH(QImage::Format, format);
    QFETCH(int, bits);
    QFETCH(int, sourceTolerance);

    const bool grid = edit.startsWith(QLatin1String("grid"));
    // The grid rows use 128 x 128, which splits into four tiles of 64 x 64; the others use 96 x
    // 64, whose unequal sides make a missing quarter turn show in the size.
    const QImage picture = sourcePicture(source, grid ? QSize(128, 128) : QSize(96, 64));
    QList<QImage> pictures = {picture};
    // The tiles go in row by row: top left, top right, bottom left, bottom right. addGrid(2, 2,
    // ...) below gets them in the order in which they were encoded.
    if (grid)
        pictures = {picture.copy(0, 0, 64, 64), picture.copy(64, 0, 64, 64), picture.copy(0, 64, 64, 64),
                    picture.copy(64, 64, 64, 64)};
    const QByteArray encoded = encode(pictures, options);
    QVERIFY(!encoded.isEmpty());

    HeifEditor editor(encoded);
    QVERIFY(editor.isValid());
    // The file is what the row says, whatever heif-enc chose.
    QCOMPARE(editor.codedFormat(editor.codedImages().constFirst()), coded);
    // The colour image and its alpha image are transformed alike, as writers do; libheif drops an
    // alpha image whose size no longer matches.
    for (const quint32 item : editor.codedImages()) {
        // HEIF applies these properties in the order in which an image lists them, so they are
        // added as cut, turn, mirror, the order that edited() follows.
        if (edit.startsWith(QLatin1String("clap")))
            editor.addProperty(item, HeifEditor::cleanAperture(QSize(48, 32), QPoint(8, -4)));
        if (edit.contains(QLatin1String("irot")))
            editor.addProperty(item, HeifEditor::rotation(edit.section(QLatin1String("irot"), 1).left(1).toInt()));
        if (edit.contains(QLatin1String("imir")))
            editor.addProperty(item, HeifEditor::mirror(edit.section(QLatin1String("imir"), 1).left(1).toInt()));
    }
    // The grid comes last, after the loop over the coded images, and refers to the four tiles
    // already in the file.
    if (grid)
        editor.addGrid(2, 2, edit == QLatin1String("grid") ? QSize(128, 128) : QSize(120, 100), editor.codedImages());
    if (edit == QLatin1String("sequence")) {
        // Makes the still image file look like an animation: "avis" as its main brand and a moov
        // box with an mvhd of 100 zero bytes. The still's own boxes stay, so the reader must not
        // give up on the brand alone.
        editor.setBrands("avis", {"avif", "avis", "msf1", "miaf", "mif1"});
        editor.appendBox("moov", HeifEditor::box("mvhd", QByteArray(100, 0)));
    }
    const QByteArray file = editor.bytes();
    const QString path = m_dir.filePath(
        QStringLiteral("picture-%1%2").arg(m_files++).arg(options.contains(QLatin1String("-A")) ? ".avif" : ".heic"));
    QVERIFY(writeAll(path, file));

    QImageReader reader(path);
    // Size and format are asked for before the pixels are read, and the picture must then match
    // both, so what the reader promises beforehand is held against what it delivers.
    const QSize size = reader.size();
    QCOMPARE(reader.imageFormat(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.format(), format);
    QCOMPARE(image.size(), size);

    // heif-convert refuses a sequence's brands; the still is the file's first image as encoded.
    const QImage expected = reference(edit == QLatin1String("sequence") ? encoded : file);
    QVERIFY(!expected.isNull());
    // No tolerance here: both decode the same file, so every sample must agree at the coded depth.
    QCOMPARE(difference(image, expected, bits), QString());
    // Against the source too, so that a transformation libheif and this reader both left out shows.
    QCOMPARE(difference(image, edited(picture, edit), 8, sourceTolerance), QString());
}

void TestHeif::scaled_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("scaled");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("tolerance");

    const QStringList deep = {"-b", "10"};
    // A third of 64 is 21.3, so the height of 21 isn't an exact third, and the reader has to hit
    // the size asked for.
    QTest::newRow("HEIC to a third") << "colour" << QStringList() << QSize(32, 21) << QImage::Format_RGB32 << 0;
    QTest::newRow("HEIC squeezed to a square")
        << "colour" << QStringList() << QSize(40, 40) << QImage::Format_RGB32 << 0;
    QTest::newRow("HEIC alpha") << "alpha" << QStringList() << QSize(48, 32) << QImage::Format_ARGB32_Premultiplied
                                << 0;
    // Scaled in 8 bits, where heif-convert's 16-bit picture is scaled in 16: a step apart at most.
    QTest::newRow("HEIC 10-bit in 8") << "colour16" << deep << QSize(48, 32) << QImage::Format_RGB32 << 1;
    QTest::newRow("AVIF taller") << "colour" << QStringList{"-A"} << QSize(30, 50) << QImage::Format_RGB32 << 0;
    // The scaled size equals the picture's own, so nothing is scaled and the 10-bit picture keeps
    // its 16-bit format, unlike the row that halves it.
    QTest::newRow("HEIC 10-bit at its own size") << "colour16" << deep << QSize(96, 64) << QImage::Format_RGBX64 << 0;
}

void TestHeif::scaled()
{
    QFETCH(QString, source);
    QFETCH(QStringList, options);
    QFETCH(QSize, scaled);
    QFETCH(QImage::Format, format);
    QFETCH(int, tolerance);

    const QByteArray file = encode({sourcePicture(source, QSize(96, 64))}, options);
    QVERIFY(!file.isEmpty());
    QBuffer buffer;
    // A buffer has no file name, so the reader has to find the format from the content.
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setScaledSize(scaled);
    // The size reported stays that of the picture in the file, although a scaled size has been
    // set.
    QCOMPARE(reader.size(), QSize(96, 64));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.format(), format);
    // Qt hands the scaled size to the handler only when it reads.
    QCOMPARE(reader.imageFormat(), format);

    const QImage full = reference(file);
    QVERIFY(!full.isNull());
    // Scaling mixes premultiplied colours: the reference is premultiplied first, as the reader does,
    // since Qt scales a picture with straight alpha along another path.
    const QImage premultiplied = full.hasAlphaChannel() ? full.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                                        : full;
    // The aspect ratio is ignored since the rows ask for exact sizes, such as 40 x 40 from 96 x
    // 64.
    const QImage expected = premultiplied.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Compared premultiplied, as a fully transparent pixel has no colour left to compare after
    // premultiplying.
    QCOMPARE(difference(image, expected, 8, tolerance, QImage::Format_RGBA64_Premultiplied), QString());
}

void TestHeif::sizeBeforeDecoding()
{
    // A codec libheif does not have: the size, upright, comes from the boxes alone, and only the
    // read finds that the pixels can't be decoded.
    HeifEditor editor(colourHeic());
    QVERIFY(editor.isValid());
    // Changes just the type that the item declares; its data stays as it was encoded.
    editor.setItemType(editor.primaryItem(), "vvc1");
    editor.addProperty(editor.primaryItem(), HeifEditor::rotation(1));
    QBuffer buffer;
    buffer.setData(editor.bytes());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), "heic");
    // The file holds 96 x 64 and a quarter turn, so the upright size is 64 x 96.
    QCOMPARE(reader.size(), QSize(64, 96));
    QVERIFY(reader.read().isNull());
    QCOMPARE(buffer.property(HeifHandler::ErrorProperty).toString(),
             QStringLiteral("この HEIC ファイルの形式には対応していません。"));
}

void TestHeif::decodeLimit_data()
{
    // "size" is what gets encoded, "claimed" the size then written as the image's own, and
    // "canvas" the size written into a grid. "limit" is in MB, and an invalid "format" means that
    // the read must fail.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("claimed");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QString>("error");

    // A default QSize is invalid, which decodeLimit() takes as "leave this part of the file
    // alone".
    const QSize none;
    // 4 MB is 1048576 pixels of 4 bytes.
    QTest::newRow("claims more than the limit")
        << "colour" << QSize(96, 64) << QSize(1280, 960) << none << 4 << QImage::Format_Invalid
        << "画像が大きすぎます（1280 × 960 ピクセル）。読み込めるのは 1.0 メガピクセルまでです。";
    // libheif would make the grid's canvas as large as it says, whatever size the image claims.
    QTest::newRow("a grid whose canvas is over the limit")
        << "colour" << QSize(96, 64) << none << QSize(1280, 960) << 4 << QImage::Format_Invalid
        << "画像が大きすぎます（1280 × 960 ピクセル）。読み込めるのは 1.0 メガピクセルまでです。";
    // 512 * 512 * 4 is 1048576 bytes, exactly 1 MB, so a picture that just fills the limit is
    // still read.
    QTest::newRow("just within the limit")
        << "colour" << QSize(512, 512) << none << none << 1 << QImage::Format_RGB32 << QString();
    // One row more makes 512 * 513 * 4 = 1050624 bytes, 2048 too many. The message gives the limit
    // in pixels: 1048576 / 4 = 262144, or 0.3 megapixels.
    QTest::newRow("just over the limit")
        << "colour" << QSize(512, 513) << none << none << 1 << QImage::Format_Invalid
        << "画像が大きすぎます（512 × 513 ピクセル）。読み込めるのは 0.3 メガピクセルまでです。";
    // 16 bits a channel would need 8 bytes a pixel: over the limit, so it is read in 8 bits.
    QTest::newRow("10-bit within 4 bytes a pixel, over 8")
        << "colour16" << QSize(512, 384) << none << none << 1 << QImage::Format_RGB32 << QString();
    // 256 * 256 * 8 is 524288 bytes, half the limit, so the 16-bit format stays. In the row
    // before, 512 * 384 takes 1572864 bytes at 8 bytes a pixel but 786432 at 4.
    QTest::newRow("10-bit within 8 bytes a pixel")
        << "colour16" << QSize(256, 256) << none << none << 1 << QImage::Format_RGBX64 << QString();
    // Qt takes 0 as no limit, so the picture that was read in 8 bits under 1 MB now keeps 16.
    QTest::newRow("no limit") << "colour16" << QSize(512, 384) << none << none << 0 << QImage::Format_RGBX64
                              << QString();
}

void TestHeif::decodeLimit()
{
    QFETCH(QString, source);
    QFETCH(QSize, size);
    QFETCH(QSize, claimed);
    QFETCH(QSize, canvas);
    QFETCH(int, limit);
    QFETCH(QImage::Format, format);
    QFETCH(QString, error);

    const QImage picture = sourcePicture(source, size);
    QByteArray file = encode({picture}, source.endsWith(QLatin1String("16")) ? QStringList{"-b", "10"} : QStringList());
    QVERIFY(!file.isEmpty());
    // The pixels stay as encoded; only the sizes written in the boxes change, so a refusal must
    // come from what the file claims.
    if (claimed.isValid() || canvas.isValid()) {
        HeifEditor editor(file);
        QVERIFY(editor.isValid());
        if (claimed.isValid())
            editor.setImageSize(editor.primaryItem(), claimed);
        // Wraps the picture as the single tile of a 1 x 1 grid whose image still has the true
        // size, while its canvas says something larger.
        if (canvas.isValid())
            editor.addGrid(1, 1, size, editor.codedImages(), canvas);
        file = editor.bytes();
    }

    QImageReader::setAllocationLimit(limit);
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is told even for a picture over the limit; the refusal comes with the read.
    QCOMPARE(reader.size(), claimed.isValid() ? claimed : size);
    const QImage image = reader.read();
    // A null picture has Format_Invalid, so this line checks the refused rows as well as the
    // accepted ones.
    QCOMPARE(image.format(), format);
    QCOMPARE(buffer.property(HeifHandler::ErrorProperty).toString(), error);
    if (image.isNull())
        return;
    // reference() loads a PNG through Qt, which is held to the same limit; a 16-bit picture of 512
    // x 384 would need 1.5 MB and fail at 1 MB, so the normal limit has to be back first.
    QImageReader::setAllocationLimit(m_allocationLimit);
    const QImage expected = reference(file);
    QVERIFY(!expected.isNull());
    // Read in 8 bits, libheif's rounding and Qt's of the 16-bit reference may be a step apart.
    QCOMPARE(difference(image, expected, 8, format == QImage::Format_RGB32 && source.endsWith("16") ? 1 : 0),
             QString());
}

void TestHeif::refused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");

    const QByteArray heic = colourHeic();
    const QByteArray avif = colourAvif();
    QVERIFY(!heic.isEmpty() && !avif.isEmpty());
    for (const auto &[name, file] : {std::pair{"HEIC", heic}, std::pair{"AVIF", avif}}) {
        // A box starts with its length in four bytes, followed by its four-letter type, so the box
        // begins 4 bytes before the name. A name that isn't found gives -5, which the check below
        // catches.
        const qsizetype meta = file.indexOf("meta") - 4;
        const qsizetype data = file.indexOf("mdat") - 4;
        QVERIFY(meta > 0 && data > meta);
        QTest::addRow("%s cut in its file type box", name) << file.left(20) << brokenText(name);
        QTest::addRow("%s cut in its meta box", name) << file.left(meta + 60) << brokenText(name);
        // The 8 bytes kept are the length and type of the mdat box, so the box is announced but
        // has no content at all.
        QTest::addRow("%s cut before its image data", name) << file.left(data + 8) << brokenText(name);
        // Ends halfway between the start of the mdat box and the end of the file, so some of the
        // coded picture is there and some is missing.
        QTest::addRow("%s cut in its image data", name) << file.left((data + file.size()) / 2) << brokenText(name);
        QTest::addRow("%s short of its last byte", name) << file.left(file.size() - 1) << brokenText(name);
        // Keeps what comes before the meta box, enough to be recognised as HEIC or AVIF, and
        // follows it with 300 bytes that make no sensible box.
        QTest::addRow("%s file type then garbage", name)
            << file.left(meta) + QByteArray(300, '\x5a') << brokenText(name);
    }

    HeifEditor wide(heic);
    // The width alone is over 32768, while the pixel count stays modest at 40000 * 64 = 2560000;
    // the limit on a side is checked with its own message.
    wide.setImageSize(wide.primaryItem(), QSize(40000, 64));
    QTest::newRow("wider than libheif takes")
        << wide.bytes() << "画像が大きすぎます。読み込めるのは一辺 32768 ピクセルまでです。";
    HeifEditor unknownCodec(heic);
    unknownCodec.setItemType(unknownCodec.primaryItem(), "vvc1");
    QTest::newRow("a codec libheif does not have")
        << unknownCodec.bytes() << "この HEIC ファイルの形式には対応していません。";
    HeifEditor noPrimary(heic);
    // The grid names item 77 as its tile, which isn't among the images of the file.
    noPrimary.addGrid(1, 1, QSize(96, 64), {77});
    QTest::newRow("grid of a missing tile") << noPrimary.bytes() << brokenText("HEIC");
    HeifEditor wideCanvas(heic);
    wideCanvas.addGrid(1, 1, QSize(96, 64), wideCanvas.codedImages(), QSize(40000, 64));
    QTest::newRow("grid canvas wider than libheif takes")
        << wideCanvas.bytes() << "画像が大きすぎます。読み込めるのは一辺 32768 ピクセルまでです。";
    // Item data that its location puts past the end of the 'idat' box, or of the file: a gigabyte
    // that libheif refuses as over its own limits.
    HeifEditor longData(heic);
    // addGrid returns the new item's number, and the length set for it is 1 << 30, one gigabyte,
    // in place of the few bytes a grid description takes.
    longData.setDataLength(longData.addGrid(1, 1, QSize(96, 64), longData.codedImages()), 1 << 30);
    QTest::newRow("grid data past its box") << longData.bytes() << brokenText("HEIC");
    HeifEditor longTile(heic);
    longTile.addGrid(1, 1, QSize(96, 64), longTile.codedImages());
    // Here the grid itself is sound and its tile is the one with the false length.
    longTile.setDataLength(longTile.codedImages().constFirst(), 1 << 30);
    QTest::newRow("tile data past the file") << longTile.bytes() << brokenText("HEIC");
    HeifEditor otherCanvas(heic);
    // Both sizes are small and allowed, but the canvas has 80 rows where the image says 64; such a
    // contradiction counts as a damaged file.
    otherCanvas.addGrid(1, 1, QSize(96, 64), otherCanvas.codedImages(), QSize(96, 80));
    QTest::newRow("grid canvas unlike the image's size") << otherCanvas.bytes() << brokenText("HEIC");

    // An animation only, with no still image beside it.
    const QByteArray sequence = HeifEditor::box("ftyp", QByteArray("avis") + HeifEditor::be32(0) + "avisavifmsf1miaf")
        + HeifEditor::box("moov", HeifEditor::box("mvhd", QByteArray(100, 0)))
        + HeifEditor::box("mdat", QByteArray(64, 1));
    QTest::newRow("AVIF sequence without a still")
        << sequence << "この AVIF ファイルは動画だけで、静止画を含んでいません。";
}

void TestHeif::refused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);

    // Through Qt, which says only that reading failed; the reason is left on the device.
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The file is still recognised by its content, so the reader under test gets it and can give
    // its own reason, where Qt alone would report an unknown format.
    QVERIFY(reader.canRead());
    QVERIFY(reader.read().isNull());
    QCOMPARE(buffer.property(HeifHandler::ErrorProperty).toString(), error);

    // And through the handler itself.
    QBuffer again;
    // A fresh buffer, as the first one has been read from and already carries the error property.
    again.setData(file);
    again.open(QIODevice::ReadOnly);
    // Used directly, the handler gives the same text through errorString(), which QImageReader
    // doesn't pass on.
    HeifHandler handler;
    handler.setDevice(&again);
    QImage image;
    QVERIFY(!handler.read(&image));
    QCOMPARE(handler.errorString(), error);
}

void TestHeif::fromDevices_data()
{
    QTest::addColumn<bool>("sequential");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("error");

    // The column is declared as qint64, and Qt Test wants exactly that type in every row, hence
    // the explicit type here and the cast further down.
    const qint64 heic = colourHeic().size();
    QVERIFY(heic > 0);
    QTest::newRow("a file") << false << heic << QString();
    QTest::newRow("a pipe") << true << heic << QString();
    // Refused by its size alone: nothing near it is read.
    QTest::newRow("a file of 600 MB") << false << (qint64(600) << 20)
                                      << "HEIC ファイルが大きすぎます（600 MB）。読み込めるのは 512 MB までです。";
}

void TestHeif::fromDevices()
{
    QFETCH(bool, sequential);
    QFETCH(qint64, size);
    QFETCH(QString, error);

    // For the 600 MB row the device starts with a real HEIC file, so it is recognised, and then
    // claims a size above the 512 MB that the reader accepts.
    StreamDevice device(colourHeic(), size, sequential);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QImageReader reader(&device);
    const QImage image = reader.read();
    QCOMPARE(device.property(HeifHandler::ErrorProperty).toString(), error);
    QCOMPARE(image.isNull(), !error.isEmpty());
    if (image.isNull()) {
        // Less than 1 MB read out of 600 shows that the size was checked before the content was
        // loaded; the margin leaves room for read-ahead by QIODevice and for the format check.
        QVERIFY2(device.bytesRead < (1 << 20), qPrintable(QString::number(device.bytesRead)));
        return;
    }
    QCOMPARE(image.size(), QSize(96, 64));
}

void TestHeif::claimedByContent_data()
{
    // "fileName" and "content" are chosen apart from each other, and "format" is what QImageReader
    // must report: the content's format whatever the suffix says, or empty when no reader takes
    // the file.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("HEIC as .heic") << "photo.heic"
                                   << "heic" << QByteArray("heic");
    QTest::newRow("HEIC as .HEIC") << "photo.HEIC"
                                   << "heic" << QByteArray("heic");
    QTest::newRow("HEIC as .heif") << "photo.heif"
                                   << "heic" << QByteArray("heic");
    QTest::newRow("HEIC as .hif") << "photo.hif"
                                  << "heic" << QByteArray("heic");
    QTest::newRow("HEIC as .avif") << "photo.avif"
                                   << "heic" << QByteArray("heic");
    QTest::newRow("HEIC as .png") << "photo.png"
                                  << "heic" << QByteArray("heic");
    QTest::newRow("HEIC as .bmp") << "photo.bmp"
                                  << "heic" << QByteArray("heic");
    QTest::newRow("HEIC with no suffix") << "photo"
                                         << "heic" << QByteArray("heic");
    QTest::newRow("AVIF as .heic") << "photo.heic"
                                   << "avif" << QByteArray("avif");
    QTest::newRow("AVIF as .dat") << "photo.dat"
                                  << "avif" << QByteArray("avif");
    // Other pictures under a HEIF name go to their own readers, and garbage to none.
    QTest::newRow("PNG as .heic") << "photo.heic"
                                  << "png" << QByteArray("png");
    QTest::newRow("garbage as .heic") << "photo.heic"
                                      << "garbage" << QByteArray();
    QTest::newRow("garbage as .avif") << "photo.avif"
                                      << "garbage" << QByteArray();
}

void TestHeif::claimedByContent()
{
    QFETCH(QString, fileName);
    QFETCH(QString, content);
    QFETCH(QByteArray, format);

    QByteArray bytes;
    if (content == QLatin1String("heic")) {
        bytes = colourHeic();
    } else if (content == QLatin1String("avif")) {
        bytes = colourAvif();
    } else if (content == QLatin1String("png")) {
        // The buffer writes straight into bytes and is gone at the end of this block, before bytes
        // is written to disk.
        QBuffer png(&bytes);
        png.open(QIODevice::WriteOnly);
        QVERIFY(sourcePicture(QStringLiteral("colour"), QSize(96, 64)).save(&png, "PNG"));
    } else {
        // The length is given because the text begins with zero bytes, which would end a plain C
        // string at once. It starts as a box does, with four bytes of length, but plain words
        // follow where the type "ftyp" would be.
        bytes = QByteArray("\0\0\0\x18not a picture at all, only words", 36);
    }
    QVERIFY(!bytes.isEmpty());
    // A directory for each row, since the rows reuse names: photo.heic holds HEIC, AVIF, PNG and
    // garbage in turn.
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QVERIFY(writeAll(path, bytes));

    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    // Without a reader for the content, the read must fail as an unsupported format, not as
    // damaged data: a .heic or .avif name alone must not make the HEIF reader claim the file.
    if (format.isEmpty()) {
        QVERIFY(image.isNull());
        QCOMPARE(reader.error(), QImageReader::UnsupportedFormatError);
        return;
    }
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(96, 64));
}

void TestHeif::offeredByMimeType()
{
    // The picture choosers build their filters from these.
    const QList<QByteArray> mimeTypes = QImageReader::supportedMimeTypes();
    for (const char *mimeType : {"image/heic", "image/heif", "image/avif"})
        QVERIFY2(mimeTypes.contains(mimeType), mimeType);
    // Each type leads to its own format names, and image/heif to two, heif and hif, so a chooser's
    // filter covers both suffixes.
    QCOMPARE(QImageReader::imageFormatsForMimeType("image/heic"), QList<QByteArray>{"heic"});
    QCOMPARE(QImageReader::imageFormatsForMimeType("image/heif"), (QList<QByteArray>{"heif", "hif"}));
    QCOMPARE(QImageReader::imageFormatsForMimeType("image/avif"), QList<QByteArray>{"avif"});
}

// Reading and comparing QImages needs no window system, so the test runs with a plain
// QCoreApplication.
QTEST_GUILESS_MAIN(TestHeif)
#include "tst_heif.moc"
