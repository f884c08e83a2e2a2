/*
 * Reads a still image from a HEIF or AVIF file through libheif into a QImage. open() comes first:
 * it names the format from the brands, takes the device's bytes into m_bytes, lets libheif parse
 * them and records the size, alpha and depth that imageFormat() and decode() rely on. libheif
 * works on m_bytes without a copy, so the array must stay alive and unchanged as long as the
 * context. Failures pass through fail(), which keeps the message and drops the parsed state, after
 * which decode() returns a null image.
 */
#include "HeifFile.h"

#include "HeifPrecheck.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QList>
#include <QLoggingCategory>
#include <QRgb>
#include <QtEndian>

#include <libheif/heif.h>

#include <algorithm>
#include <span>

namespace {

Q_LOGGING_CATEGORY(heifLog, "velmora.heif")

struct ImageDeleter
{
    void operator()(heif_image *image) const { heif_image_release(image); }
};
struct OptionsDeleter
{
    void operator()(heif_decoding_options *options) const { heif_decoding_options_free(options); }
};

// The brands of a HEIF file type box, the major one first; empty for anything else.
QList<QByteArray> brandsOf(QIODevice *device)
{
    // The box holds a few brands; a longer one is read as far as this.
    const QByteArray head = device->peek(256);
    // Twelve bytes are the least that hold the box size, the type and the major brand.
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return {};
    const qsizetype boxSize = qFromBigEndian<quint32>(head.constData());
    QList<QByteArray> brands = {head.mid(8, 4)};
    // Bytes 12 to 15 are the minor version, not a brand, so the compatible brands start at 16. A
    // box of 24 bytes gives those at 16 and 20; a box size below 20 leaves the major brand alone.
    for (qsizetype at = 16; at + 4 <= std::min(boxSize, head.size()); at += 4)
        brands << head.mid(at, 4);
    return brands;
}

bool hasBrand(const QList<QByteArray> &brands, std::span<const char *const> wanted)
{
    return std::any_of(brands.begin(), brands.end(), [&wanted](const QByteArray &brand) {
        return std::any_of(wanted.begin(), wanted.end(), [&brand](const char *w) { return brand == w; });
    });
}

constexpr const char *HevcBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs"};
constexpr const char *AvifBrands[] = {"avif", "avis"};
constexpr const char *AnyCodecBrands[] = {"mif1", "mif2", "msf1"};
// Brands of image sequences, which libheif reads only where the file also holds a still image.
constexpr const char *SequenceBrands[] = {"msf1", "hevc", "hevx", "hevm", "hevs", "avis"};

QString tr(const char *text)
{
    return QCoreApplication::translate("HeifFile", text);
}

// Spreads a sample of `bits` bits over 16, so that the largest value becomes 65535.
inline quint16 widen(quint16 sample, int bits)
{
    // The top bits are repeated in the space below. With 10 bits, 1023 becomes 65472 | 63 = 65535,
    // and 0 stays 0. The shifts need `bits` from 8 to 16, which decode() checks beforehand.
    return quint16((sample << (16 - bits)) | (sample >> (2 * bits - 16)));
}

} // namespace

void HeifFile::ContextDeleter::operator()(heif_context *context) const
{
    heif_context_free(context);
}

void HeifFile::HandleDeleter::operator()(heif_image_handle *handle) const
{
    heif_image_handle_release(handle);
}

HeifFile::HeifFile()
{
    // Registers libheif's decoders once for the process; counted, and never undone.
    [[maybe_unused]] static const bool initialised = [] {
        heif_init(nullptr);
        return true;
    }();
}

HeifFile::~HeifFile() = default;

// The brands are peeked, not read, so the device stays where it was and open() can still read the
// file from its start.
QByteArray HeifFile::formatOf(QIODevice *device)
{
    if (!device || !device->isReadable())
        return {};
    const QList<QByteArray> brands = brandsOf(device);
    if (brands.isEmpty())
        return {};
    // The major brand names the codec where it can; else any compatible brand that does.
    const QList<QByteArray> major = {brands.first()};
    // A major avif with heic among the compatible brands gives avif, while a major mif1 with heic
    // among them gives heic.
    for (const QList<QByteArray> &candidates : {major, brands}) {
        if (hasBrand(candidates, HevcBrands))
            return "heic";
        if (hasBrand(candidates, AvifBrands))
            return "avif";
    }
    // These brands leave the codec open, so the answer is the general name; an empty result means
    // the file is not recognised.
    return hasBrand(brands, AnyCodecBrands) ? QByteArray("heif") : QByteArray();
}

