#pragma once

#include "imageio/SampledDecoder.h"

#include <QList>
#include <QRect>
#include <QRgb>

#include <vector>

struct GifFileType;

// Reads the first frame of a GIF through giflib a line at a time, keeping only the pixels that
// the sample grid shows: memory follows the image made, not the picture. The picture is the size
// Qt's own reader gives it, and so are its pixels: the frame's colours on the logical screen, and
// what lies outside the frame transparent in a GIF with a transparent colour, the background
// colour in one without, and black in one with neither.
class GifDecoder : public SampledDecoder
{
public:
    explicit GifDecoder(QIODevice *device);
    ~GifDecoder() override;

    static bool looksLikeGif(QIODevice *device);

    QSize size() const override { return m_size; }
    QImage::Format imageFormat() const override;

protected:
    bool parseHeader() override;
    bool decode(const SampleGrid &grid, QImage *image) override;

private:
    static int readData(GifFileType *gif, unsigned char *data, int length);
    bool failWith(int code);
    void putLine(int y, const SampleGrid &grid, QImage *image) const;

    GifFileType *m_gif = nullptr;
    QSize m_size;
    QRect m_frame; // where the first frame lies on the logical screen
    bool m_interlaced = false;
    int m_transparent = -1; // the colour index that shows nothing
    QRgb m_outside = 0;     // what shows outside the frame
    QList<QRgb> m_colours;
    std::vector<unsigned char> m_line;
};
