#include "WebpDecoder.h"

#include "ReleasedRows.h"

#include "imageio/ExifOrientation.h"
#include "imageio/SampleGrid.h"

#include <QIODevice>

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

namespace {

// How much more of the file libwebp is shown at a time: little, so that few rows come out of one
// go, yet not so little that the calls cost more than the decoding.
constexpr qint64 FeedBytes = 16384;

// The VP8X header's flags.
constexpr uchar ExifFlag = 0x08;

QString statusText(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        return QStringLiteral("out of memory");
    case VP8_STATUS_INVALID_PARAM:
        return QStringLiteral("invalid parameter");
    case VP8_STATUS_BITSTREAM_ERROR:
        return QStringLiteral("the WebP data is broken");
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return QStringLiteral("the WebP uses a feature libwebp does not support");
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return QStringLiteral("the file ends before the picture does");
    default:
        return QStringLiteral("libwebp status %1").arg(int(status));
    }
}

quint32 littleEndian32(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

} // namespace

WebpDecoder::WebpDecoder(QIODevice *device)
    : SampledDecoder(device)
{}

WebpDecoder::~WebpDecoder() = default;

bool WebpDecoder::looksLikeWebp(QIODevice *device)
{
    if (!device->isReadable() || device->isSequential())
        return false;
    const QByteArray head = device->peek(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

QImage::Format WebpDecoder::imageFormat() const
{
    return m_alpha || m_animated ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

qint64 WebpDecoder::wholeDecodeBytes() const
{
    const qint64 pixels = qint64(m_size.width()) * m_size.height();
    // The file is held whole while it is read. An animation's first frame is decoded whole; a
    // lossless picture is decoded into a whole picture of 32-bit pixels inside libwebp, with as
    // much again of working memory measured at its largest; the alpha of a lossy one into a whole
    // plane of bytes, twice.
    if (m_animated)
        return m_fileBytes + pixels * 8;
    if (m_lossless)
        return m_fileBytes + pixels * 6;
    if (m_alpha)
        return m_fileBytes + pixels * 2;
    return m_fileBytes;
}

bool WebpDecoder::parseHeader()
{
    if (!looksLikeWebp(device()))
        return fail(QStringLiteral("not a WebP"));
    m_start = device()->pos();
    m_fileBytes = device()->size() - m_start;
    // The features are in the first chunks; a colour profile before them may take more bytes.
    WebPBitstreamFeatures features;
    VP8StatusCode status = VP8_STATUS_NOT_ENOUGH_DATA;
    for (qint64 wanted = 64; status == VP8_STATUS_NOT_ENOUGH_DATA; wanted *= 8) {
        const QByteArray head = device()->peek(qMin(wanted, m_fileBytes));
        status = WebPGetFeatures(reinterpret_cast<const uint8_t *>(head.constData()), size_t(head.size()), &features);
        if (wanted >= m_fileBytes)
            break;
    }
    if (status != VP8_STATUS_OK)
        return fail(statusText(status));
    m_size = QSize(features.width, features.height);
    m_alpha = features.has_alpha != 0;
    m_animated = features.has_animation != 0;
    m_lossless = features.format == 2;
    readExifOrientation();
    return true;
}

void WebpDecoder::readExifOrientation()
{
    // Only an extended file (VP8X) has an EXIF chunk, usually after the picture: the chunks are
    // walked over on the device, not read.
    const QByteArray head = device()->peek(21);
    if (head.size() < 21 || head.mid(12, 4) != "VP8X" || !(uchar(head[20]) & ExifFlag))
        return;
    qint64 at = 12;
    while (at + 8 <= m_fileBytes && device()->seek(m_start + at)) {
        const QByteArray chunk = device()->read(8);
        if (chunk.size() < 8)
            break;
        const qint64 length = littleEndian32(chunk, 4);
        if (chunk.startsWith("EXIF")) {
            m_transformation = exifTransformation(device()->read(qMin<qint64>(length, 1 << 16)));
            break;
        }
        at += 8 + length + (length & 1);
    }
    device()->seek(m_start);
}

bool WebpDecoder::decode(const SampleGrid &grid, QImage *image)
{
    if (!device()->seek(m_start))
        return fail(QStringLiteral("cannot go back to the start of the WebP"));
    return m_animated ? decodeFirstFrame(grid, image) : decodeStill(grid, image);
}

bool WebpDecoder::decodeStill(const SampleGrid &grid, QImage *image)
{
    const int width = m_size.width();
    ReleasedRows rows(qsizetype(width) * 4, m_size.height());
    if (!rows.isValid())
        return fail(QStringLiteral("out of address space"));
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return fail(QStringLiteral("libwebp does not match its headers"));
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = rows.data();
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = size_t(rows.size());
    const std::unique_ptr<WebPIDecoder, void (*)(WebPIDecoder *)> decoder(WebPIDecode(nullptr, 0, &config),
                                                                          &WebPIDelete);
    if (!decoder)
        return fail(QStringLiteral("out of memory"));

    // libwebp keeps every byte it is given until the end, so the file is read once and shown to it
    // a longer part at a time: nothing is copied again as it grows.
    const QByteArray file = device()->read(m_fileBytes);
    const auto *bytes = reinterpret_cast<const uint8_t *>(file.constData());
    const QRect frame(QPoint(0, 0), m_size);
    int done = 0; // rows taken out
    for (qsizetype given = 0; given < file.size();) {
        given = qMin<qsizetype>(file.size(), given + FeedBytes);
        const VP8StatusCode status = WebPIUpdate(decoder.get(), bytes, size_t(given));
        if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED)
            return fail(statusText(status));
        int decoded = 0;
        if (WebPIDecGetRGB(decoder.get(), &decoded, nullptr, nullptr, nullptr) && decoded > done) {
            putRows(rows.row(0), qsizetype(width) * 4, frame, done, decoded, grid, image);
            done = decoded;
            rows.releaseBefore(done);
        }
        // Rows past the last one shown are never decoded.
        if (status == VP8_STATUS_OK || done > grid.lastRow())
            return true;
    }
    return fail(statusText(VP8_STATUS_NOT_ENOUGH_DATA));
}

bool WebpDecoder::decodeFirstFrame(const SampleGrid &grid, QImage *image)
{
    const QByteArray file = device()->readAll();
    const WebPData data{reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size())};
    const std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer *)> demuxer(WebPDemux(&data), &WebPDemuxDelete);
    if (!demuxer)
        return fail(QStringLiteral("the animated WebP is broken"));
    WebPIterator first;
    if (!WebPDemuxGetFrame(demuxer.get(), 1, &first))
        return fail(QStringLiteral("the animated WebP has no frame"));
    const QRect frame(first.x_offset, first.y_offset, first.width, first.height);
    WebPDecoderConfig config;
    WebPInitDecoderConfig(&config);
    config.output.colorspace = MODE_RGBA;
    const VP8StatusCode status = WebPDecode(first.fragment.bytes, first.fragment.size, &config);
    WebPDemuxReleaseIterator(&first);
    if (status != VP8_STATUS_OK)
        return fail(statusText(status));
    // What the first frame leaves uncovered of the canvas shows nothing.
    putRows(config.output.u.RGBA.rgba, config.output.u.RGBA.stride, frame, 0, frame.height(), grid, image);
    WebPFreeDecBuffer(&config.output);
    return true;
}

void WebpDecoder::putRows(const uchar *pixels, qsizetype stride, const QRect &frame, int from, int to,
                          const SampleGrid &grid, QImage *image)
{
    for (int row = from; row < to; ++row) {
        const uchar *source = pixels + row * stride;
        grid.forEachShown(frame.top() + row, frame.left(), 1, frame.width(), image,
                          [source](uchar *out, size_t column, int x) {
                              const uchar *p = source + qsizetype(x) * 4;
                              reinterpret_cast<QRgb *>(out)[column] = qRgba(p[0], p[1], p[2], p[3]);
                          });
    }
}
