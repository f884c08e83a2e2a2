#pragma once

// Feeds any bytes to one of the program's own readers. The input's last bytes also choose how it
// is read (whole, clipped, scaled, clipped and scaled), so one corpus reaches every path.

#include <QBuffer>
#include <QImage>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>
#include <memory>

inline void quietReaders()
{
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.imageio.warning=false\nqt.gui.imageio.warning=false"));
    // Small images keep each run fast; the limit is what a reader must respect anyway.
    QImageReader::setAllocationLimit(16);
}

// Reads through `handler`, set on a device holding `data`, as the input's last bytes ask.
inline int readAsAsked(QImageIOHandler &handler, const uint8_t *data, size_t size)
{
    const uint8_t mode = data[size - 1];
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

// The same through a handler the plugin makes, if it takes the bytes.
inline int fuzzReader(QImageIOPlugin &plugin, const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!(plugin.capabilities(&buffer, QByteArray()) & QImageIOPlugin::CanRead))
        return 0;
    const std::unique_ptr<QImageIOHandler> handler(plugin.create(&buffer));
    return readAsAsked(*handler, data, size);
}
