#pragma once

#include "imageio/SampledDecoder.h"

#include <cstdarg>
#include <vector>

struct tiff;

// Reads the first picture of a TIFF through libtiff's RGBA interface a band of strips or tiles at
// a time, keeping only the pixels that the sample grid shows. Memory follows the band, not the
// picture: one strip or row of tiles, decoded, and its RGBA rows. A file whose single strip holds
// a large picture whole (compressed, so that libtiff cannot cut it) needs that strip whole, and
// says so through wholeDecodeBytes(). Pixels come in stored order; the orientation tag is
// reported as the transformation.
class TiffDecoder : public SampledDecoder
{
public:
    explicit TiffDecoder(QIODevice *device);
    ~TiffDecoder() override;

    static bool looksLikeTiff(QIODevice *device);

    QSize size() const override { return m_size; }
    QImage::Format imageFormat() const override;
    QImageIOHandler::Transformations transformation() const override { return m_transformation; }
    qint64 wholeDecodeBytes() const override;
    bool readsAsIndexed() const override { return m_indexed; }
    // Where the TIFF starts on the device: libtiff's offsets count from there.
    qint64 start() const { return m_start; }

protected:
    bool parseHeader() override;
    bool decode(const SampleGrid &grid, QImage *image) override;

private:
    static qint64 bandBytes(qint64 rows, int width);
    static int report(tiff *file, void *decoder, const char *module, const char *format, va_list values);

    tiff *m_tiff = nullptr;
    qint64 m_start = 0;
    QString m_libtiffError;
    QSize m_size;
    bool m_alpha = false;
    bool m_indexed = false; // a palette, or one bit of grey
    int m_bandRows = 1;     // rows decoded at once: whole strips or tiles
    qint64 m_unitBytes = 0; // one strip or tile, decoded
    QImageIOHandler::Transformations m_transformation = QImageIOHandler::TransformationNone;
    std::vector<quint32> m_band;
};
