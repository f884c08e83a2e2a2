/*
 * Decodes a TIFF by giving libtiff callbacks that read and seek on the QIODevice, with offsets
 * counted from where the TIFF starts. parseHeader() opens it, checks that libtiff's RGBA interface
 * can take it, and works out the size, alpha, orientation and band height. decode() relies on
 * these: it fills m_band with one band after another and passes the rows to the sample grid.
 * libtiff's errors arrive through report() in m_libtiffError, which the failing step gives as its
 * reason.
 */
#include "TiffDecoder.h"

#include "imageio/ExifOrientation.h"
#include "imageio/SampleGrid.h"

#include <QIODevice>

#include <tiffio.h>

#include <cstdio>

namespace {

// Bands are made of whole strips or tiles, at least this many bytes of RGBA, so that libtiff is
// not called once a row for pictures stored a row a strip.
constexpr qint64 SmallestBand = 1 << 20;

// libtiff reads through these, with the decoder as its handle.
TiffDecoder *decoderOf(thandle_t handle)
{
    return static_cast<TiffDecoder *>(handle);
}

tmsize_t readData(thandle_t handle, void *data, tmsize_t size)
{
    return tmsize_t(decoderOf(handle)->device()->read(static_cast<char *>(data), qint64(size)));
}

tmsize_t writeData(thandle_t, void *, tmsize_t)
{
    return 0;
}

// Turns libtiff's offset into a device position and returns it relative to the TIFF. With a start
// of 100, SEEK_SET to 8 moves the device to 108 and returns 8. A target before the start or past
// the device's end is refused before the device moves.
toff_t seekData(thandle_t handle, toff_t offset, int whence)
{
    const TiffDecoder *decoder = decoderOf(handle);
    QIODevice *device = decoder->device();
    // toff_t is unsigned; the signed copy lets a backward offset count as negative.
    qint64 to = qint64(offset);
    if (whence == SEEK_CUR)
        to += device->pos() - decoder->start();
    else if (whence == SEEK_END)
        to += device->size() - decoder->start();
    if (to < 0 || decoder->start() + to > device->size() || !device->seek(decoder->start() + to))
        return toff_t(-1);
    return toff_t(to);
}

// TIFFClose() ends up here; the device stays open.
int closeData(thandle_t)
{
    return 0;
}

toff_t sizeOfData(thandle_t handle)
{
    const TiffDecoder *decoder = decoderOf(handle);
    return toff_t(decoder->device()->size() - decoder->start());
}

// 0 tells libtiff there is no memory map, so it reads through readData().
int mapData(thandle_t, void **, toff_t *)
{
    return 0;
}

void unmapData(thandle_t, void *, toff_t) {}

} // namespace

TiffDecoder::TiffDecoder(QIODevice *device)
    : SampledDecoder(device)
{}

TiffDecoder::~TiffDecoder()
{
    if (m_tiff)
        TIFFClose(m_tiff);
}

bool TiffDecoder::looksLikeTiff(QIODevice *device)
{
    // libtiff jumps about by offset, which a sequential device can't follow.
    if (!device->isReadable() || device->isSequential())
        return false;
    // II is little-endian and MM big-endian; 42 (*) marks a classic TIFF, 43 (+) a BigTIFF.
    const QByteArray head = device->peek(4);
    return head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4) || head == QByteArray("II+\0", 4)
        || head == QByteArray("MM\0+", 4);
}

