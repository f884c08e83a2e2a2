/*
 * Turns the rows of a BMP into the pixels an image keeps. parseHeader() notes where the image
 * starts and how long its headers are; decode() then maps image lines to file rows, puts them in
 * file order and passes them to the uncompressed or the RLE reader. Offsets count from the image's
 * start, and m_position has to follow each read and skip, because seekTo() relies on it to tell
 * whether the device must move. m_alphaSeen gathers alpha over the rows, and at the end it helps
 * settle whether the picture is opaque.
 */
#include "BmpDecoder.h"

#include "imageio/SampleGrid.h"

#include <QIODevice>
#include <QImageIOHandler>

#include <algorithm>
#include <bit>

namespace {

constexpr QRgb White = 0xffffffff;

// One colour channel of a 16- or 32-bit pixel, widened to 8 bits by its mask's own range.
class Channel
{
public:
    // A mask of 0 gets shift 0, because countr_zero would give 32 and shifting a quint32 that far
    // is undefined. Mask 0x7c00 gives shift 10 and maximum 31.
    explicit Channel(quint32 mask)
        : m_mask(mask)
        , m_shift(mask ? std::countr_zero(mask) : 0)
        , m_max(mask >> m_shift)
    {}

    int operator()(quint32 pixel) const
    {
        const quint32 value = (pixel & m_mask) >> m_shift;
        if (m_max == 255)
            return int(value);
        // Rounds to nearest: with a maximum of 31, value 16 becomes (4080 + 15) / 31 = 132. The
        // product is 64-bit because a wide channel times 255 overflows 32 bits.
        return m_max ? int((quint64(value) * 255 + m_max / 2) / m_max) : 0;
    }

private:
    quint32 m_mask;
    int m_shift;
    quint32 m_max;
};

quint32 pixelValue(const uchar *p, int bytesPerPixel)
{
    quint32 value = quint32(p[0]) | quint32(p[1]) << 8;
    if (bytesPerPixel == 4)
        value |= quint32(p[2]) << 16 | quint32(p[3]) << 24;
    return value;
}

} // namespace

BmpDecoder::BmpDecoder(QIODevice *device, bool packedDib)
    : SampledDecoder(device)
    , m_packedDib(packedDib)
{}

bool BmpDecoder::parseHeader()
{
    // The image need not begin at the start of the device, so its offsets are taken from here.
    m_start = device()->pos();
    QString error;
    const bool read = BmpHeader::read(device(), m_packedDib, &m_header, &error);
    m_position = m_header.headerBytes;
    return read ? true : fail(error);
}

QImage::Format BmpDecoder::imageFormat() const
{
    // The alpha is provisional: decode() turns the image into RGB32 if the alpha proves to be zero
    // throughout.
    return m_header.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

bool BmpDecoder::checkBeforeDecode()
{
    const BmpHeader &h = m_header;
    if (h.width > MaxSide || h.height > MaxSide)
        return fail(QStringLiteral("the BMP claims %1 x %2 pixels, more than the %3 x %3 this reader accepts")
                        .arg(h.width)
                        .arg(h.height)
                        .arg(MaxSide));
    // RLE data has no fixed size per pixel, and a sequential device can't tell its full size, so
    // neither can be held to the limit below.
    if (h.isRle() || device()->isSequential())
        return true;
    const qint64 held = qMax<qint64>(0, device()->size() - m_start - h.dataOffset);
    // With no pixel bytes held, the allowance alone still admits 1048576 claimed bytes, such as
    // 512 x 512 pixels of 32 bits.
    if (h.bytesPerRow() * h.height > MaxClaimPerByteHeld * held + ClaimAllowance)
        return fail(QStringLiteral("the BMP claims %1 x %2 pixels but holds only %3 bytes of them")
                        .arg(h.width)
                        .arg(h.height)
                        .arg(held));
    return true;
}

bool BmpDecoder::decode(const SampleGrid &grid, QImage *image)
{
    const BmpHeader &h = m_header;
    m_columns = grid.columns();
    const std::vector<RowRun> runs = rowRuns(grid.rows());
    image->fill(White);

    m_alphaSeen = false;
    if (h.isRle())
        readRle(runs, image);
    else
        readUncompressed(runs, image);

    // There is one run for each distinct file row, so as many runs as the picture is high means
    // that no row was left out.
    if (h.hasAlphaChannel() && !fileHasAlpha(runs.size() == size_t(h.height))) {
        // Alpha that is zero everywhere is padding: the picture is opaque.
        for (int y = 0; y < image->height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image->scanLine(y));
            for (int x = 0; x < image->width(); ++x)
                line[x] |= 0xff000000u;
        }
        image->reinterpretAsFormat(QImage::Format_RGB32);
    }
    return true;
}

