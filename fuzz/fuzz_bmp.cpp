// Feeds any bytes to the BMP reader. The input's last bytes also choose how it is read (whole,
// clipped, scaled, clipped and scaled, as a packed DIB, from a device that cannot seek), so one
// corpus reaches every path.
#include "bmp/BmpHandler.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

namespace {

// A pipe or a socket: read forward only.
class SequentialBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    bool isSequential() const override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.imageio.warning=false\nqt.gui.imageio.warning=false"));
    // Small images keep each run fast; the limit is what the reader must respect anyway.
    QImageReader::setAllocationLimit(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const uint8_t mode = data[size - 1];
    QBuffer seekable(&bytes);
    SequentialBuffer sequential(&bytes);
    QBuffer &buffer = mode & 8 ? sequential : seekable;
    buffer.open(QIODevice::ReadOnly);

    BmpHandler handler(mode & 4);
    handler.setDevice(&buffer);
    handler.canRead();
    QRect clip;
    QSize scaled;
    if (mode & 1) {
        clip = QRect(data[size - 2] % 64, data[size - 3] % 64, 1 + data[size - 4] % 64, 1 + data[size - 2] % 48);
        handler.setOption(QImageIOHandler::ClipRect, clip);
    }
    if (mode & 2) {
        scaled = QSize(1 + data[size - 3] % 100, 1 + data[size - 4] % 100);
        handler.setOption(QImageIOHandler::ScaledSize, scaled);
    }
    const QSize claimed = handler.option(QImageIOHandler::Size).toSize();
    QImage image;
    if (!handler.read(&image))
        return 0;

    // A successful read gives exactly the size asked for.
    QSize expected = claimed;
    if (clip.isValid())
        expected = (clip & QRect(QPoint(0, 0), claimed)).size();
    if (scaled.isValid())
        expected = scaled;
    if (image.size() != expected)
        std::abort();
    return 0;
}