// Falls back to HEIF when no brand was recognised, so that a message has a name to show.
QString HeifFile::formatName() const
{
    return QString::fromLatin1(m_format.isEmpty() ? QByteArray("heif") : m_format).toUpper();
}

// The handle and the context go before the bytes, since the context refers to m_bytes without
// owning them. The result is always false, so that a caller can return it directly.
bool HeifFile::fail(const QString &why)
{
    m_error = why;
    m_handle.reset();
    m_context.reset();
    m_bytes = QByteArray();
    return false;
}

bool HeifFile::failBroken()
{
    return fail(tr("%1 ファイルが壊れているか、途中で切れています。").arg(formatName()));
}

bool HeifFile::failTooLong()
{
    return fail(tr("画像が大きすぎます。読み込めるのは一辺 %1 ピクセルまでです。").arg(MaxSide));
}

// Within the security limit errors, the message text alone tells a limit on the sides from the
// others. The test depends on libheif's wording: a text that doesn't match is reported as damage.
bool HeifFile::failWith(const heif_error &error)
{
    qCDebug(heifLog, "libheif: %s", error.message);
    // libheif's limits are on the image's sides, and on what a file may claim to hold: a claim no
    // file can back is damage.
    if (error.code == heif_error_Memory_allocation_error && error.subcode == heif_suberror_Security_limit_exceeded)
        return QByteArray(error.message).contains("exceeds the maximum image size") ? failTooLong() : failBroken();
    if (error.code == heif_error_Unsupported_feature || error.code == heif_error_Unsupported_filetype)
        return fail(tr("この %1 ファイルの形式には対応していません。").arg(formatName()));
    return failBroken();
}

bool HeifFile::readDevice(QIODevice *device)
{
    // The size is rounded up to whole megabytes: 5 MB and one byte shows as 6.
    const auto tooLarge = [this](qint64 bytes) {
        return fail(tr("%1 ファイルが大きすぎます（%2 MB）。読み込めるのは %3 MB までです。")
                        .arg(formatName())
                        .arg((bytes + (1 << 20) - 1) >> 20)
                        .arg(MaxFileBytes >> 20));
    };
    if (!device->isSequential()) {
        // Counts from the current position, and is compared with the limit before the buffer is
        // allocated.
        const qint64 remaining = device->size() - device->pos();
        if (remaining > MaxFileBytes)
            return tooLarge(remaining);
        m_bytes.resize(qsizetype(std::max<qint64>(remaining, 0)));
        qint64 done = 0;
        while (done < m_bytes.size()) {
            const qint64 read = device->read(m_bytes.data() + done, m_bytes.size() - done);
            if (read <= 0)
                break;
            done += read;
        }
        // A read that ends early is no error here: the buffer shrinks to what arrived, and libheif
        // judges whether that is enough.
        m_bytes.truncate(qsizetype(done));
        return true;
    }
    // A pipe or a socket tells no size: read until it ends, or the file is too large.
    constexpr qint64 Chunk = 1 << 20;
    for (;;) {
        const QByteArray chunk = device->read(Chunk);
        if (chunk.isEmpty())
            return true;
        // Tested before the append, so an oversized chunk never enters m_bytes.
        if (m_bytes.size() + chunk.size() > MaxFileBytes)
            return tooLarge(m_bytes.size() + chunk.size());
        m_bytes += chunk;
    }
}

