#pragma once

#include "imageio/SampledDecoder.h"

#include <QImageIOHandler>

#include <vector>

struct png_struct_def;
struct png_info_def;

// Reads a PNG through libpng a row at a time, interlaced ones a pass row at a time, keeping only
// the pixels that the sample grid shows: memory follows the image made, not the picture. Pixels
// come out as Qt's own PNG reader gives them: 8-bit pictures as (A)RGB32, 16-bit ones as
// RGBA64/RGBX64, no gamma applied, an eXIf orientation reported as the transformation.
class PngDecoder : public SampledDecoder
{
public:
    explicit PngDecoder(QIODevice *device);
    ~PngDecoder() override;

    static bool looksLikePng(QIODevice *device);

    QSize size() const override { return m_size; }
    QImage::Format imageFormat() const override;
    QImageIOHandler::Transformations transformation() const override { return m_transformation; }
    bool readsAsIndexed() const override { return m_indexed; }

protected:
    bool parseHeader() override;
    bool decode(const SampleGrid &grid, QImage *image) override;

private:
    static void readData(png_struct_def *png, unsigned char *data, size_t length);
    static void error(png_struct_def *png, const char *message);
    static void warning(png_struct_def *png, const char *message);
    void setTransforms();
    void putRow(const unsigned char *row, int y, int firstColumn, int columnStep, const SampleGrid &grid,
                QImage *image) const;

    png_struct_def *m_png = nullptr;
    png_info_def *m_info = nullptr;
    QSize m_size;
    bool m_deep = false; // 16 bits a channel
    bool m_alpha = false;
    bool m_interlaced = false;
    bool m_indexed = false; // a palette, or grey of fewer than 8 bits
    QImageIOHandler::Transformations m_transformation = QImageIOHandler::TransformationNone;
    QString m_libpngError;
    std::vector<unsigned char> m_row;
};
