#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
struct heif_context;
struct heif_image_handle;
struct heif_error;

// A HEIF file (HEIC, AVIF, or another codec libheif reads) held in memory, and its primary image
// decoded with libheif. The container is parsed when the file is opened; pixels are decoded only
// by decode(). libheif applies the image's rotation, mirror and clean aperture, so every size here
// is the upright one.
//
// A file that cannot be read fails with a reason in errorString(), in the program's language.
class HeifFile
{
public:
    // A file larger than this is refused without reading it: no photo comes near it, and libheif
    // refuses to read more than this from one box anyway.
    static constexpr qint64 MaxFileBytes = qint64(512) << 20;
    // libheif refuses any image or tile longer on a side; panoramas stay within it.
    static constexpr int MaxSide = 32768;

    HeifFile();
    ~HeifFile();
    HeifFile(const HeifFile &) = delete;
    HeifFile &operator=(const HeifFile &) = delete;

    // "heic", "avif" or "heif" when the device holds a HEIF file type box with one of the brands
    // libheif reads, whatever the file is called; else empty. The device does not move.
    static QByteArray formatOf(QIODevice *device);

    // Reads the device from its position to its end and parses the container.
    bool open(QIODevice *device);

    QByteArray format() const { return m_format; }
    QSize size() const { return m_size; }
    bool hasAlpha() const { return m_hasAlpha; }
    // Bits per colour sample, 8 to 16.
    int bitDepth() const { return m_bitDepth; }

    // The format decode() gives for the same arguments.
    QImage::Format imageFormat(const QSize &scaledSize, int allocationLimit) const;

    // The primary image, scaled to scaledSize if that is valid, or a null image and a reason.
    // It is refused before decoding if the full image would need more than allocationLimit
    // megabytes (QImageReader's, 0 for none) at 4 bytes a pixel. Images of more than 8 bits give
    // 16 bits a channel when read whole within the limit, else 8; a scaled image always gives 8.
    QImage decode(const QSize &scaledSize, int allocationLimit);

    QString errorString() const { return m_error; }

private:
    struct ContextDeleter
    {
        void operator()(heif_context *context) const;
    };
    struct HandleDeleter
    {
        void operator()(heif_image_handle *handle) const;
    };

    bool readDevice(QIODevice *device);
    bool fail(const QString &why);
    bool failBroken();
    bool failTooLong();
    bool failWith(const heif_error &error);
    QString formatName() const;
    bool deepDecode(const QSize &scaledSize, int allocationLimit) const;

    QByteArray m_format;
    QByteArray m_bytes;
    std::unique_ptr<heif_context, ContextDeleter> m_context;
    std::unique_ptr<heif_image_handle, HandleDeleter> m_handle;
    QSize m_size;
    // What the decode makes at its largest: the image, or a grid or overlay canvas in it.
    QSize m_decodedSize;
    bool m_hasAlpha = false;
    bool m_premultiplied = false;
    int m_bitDepth = 8;
    QString m_error;
};