bool HeifFile::open(QIODevice *device)
{
    // Set before anything can fail, because the messages name the format. The brands on the next
    // line are also taken now, while the device still stands at the start of the file.
    m_format = formatOf(device);
    const bool sequence = hasBrand(brandsOf(device), SequenceBrands);
    if (m_format.isEmpty())
        return failBroken();
    if (!readDevice(device))
        return false;

    m_context.reset(heif_context_alloc());
    // The limit has to be in place before the read for the parsing to respect it.
    heif_context_set_maximum_image_size_limit(m_context.get(), MaxSide);
    heif_error error = heif_context_read_from_memory_without_copy(m_context.get(), m_bytes.constData(),
                                                                  size_t(m_bytes.size()), nullptr);
    // A missing meta box means a file with moving pictures alone only if a sequence brand was
    // present; without one it falls to the general errors below.
    if (error.code == heif_error_Invalid_input && error.subcode == heif_suberror_No_meta_box && sequence) {
        qCDebug(heifLog, "libheif: %s", error.message);
        return fail(tr("この %1 ファイルは動画だけで、静止画を含んでいません。").arg(formatName()));
    }
    if (error.code != heif_error_Ok)
        return failWith(error);
    heif_image_handle *handle = nullptr;
    error = heif_context_get_primary_image_handle(m_context.get(), &handle);
    if (error.code != heif_error_Ok)
        return failWith(error);
    // From here on m_handle owns the handle, and the raw pointer is just borrowed for the
    // questions below.
    m_handle.reset(handle);

    m_size = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
    if (m_size.isEmpty())
        return failBroken();
    // What libheif would otherwise allocate for before it finds that it can't be.
    const HeifPrecheck::Findings findings = HeifPrecheck::check(m_bytes);
    if (findings.dataOutside)
        return failBroken();
    const HeifPrecheck::Canvas canvas = findings.largestCanvas;
    if (canvas.width > MaxSide || canvas.height > MaxSide)
        return failTooLong();
    // Keeps the larger of the two by pixel count, as the measure for the memory checks. If the
    // image is 100 x 100 but the largest canvas is 4000 x 3000, decode() reckons with 12 million
    // pixels, not 10,000.
    m_decodedSize = canvas.pixels() > qint64(m_size.width()) * m_size.height()
        ? QSize(int(canvas.width), int(canvas.height))
        : m_size;
    m_hasAlpha = heif_image_handle_has_alpha_channel(handle) != 0;
    // Never true without alpha, so code that tests m_premultiplied need not test m_hasAlpha as
    // well.
    m_premultiplied = m_hasAlpha && heif_image_handle_is_premultiplied_alpha(handle) != 0;
    // libheif answers -1 for a depth it can't tell; the clamp turns that into 8, and so into an
    // ordinary 8-bit decode.
    m_bitDepth = std::clamp(heif_image_handle_get_luma_bits_per_pixel(handle), 8, 16);
    return true;
}

// Chooses 16 bits a channel only for a deep image at its own size whose 8 bytes a pixel fit the
// limit. With a limit of 256 MB, 6000 x 5000 needs 240 million bytes and stays deep; 8000 x 6000
// would need 384 million and is decoded at 8 bits instead. The limit is in megabytes, and 0 or
// less means none.
bool HeifFile::deepDecode(const QSize &scaledSize, int allocationLimit) const
{
    if (m_bitDepth <= 8 || (scaledSize.isValid() && scaledSize != m_size))
        return false;
    const qint64 bytes = qint64(m_decodedSize.width()) * m_decodedSize.height() * 8;
    return allocationLimit <= 0 || bytes <= qint64(allocationLimit) << 20;
}

// decode() uses this same choice for its result, so equal arguments must keep giving the format
// that the pixel loop there writes.
QImage::Format HeifFile::imageFormat(const QSize &scaledSize, int allocationLimit) const
{
    const bool scaled = scaledSize.isValid() && scaledSize != m_size;
    if (deepDecode(scaledSize, allocationLimit)) {
        if (!m_hasAlpha)
            return QImage::Format_RGBX64;
        return m_premultiplied ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA64;
    }
    if (!m_hasAlpha)
        return QImage::Format_RGB32;
    // Smooth scaling works on premultiplied pixels, so a scaled image is made from them.
    return m_premultiplied || scaled ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32;
}

