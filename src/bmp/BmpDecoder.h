#pragma once

#include "BmpHeader.h"

#include "imageio/SampledDecoder.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <vector>

class QIODevice;

// Streams a BMP's pixels from a device into an image, decoding only the rows and columns that
// the clip rectangle and the scaled size keep. Memory follows the image made, not the file: rows
// that are not needed are skipped on the device, and one row is held at a time.
//
// Whatever the file leaves out (pixels that RLE escapes jump over, rows past a truncation)
// comes out white. A file with no usable header fails with a reason in errorString().
class BmpDecoder : public SampledDecoder
{
public:
    // A side longer than this is refused before anything is allocated.
    static constexpr int MaxSide = 65535;
    // Uncompressed pixels may claim at most this many times the bytes the file holds (plus a
    // little), so that a tiny file cannot pass for a huge picture.
    static constexpr qint64 MaxClaimPerByteHeld = 64;
    static constexpr qint64 ClaimAllowance = 1 << 20;

    BmpDecoder(QIODevice *device, bool packedDib);

    const BmpHeader &header() const { return m_header; }
    QSize size() const override { return {m_header.width, m_header.height}; }
    QImage::Format imageFormat() const override;

protected:
    bool parseHeader() override;
    // Refuses a picture larger than the reader takes, or than the file can hold.
    bool checkBeforeDecode() override;
    bool decode(const SampleGrid &grid, QImage *image) override;

private:
    // Source rows in file order, each with the run of image rows that show it.
    struct RowRun
    {
        int fileRow;
        int firstLine;
        int lastLine;
    };

    std::vector<RowRun> rowRuns(const std::vector<int> &rows) const;
    void readUncompressed(const std::vector<RowRun> &runs, QImage *image);
    void readRle(const std::vector<RowRun> &runs, QImage *image);
    void convertPixels(const uchar *data, qint64 firstByte, int count, QRgb *line);
    void fillRun(const RowRun &run, QImage *image) const;
    bool fileHasAlpha(bool everyRowRead);
    bool seekTo(qint64 offset);
    qint64 readFully(char *data, qint64 size);
    int nextByte();

    bool m_packedDib;
    qint64 m_start = 0;
    qint64 m_position = 0;
    BmpHeader m_header;
    // For each column of the image made, the source column it shows.
    std::vector<int> m_columns;
    bool m_alphaSeen = false;
    QByteArray m_buffer;
    qsizetype m_bufferPosition = 0;
};
