/*
 * Runs the steps shared by the row decoders: header, check, grid, allocation, decode. The header
 * must come first, since size() and imageFormat() are known only after it, and the caller's image
 * is replaced only when all steps succeed.
 */
#include "SampledDecoder.h"

#include "SampleGrid.h"

bool SampledDecoder::readHeader()
{
    // A header that failed is not parsed again.
    if (m_headerState == 0)
        m_headerState = parseHeader() ? 1 : -1;
    return m_headerState == 1;
}

bool SampledDecoder::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool SampledDecoder::read(const QRect &clipRect, QSize scaledSize, QImage *image)
{
    if (!readHeader() || !checkBeforeDecode())
        return false;
    const std::optional<SampleGrid> grid = SampleGrid::plan(size(), clipRect, scaledSize, readsAsIndexed(), &m_error);
    if (!grid)
        return false;
    QImage made;
    if (!QImageIOHandler::allocateImage(grid->size(), imageFormat(), &made))
        return fail(QStringLiteral("a %1 x %2 image is over the allocation limit")
                        .arg(grid->size().width())
                        .arg(grid->size().height()));
    made.fill(Qt::transparent);
    if (!decode(*grid, &made))
        return false;
    *image = std::move(made);
    return true;
}