QImage HeifFile::decode(const QSize &scaledSize, int allocationLimit)
{
    if (!m_handle)
        return {};
    const qint64 pixels = qint64(m_decodedSize.width()) * m_decodedSize.height();
    // Counts 4 bytes a pixel, the smaller of the two layouts, since deepDecode() has already given
    // up 16 bits where they don't fit. A limit of 256 MB shows as 67.1 megapixels in the message.
    if (allocationLimit > 0 && pixels * 4 > qint64(allocationLimit) << 20) {
        fail(tr("画像が大きすぎます（%1 × %2 ピクセル）。読み込めるのは %3 メガピクセルまでです。")
                 .arg(m_decodedSize.width())
                 .arg(m_decodedSize.height())
                 .arg(QString::number(double(qint64(allocationLimit) << 20) / 4 / 1e6, 'f', 1)));
        return {};
    }

    const bool deep = deepDecode(scaledSize, allocationLimit);
    const QImage::Format format = imageFormat(scaledSize, allocationLimit);
    std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
    // A damaged tile is an error, not a grey patch.
    options->strict_decoding = 1;
    heif_image *decodedImage = nullptr;
    const heif_error error = heif_decode_image(
        m_handle.get(), &decodedImage, heif_colorspace_RGB,
        deep ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA, options.get());
    // Takes ownership before the error is looked at, so an early return releases whatever libheif
    // handed over.
    std::unique_ptr<heif_image, ImageDeleter> decoded(decodedImage);
    if (error.code != heif_error_Ok) {
        failWith(error);
        return {};
    }

    int stride = 0;
    uchar *plane = heif_image_get_plane(decoded.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    const int bits = heif_image_get_bits_per_pixel_range(decoded.get(), heif_channel_interleaved);
    const bool premultiplied = heif_image_is_premultiplied_alpha(decoded.get()) != 0;
    // The loop and the QImage below rest on these facts: the size bounds the loops, the stride
    // keeps each line aligned for 16-bit and 32-bit access, `bits` serves as a shift count, and
    // the format was chosen from m_premultiplied before decoding.
    if (!plane || QSize(width, height) != m_size || stride % 8 != 0 || bits < 8 || bits > 16
        || premultiplied != m_premultiplied) {
        qCDebug(heifLog, "decoded %d x %d, %d bits, where the file says %d x %d", width, height, bits, m_size.width(),
                m_size.height());
        failBroken();
        return {};
    }

    // libheif's pixels turn into Qt's in place, so that no second full-size copy is made.
    for (int y = 0; y < height; ++y) {
        uchar *line = plane + qsizetype(y) * stride;
        if (deep) {
            // RRGGBBAA, little-endian, `bits` significant; libheif fills a missing alpha with ones.
            auto *samples = reinterpret_cast<quint16 *>(line);
            for (int i = 0; i < width * 4; ++i) {
                // Holds a sample to its largest legal value, 1023 for 10 bits; a stray higher bit
                // would otherwise spill over in widen().
                const quint16 value = std::min<quint16>(qFromLittleEndian(samples[i]), quint16((1 << bits) - 1));
                samples[i] = (i % 4 == 3 && !m_hasAlpha) ? quint16(0xffff) : widen(value, bits);
            }
        } else {
            auto *pixels32 = reinterpret_cast<QRgb *>(line);
            for (int x = 0; x < width; ++x) {
                const uchar *rgba = line + qsizetype(x) * 4;
                // The four bytes are read in full before the same place is written. Opaque red,
                // stored as ff 00 00 ff, becomes the value 0xffff0000.
                const QRgb colour = qRgba(rgba[0], rgba[1], rgba[2], m_hasAlpha ? rgba[3] : 255);
                // Multiplies only where the target needs it and the file hasn't done it, which is
                // a scaled image with straight alpha. Red 255 at alpha 128 becomes 128;
                // multiplying twice would darken the pixel.
                pixels32[x] = format == QImage::Format_ARGB32_Premultiplied && !m_premultiplied ? qPremultiply(colour)
                                                                                                : colour;
            }
        }
    }

    // The image owns libheif's pixels from here on; a null one never took them.
    heif_image *owned = decoded.release();
    // The pixels are not copied: the image keeps libheif's stride, and the cleanup function
    // releases the heif_image when the last QImage sharing them goes.
    QImage image(
        plane, width, height, stride, format, [](void *info) { heif_image_release(static_cast<heif_image *>(info)); },
        owned);
    if (image.isNull()) {
        heif_image_release(owned);
        failBroken();
        return {};
    }
    if (scaledSize.isValid() && scaledSize != m_size) {
        // The full decode goes as soon as the small one is made.
        return image.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}