std::vector<BmpDecoder::RowRun> BmpDecoder::rowRuns(const std::vector<int> &rows) const
{
    std::vector<RowRun> runs;
    for (int line = 0; line < int(rows.size()); ++line) {
        // Bottom-up files store the last picture row first: at height 4, picture row 0 is file row
        // 3.
        const int fileRow = m_header.topDown ? rows[line] : m_header.height - 1 - rows[line];
        // When enlarging, neighbouring lines show the same source row; they share one run, so the
        // row is read and converted once.
        if (!runs.empty() && runs.back().fileRow == fileRow)
            runs.back().lastLine = line;
        else
            runs.push_back({fileRow, line, line});
    }
    // Ascending picture rows give descending file rows here. Reversing them lets a sequential
    // device, which can't go back, serve them, and readRle() needs ascending order too.
    if (!m_header.topDown)
        std::reverse(runs.begin(), runs.end());
    return runs;
}

void BmpDecoder::fillRun(const RowRun &run, QImage *image) const
{
    const uchar *first = image->constScanLine(run.firstLine);
    for (int line = run.firstLine + 1; line <= run.lastLine; ++line)
        std::copy_n(first, image->bytesPerLine(), image->scanLine(line));
}

void BmpDecoder::readUncompressed(const std::vector<RowRun> &runs, QImage *image)
{
    const int bitsPerPixel = m_header.bitsPerPixel;
    // Only the stretch of each row under the columns kept is read.
    const qint64 firstByte = qint64(m_columns.front()) * bitsPerPixel / 8;
    // The start rounds down and the end up to whole bytes: at 1 bit per pixel, columns 10 to 20
    // need bytes 1 and 2, so firstByte is 1 and endByte 3.
    const qint64 endByte = (qint64(m_columns.back() + 1) * bitsPerPixel + 7) / 8;
    QByteArray data(endByte - firstByte, Qt::Uninitialized);
    for (const RowRun &run : runs) {
        if (!seekTo(m_header.dataOffset + run.fileRow * m_header.bytesPerRow() + firstByte))
            return;
        const qint64 held = readFully(data.data(), data.size());
        // A row cut short keeps the pixels it holds whole.
        int count = int(m_columns.size());
        if (held < data.size()) {
            const auto pixelEnd = [&](int column) { return (qint64(column + 1) * bitsPerPixel + 7) / 8 - firstByte; };
            // The columns ascend, so those held whole form a prefix. At 24 bits, columns 0, 1 and
            // 2 end at bytes 3, 6 and 9; with 7 bytes held, the first two are kept.
            count = int(std::partition_point(m_columns.begin(), m_columns.end(),
                                             [&](int column) { return pixelEnd(column) <= held; })
                        - m_columns.begin());
        }
        convertPixels(reinterpret_cast<const uchar *>(data.constData()), firstByte, count,
                      reinterpret_cast<QRgb *>(image->scanLine(run.firstLine)));
        fillRun(run, image);
        if (held < data.size())
            return;
    }
}

