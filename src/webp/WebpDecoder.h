#pragma once

#include "imageio/SampledDecoder.h"

#include <QRect>

class ReleasedRows;

// Reads a WebP through libwebp, keeping only the pixels that the sample grid shows. A still
// picture is shown to libwebp's incremental decoder a little more at a time and its rows are taken
// out as they come, so that a lossy picture is read in the memory of its file; lossless ones (and
// the alpha of lossy ones) libwebp decodes whole inside, which wholeDecodeBytes() says. Of an animation the
// first frame shows, on its canvas. An EXIF orientation is reported as the transformation.
class WebpDecoder : public SampledDecoder
{
public:
    explicit WebpDecoder(QIODevice *device);
    ~WebpDecoder() override;

    static bool looksLikeWebp(QIODevice *device);

    QSize size() const override { return m_size; }
    QImage::Format imageFormat() const override;
    QImageIOHandler::Transformations transformation() const override { return m_transformation; }
    qint64 wholeDecodeBytes() const override;

protected:
    bool parseHeader() override;
    bool decode(const SampleGrid &grid, QImage *image) override;

private:
    void readExifOrientation();
    bool decodeStill(const SampleGrid &grid, QImage *image);
    bool decodeFirstFrame(const SampleGrid &grid, QImage *image);
    // Rows [from, to) of a frame of RGBA pixels lying at `frame` on the canvas.
    static void putRows(const uchar *pixels, qsizetype stride, const QRect &frame, int from, int to,
                        const SampleGrid &grid, QImage *image);

    qint64 m_start = 0;
    qint64 m_fileBytes = 0;
    QSize m_size;
    bool m_alpha = false;
    bool m_animated = false;
    bool m_lossless = false;
    QImageIOHandler::Transformations m_transformation = QImageIOHandler::TransformationNone;
};