QImage::Format TiffDecoder::imageFormat() const
{
    // libtiff gives alpha premultiplied.
    return m_alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

qint64 TiffDecoder::bandBytes(qint64 rows, int width)
{
    return rows * width * 4;
}

qint64 TiffDecoder::wholeDecodeBytes() const
{
    // A band is small unless a single strip or row of tiles is large.
    const qint64 bytes = m_unitBytes + bandBytes(m_bandRows, m_size.width());
    // At 1000 pixels wide the limit is 2101152 bytes. One RGB strip of 5000 rows needs 15000000 +
    // 20000000 and is reported; strips of one row make a band of 262 rows, 1051000 bytes in all,
    // and give 0.
    return bytes > 2 * SmallestBand + bandBytes(1, m_size.width()) ? bytes : 0;
}

bool TiffDecoder::parseHeader()
{
    if (!looksLikeTiff(device()))
        return fail(QStringLiteral("not a TIFF"));
    // The check above only peeked, so the device still stands at the TIFF's first byte. Set this
    // before the open, which already seeks and reads through the callbacks.
    m_start = device()->pos();
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    if (!options)
        return fail(QStringLiteral("out of memory"));
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffDecoder::report, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &TiffDecoder::report, nullptr);
    // No single allocation of a hostile file's claim past what any picture shown needs.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(256) * 1024 * 1024);
    m_tiff = TIFFClientOpenExt("picture", "rm", this, &readData, &writeData, &seekData, &closeData, &sizeOfData,
                               &mapData, &unmapData, options);
    TIFFOpenOptionsFree(options);
    if (!m_tiff)
        return fail(m_libtiffError.isEmpty() ? QStringLiteral("libtiff cannot open the TIFF") : m_libtiffError);
    char why[1024] = {};
    if (!TIFFRGBAImageOK(m_tiff, why))
        return fail(QString::fromLatin1(why));
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(m_tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &height);
    // At most 262140 a side: both fit an int, and one RGBA row (1048560 bytes) stays within
    // SmallestBand.
    if (width == 0 || height == 0 || width > 65535 * 4 || height > 65535 * 4)
        return fail(QStringLiteral("the TIFF claims %1 x %2 pixels").arg(width).arg(height));
    m_size = QSize(int(width), int(height));

    uint16_t samples = 0;
    uint16_t extraCount = 0;
    uint16_t *extras = nullptr;
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extras);
    // Only the first extra sample can be alpha; one of another kind leaves the picture opaque.
    m_alpha = extraCount > 0 && extras && (extras[0] == EXTRASAMPLE_ASSOCALPHA || extras[0] == EXTRASAMPLE_UNASSALPHA);

    uint16_t photometric = 0;
    uint16_t bitsPerSample = 1;
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetField(m_tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    m_indexed = photometric == PHOTOMETRIC_PALETTE
        || (bitsPerSample == 1 && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK));

    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ORIENTATION, &orientation);
    m_transformation = orientationTransformation(orientation);

    qint64 unitRows = 1;
    if (TIFFIsTiled(m_tiff)) {
        uint32_t tileLength = 0;
        TIFFGetField(m_tiff, TIFFTAG_TILELENGTH, &tileLength);
        unitRows = qMax<qint64>(1, tileLength);
        m_unitBytes = qint64(TIFFTileSize64(m_tiff));
    } else {
        uint32_t rowsPerStrip = 0;
        TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // Without the tag libtiff gives the largest 32-bit value, meaning one strip for
        // everything; the bound brings it down to the height.
        unitRows = qBound<qint64>(1, rowsPerStrip, height);
        m_unitBytes = qint64(TIFFStripSize64(m_tiff));
    }
    // Strips of 16 rows, 1000 pixels wide, take 64000 bytes each, so 16 of them make a band of 256
    // rows. A strip larger than SmallestBand divides to 0, and qMax keeps it as a band of one.
    const qint64 units = qMax<qint64>(1, SmallestBand / qMax<qint64>(1, bandBytes(unitRows, m_size.width())));
    m_bandRows = int(qMin<qint64>(height, unitRows * units));
    return true;
}

bool TiffDecoder::decode(const SampleGrid &grid, QImage *image)
{
    char why[1024] = {};
    TIFFRGBAImage rgba = {};
    // The 1 makes libtiff stop at the first error instead of carrying on with damaged pixels.
    if (!TIFFRGBAImageBegin(&rgba, m_tiff, 1, why))
        return fail(QString::fromLatin1(why));
    // Rows in stored order: the orientation is the caller's to apply, as Qt applies a JPEG's.
    rgba.req_orientation = rgba.orientation;
    const int width = m_size.width();
    m_band.assign(size_t(bandBytes(m_bandRows, width) / 4), 0);
    // Rounded down to a band's edge, so that no strip or tile is split between two bands and
    // decoded twice. With bands of 256 rows, a clip from row 300 starts at 256.
    const int firstBand = grid.source().top() / m_bandRows * m_bandRows;
    bool read = true;
    for (int top = firstBand; top <= grid.lastRow() && read; top += m_bandRows) {
        // The last band may be short: 600 rows in bands of 256 leave 88.
        const int rows = qMin(m_bandRows, m_size.height() - top);
        rgba.row_offset = top;
        rgba.col_offset = 0;
        read = TIFFRGBAImageGet(&rgba, m_band.data(), uint32_t(width), uint32_t(rows)) != 0;
        for (int row = 0; row < rows && read; ++row) {
            const quint32 *pixels = m_band.data() + qsizetype(row) * width;
            grid.forEachShown(top + row, 0, 1, width, image, [this, pixels](uchar *out, size_t column, int x) {
                // libtiff packs a pixel as ABGR and QRgb is ARGB, so the channels are taken apart
                // and put together again.
                const quint32 abgr = pixels[x];
                reinterpret_cast<QRgb *>(out)[column] = qRgba(int(TIFFGetR(abgr)), int(TIFFGetG(abgr)),
                                                              int(TIFFGetB(abgr)), m_alpha ? int(TIFFGetA(abgr)) : 255);
            });
        }
    }
    // Needed after a failed band too, as it frees what TIFFRGBAImageBegin() set up.
    TIFFRGBAImageEnd(&rgba);
    if (read)
        return true;
    return fail(m_libtiffError.isEmpty() ? QStringLiteral("libtiff could not decode the pixels") : m_libtiffError);
}

int TiffDecoder::report(tiff *, void *decoder, const char *module, const char *format, va_list values)
{
    // Warnings (no decoder given) are about what libtiff could do without: the picture reads.
    if (decoder) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, values);
        // A later error replaces an earlier one, so the last message is the one reported.
        static_cast<TiffDecoder *>(decoder)->m_libtiffError = QStringLiteral("%1: %2").arg(
            QString::fromLatin1(module ? module : "libtiff"), QString::fromLatin1(text));
    }
    return 1; // handled: nothing goes to standard error
}
