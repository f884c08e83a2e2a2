#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// Which pixels of a picture an image read from it shows, planned before decoding, so that a
// reader that decodes a row at a time converts and keeps only those. As QImageReader defines the
// options, the clip rectangle is cut from the picture first and the result is scaled to the scaled
// size; the scaling picks whole rows and columns exactly as QImage::scaled(...,
// Qt::FastTransformation) does on the whole picture.
class SampleGrid
{
public:
    // The grid for a picture of `picture` pixels; an invalid clip rectangle or scaled size means
    // none. Fails, saying why, when nothing of the picture would be read.
    // `indexed`: whether Qt's own reader gives the picture as an indexed image.
    static std::optional<SampleGrid> plan(QSize picture, const QRect &clipRect, QSize scaledSize, bool indexed,
                                          QString *error);

    // The size of the image made.
    QSize size() const { return {int(m_columns.size()), int(m_rows.size())}; }
    // The part of the picture read.
    const QRect &source() const { return m_source; }
    // For each column of the image, the picture's column it shows.
    const std::vector<int> &columns() const { return m_columns; }
    // For each line of the image, the picture's row it shows; never decreasing.
    const std::vector<int> &rows() const { return m_rows; }

    // The lines of the image that show the picture's row `row`: from `first`, `count` of them
    // (none when the row is not shown).
    struct Lines
    {
        int first = 0;
        int count = 0;
    };
    Lines linesOf(int row) const;
    // The last row of the picture that any line shows: a reader may stop after it.
    int lastRow() const { return m_rows.empty() ? -1 : m_rows.back(); }

    // Hands each pixel of the picture's row `row` that the image shows to put(line, column,
    // index), once for each image line and column that shows it, where the row holds `count`
    // pixels of the picture's columns from `first`, `step` apart (one pass of an interlaced
    // picture holds every eighth, say), and `index` counts them. `line` is the image's scan line.
    template <typename Put>
    void forEachShown(int row, int first, int step, int count, QImage *image, Put put) const
    {
        const Lines lines = linesOf(row);
        for (int line = lines.first; line < lines.first + lines.count; ++line) {
            uchar *out = image->scanLine(line);
            for (size_t column = 0; column < m_columns.size(); ++column) {
                const int offset = m_columns[column] - first;
                if (offset < 0 || offset % step != 0 || offset / step >= count)
                    continue;
                put(out, column, offset / step);
            }
        }
    }

private:
    SampleGrid() = default;

    QRect m_source;
    std::vector<int> m_columns;
    std::vector<int> m_rows;
    // For each row of the source rectangle, its first line and how many.
    std::vector<Lines> m_lines;
};

// The positions that QImage::scaled(..., Qt::FastTransformation) samples along one axis of
// `count` pixels starting at `first` to make `samples`, in a 32-bit or an indexed image; empty
// when that cannot be worked out.
std::vector<int> samplePositions(int first, int count, int samples, bool indexed = false);