void BmpDecoder::convertPixels(const uchar *data, qint64 firstByte, int count, QRgb *line)
{
    const int bitsPerPixel = m_header.bitsPerPixel;
    const QRgb *palette = m_header.palette.constData();
    const int *columns = m_columns.data();
    if (bitsPerPixel == 8) {
        for (int i = 0; i < count; ++i)
            line[i] = palette[data[columns[i] - firstByte]];
    } else if (bitsPerPixel < 8) {
        const int valueMask = (1 << bitsPerPixel) - 1;
        for (int i = 0; i < count; ++i) {
            // The leftmost pixel sits in the highest bits of a byte. At 4 bits, column 5 with
            // firstByte 2 gives bit 4 and shift 0, the low half of the first byte read.
            const qint64 bit = qint64(columns[i]) * bitsPerPixel - firstByte * 8;
            const int shift = 8 - bitsPerPixel - int(bit & 7);
            line[i] = palette[(data[bit >> 3] >> shift) & valueMask];
        }
    } else if (bitsPerPixel == 24) {
        for (int i = 0; i < count; ++i) {
            const uchar *p = data + qint64(columns[i]) * 3 - firstByte;
            line[i] = qRgb(p[2], p[1], p[0]);
        }
    } else {
        const int bytesPerPixel = bitsPerPixel / 8;
        const Channel red(m_header.masks[0]), green(m_header.masks[1]), blue(m_header.masks[2]);
        const Channel alpha(m_header.masks[3]);
        const bool hasAlpha = m_header.hasAlphaChannel();
        int alphaSeen = 0;
        for (int i = 0; i < count; ++i) {
            const quint32 pixel = pixelValue(data + qint64(columns[i]) * bytesPerPixel - firstByte, bytesPerPixel);
            const int a = hasAlpha ? alpha(pixel) : 255;
            alphaSeen |= a;
            line[i] = qRgba(red(pixel), green(pixel), blue(pixel), a);
        }
        // Only alpha taken from the file counts; the 255 filled in for pictures without an alpha
        // mask does not.
        m_alphaSeen = m_alphaSeen || (hasAlpha && alphaSeen != 0);
    }
}

void BmpDecoder::readRle(const std::vector<RowRun> &runs, QImage *image)
{
    const int width = m_header.width;
    const bool rle4 = m_header.compression == BmpHeader::Rle4;
    const QList<QRgb> &palette = m_header.palette;
    std::vector<QRgb> row(width);
    size_t next = 0;
    int y = 0;
    int x = 0;
    bool wanted = false;

    const auto finishRow = [&] {
        if (!wanted)
            return;
        // Columns are picked only once the row is complete, since RLE has to be unpacked from the
        // left whichever columns are kept.
        auto *line = reinterpret_cast<QRgb *>(image->scanLine(runs[next].firstLine));
        for (size_t i = 0; i < m_columns.size(); ++i)
            line[i] = row[m_columns[i]];
        fillRun(runs[next], image);
        ++next;
        wanted = false;
    };
    // Rows jumped over stay white, as the image starts.
    const auto enterRow = [&](int fileRow) {
        finishRow();
        y = fileRow;
        // Runs whose rows a jump has passed are dropped; their lines keep the white fill.
        while (next < runs.size() && runs[next].fileRow < y)
            ++next;
        wanted = next < runs.size() && runs[next].fileRow == y;
        if (wanted)
            std::fill(row.begin(), row.end(), White);
    };
    // Pixels past the end of a row are dropped.
    const auto put = [&](int index) {
        if (x < width) {
            if (wanted)
                row[x] = palette[index];
            // The position advances in unwanted rows as well, because a later delta escape counts
            // from it.
            ++x;
        }
    };

    m_buffer.clear();
    m_bufferPosition = 0;
    if (!seekTo(m_header.dataOffset))
        return;
    enterRow(0);
    // Stops as soon as the last wanted row is done, leaving the rest of the data unread.
    while (next < runs.size()) {
        const int count = nextByte();
        const int value = nextByte();
        if (value < 0)
            break;
        if (count > 0) {
            // In RLE4 the two halves of the byte alternate, high half first: count 5 with value
            // 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i)
                put(rle4 ? (i % 2 ? value & 0x0f : value >> 4) : value);
        } else if (value == 0) {
            enterRow(y + 1);
            x = 0;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            const int dx = nextByte();
            const int dy = nextByte();
            if (dy < 0)
                break;
            // A delta within the row must not enter it again: that would write the row out early
            // and lose the pixels still to come.
            if (dy > 0)
                enterRow(y + dy);
            // Clamped to the width, so that repeated deltas can't push x ever further past the
            // row.
            x = qMin(x + dx, width);
        } else {
            // Absolute mode: `value` pixels as they are, padded to a 16-bit boundary.
            const int bytes = rle4 ? (value + 1) / 2 : value;
            int byte = 0;
            for (int i = 0; i < value && byte >= 0; ++i) {
                if (!rle4 || i % 2 == 0)
                    byte = nextByte();
                if (byte >= 0)
                    put(rle4 ? (i % 2 ? byte & 0x0f : byte >> 4) : byte);
            }
            // Three RLE8 pixels take 3 bytes and one of padding; three RLE4 pixels take 2 bytes
            // and none.
            if (bytes % 2)
                nextByte();
            if (byte < 0)
                break;
        }
    }
    // Data that ends within a row, by an end marker or a truncation, still shows the pixels
    // unpacked so far.
    finishRow();
}

