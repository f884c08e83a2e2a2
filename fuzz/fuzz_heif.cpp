// Feeds any bytes to the HEIF reader. The input's last byte chooses how it is read (whole or scaled,
// from a device that can or cannot seek) and is not part of the file, so one corpus reaches every
// path.
#include "heif/HeifHandler.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A pipe or a socket: read forward only, to its end. (A QBuffer that only says it is sequential
// reads its start again and again, for ever.)
class Pipe : public QIODevice
{
public:
    explicit Pipe(const QByteArray &bytes)
        : m_bytes(bytes)
    {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, size_t(count));
        m_at += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

} // namespace

// libheif 1.15's AV1 decoder leaks on some streams that dav1d refuses: the 40-byte block that
// dav1d_data_create() makes (strukturag/libheif#1753), or the image it made with
// heif_image_create() for the frame. The reader can neither reach nor free them. The reader itself
// never calls heif_image_create(): its images come from heif_decode_image().
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libdav1d.so\nleak:heif_image_create\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.heif.warning=false\nvelmora.heif.debug=false"));
    // Small images keep each run fast; the limit is what the reader must respect anyway.
    QImageReader::setAllocationLimit(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size) - 1);
    const uint8_t mode = data[size - 1];
    QBuffer seekable(&bytes);
    Pipe pipe(bytes);
    QIODevice &device = mode & 1 ? static_cast<QIODevice &>(pipe) : seekable;
    device.open(QIODevice::ReadOnly);

    HeifHandler handler;
    handler.setDevice(&device);
    handler.canRead();
    QSize scaled;
    if (mode & 2) {
        scaled = QSize(1 + (mode >> 2) % 40, 1 + (mode >> 4) % 12 * 5);
        handler.setOption(QImageIOHandler::ScaledSize, scaled);
    }
    const QSize claimed = handler.option(QImageIOHandler::Size).toSize();
    const QVariant format = handler.option(QImageIOHandler::ImageFormat);
    QImage image;
    if (!handler.read(&image)) {
        if (handler.errorString().isEmpty())
            std::abort(); // a failure must say why
        return 0;
    }
    // A successful read gives exactly the size asked for, in the format it said.
    if (image.size() != (scaled.isValid() ? scaled : claimed) || int(image.format()) != format.toInt())
        std::abort();
    return 0;
}
