/*
 * Works out which picture rows and columns a clipped and scaled image shows, by asking Qt's own
 * scaler. plan() clips the picture, gets a position list for each axis from samplePositions(), and
 * then inverts the row list, so that a decoder going through the picture's rows can look up with
 * linesOf() which image lines each one fills.
 */
#include "SampleGrid.h"

#include <QImage>

#include <numeric>

std::vector<int> samplePositions(int first, int count, int samples, bool indexed)
{
    std::vector<int> positions(static_cast<size_t>(samples));
    if (samples == count) {
        std::iota(positions.begin(), positions.end(), first);
        return positions;
    }
    // Read off a strip whose pixels hold their own positions, scaled by Qt itself, so that they
    // match Qt's choice exactly, rounding included. Rows and columns are independent in that
    // scaling. An indexed strip holds a byte of each position at a time.
    const int bytes = indexed ? 3 : 1;
    // Each pass adds its share to first. Position 300 in an indexed strip comes back as 44 from
    // byte 0 and 1 from byte 1: 44 + (1 << 8) = 300. Three bytes, like the 24 colour bits of
    // RGB32, hold positions up to 16777215.
    std::fill(positions.begin(), positions.end(), first);
    for (int byte = 0; byte < bytes; ++byte) {
        QImage strip(count, 1, indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
        if (strip.isNull())
            return {};
        if (indexed) {
            QList<QRgb> table(256);
            for (int i = 0; i < 256; ++i)
                table[i] = qRgb(i, i, i);
            strip.setColorTable(table);
            uchar *source = strip.scanLine(0);
            for (int i = 0; i < count; ++i)
                source[i] = uchar(i >> (8 * byte));
        } else {
            auto *source = reinterpret_cast<quint32 *>(strip.scanLine(0));
            for (int i = 0; i < count; ++i)
                source[i] = 0xff000000u | quint32(i);
        }
        const QImage scaled = strip.scaled(samples, 1, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The bytes are read as indices below, so a result converted to another format can't be
        // used.
        if (scaled.width() != samples || (indexed && scaled.format() != QImage::Format_Indexed8))
            return {};
        for (int i = 0; i < samples; ++i) {
            positions[size_t(i)] += indexed
                ? scaled.constScanLine(0)[i] << (8 * byte)
                : int(reinterpret_cast<const quint32 *>(scaled.constScanLine(0))[i] & 0xffffff);
        }
    }
    return positions;
}

std::optional<SampleGrid> SampleGrid::plan(QSize picture, const QRect &clipRect, QSize scaledSize, bool indexed,
                                           QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    SampleGrid grid;
    grid.m_source = QRect(QPoint(0, 0), picture);
    if (clipRect.isValid())
        grid.m_source &= clipRect;
    if (grid.m_source.isEmpty())
        return fail(QStringLiteral("the clip rectangle lies outside the picture"));
    const QSize size = scaledSize.isValid() ? scaledSize : grid.m_source.size();
    // A scaled size of 0 on a side is valid to QSize but empty, so it is refused here and
    // samplePositions() is not asked for 0 samples.
    if (size.isEmpty())
        return fail(QStringLiteral("nothing to read at %1 x %2").arg(size.width()).arg(size.height()));
    grid.m_columns = samplePositions(grid.m_source.x(), grid.m_source.width(), size.width(), indexed);
    grid.m_rows = samplePositions(grid.m_source.y(), grid.m_source.height(), size.height(), indexed);
    if (grid.m_columns.empty() || grid.m_rows.empty())
        return fail(QStringLiteral("out of memory"));
    // Rows never decrease, so the lines showing one row are consecutive and a first and a count
    // describe them: rows 10, 10, 11 of a source that starts at 10 give {0, 2} and {2, 1}.
    grid.m_lines.resize(size_t(grid.m_source.height()));
    for (int line = 0; line < int(grid.m_rows.size()); ++line) {
        Lines &lines = grid.m_lines[size_t(grid.m_rows[size_t(line)] - grid.m_source.y())];
        if (lines.count++ == 0)
            lines.first = line;
    }
    return grid;
}

SampleGrid::Lines SampleGrid::linesOf(int row) const
{
    const int index = row - m_source.y();
    if (index < 0 || index >= int(m_lines.size()))
        return {};
    return m_lines[size_t(index)];
}