bool BmpDecoder::fileHasAlpha(bool everyRowRead)
{
    const BmpHeader &h = m_header;
    // The columns kept only go forward: they cover the row when there are as many as it is wide
    // and none repeats.
    const bool everyColumnRead = int(m_columns.size()) == h.width
        && std::adjacent_find(m_columns.begin(), m_columns.end()) == m_columns.end();
    // A sequential device can't return to the rows it skipped, so there the decoded pixels alone
    // decide.
    if (m_alphaSeen || (everyRowRead && everyColumnRead) || device()->isSequential())
        return m_alphaSeen;
    // Only some pixels were decoded and their alpha was all zero: the rest of the file decides.
    const int bytesPerPixel = h.bitsPerPixel / 8;
    const Channel alpha(h.masks[3]);
    QByteArray data(h.bytesPerRow(), Qt::Uninitialized);
    for (int row = 0; row < h.height; ++row) {
        if (!seekTo(h.dataOffset + row * h.bytesPerRow()))
            return false;
        const qint64 held = readFully(data.data(), data.size());
        const auto *p = reinterpret_cast<const uchar *>(data.constData());
        // The second bound keeps row padding out of the test: a 16-bit row 3 pixels wide has 6
        // bytes of pixels and 2 of padding.
        for (qint64 at = 0; at + bytesPerPixel <= held && at + bytesPerPixel <= qint64(h.width) * bytesPerPixel;
             at += bytesPerPixel) {
            if (alpha(pixelValue(p + at, bytesPerPixel)))
                return true;
        }
        if (held < data.size())
            return false;
    }
    return false;
}

bool BmpDecoder::seekTo(qint64 offset)
{
    // Buffered bytes belong to the old place. m_position already counts them as read, so it
    // matches the device even when they are dropped.
    m_buffer.clear();
    m_bufferPosition = 0;
    if (offset == m_position)
        return true;
    if (device()->isSequential()) {
        if (offset < m_position)
            return false;
        // The skip may fall short at the end of the data; m_position records what was really
        // passed before the result is judged.
        const qint64 skipped = device()->skip(offset - m_position);
        m_position += qMax<qint64>(0, skipped);
        return m_position == offset;
    }
    if (m_start + offset > device()->size() || !device()->seek(m_start + offset))
        return false;
    m_position = offset;
    return true;
}

qint64 BmpDecoder::readFully(char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        // One read may return less than asked, so it repeats until the data ends or an error stops
        // it.
        const qint64 got = device()->read(data + done, size - done);
        if (got <= 0)
            break;
        done += got;
    }
    m_position += done;
    return done;
}

int BmpDecoder::nextByte()
{
    if (m_bufferPosition == m_buffer.size()) {
        // Reads in blocks of 64 KiB to spare a device call per byte. -1 reports the end or a
        // failed read, which no byte value can be mistaken for.
        m_buffer = device()->read(1 << 16);
        m_bufferPosition = 0;
        m_position += m_buffer.size();
        if (m_buffer.isEmpty())
            return -1;
    }
    return uchar(m_buffer[m_bufferPosition++]);
}
