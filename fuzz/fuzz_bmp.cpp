// Feeds any bytes to the BMP reader. The input's last bytes also choose how it is read (whole,
// clipped, scaled, clipped and scaled, as a packed DIB, from a device that cannot seek), so one
// corpus reaches every path.
#include "bmp/BmpHandler.h"

#include "ReaderFuzz.h"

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
    quietReaders();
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
    return readAsAsked(handler, data, size);
}
