#include "PngDecoder.h"

#include "imageio/ExifOrientation.h"
#include "imageio/SampleGrid.h"

#include <QIODevice>
#include <QRgba64>

#include <png.h>

// libpng reports errors by longjmp: every call into it below is made after a setjmp in the same
// member, and the frames it may jump over hold nothing that needs destroying.

PngDecoder::PngDecoder(QIODevice *device)
    : SampledDecoder(device)
{}

PngDecoder::~PngDecoder()
{
    if (m_png)
        png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
}

bool PngDecoder::looksLikePng(QIODevice *device)
{
    return device->isReadable() && device->peek(8) == QByteArray("\x89PNG\r\n\x1a\n", 8);
}

QImage::Format PngDecoder::imageFormat() const
{
    if (m_deep)
        return m_alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
    return m_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

void PngDecoder::readData(png_struct_def *png, unsigned char *data, size_t length)
{
    QIODevice *device = static_cast<PngDecoder *>(png_get_io_ptr(png))->device();
    size_t done = 0;
    while (done < length) {
        const qint64 got = device->read(reinterpret_cast<char *>(data) + done, qint64(length - done));
        if (got <= 0)
            png_error(png, "the file ends before the picture does");
        done += size_t(got);
    }
}

void PngDecoder::error(png_struct_def *png, const char *message)
{
    static_cast<PngDecoder *>(png_get_error_ptr(png))->m_libpngError = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

void PngDecoder::warning(png_struct_def *, const char *)
{
    // Warnings are about what libpng repaired or left out (a bad ancillary chunk, say): the
    // picture still reads.
}

bool PngDecoder::parseHeader()
{
    if (!looksLikePng(device()))
        return fail(QStringLiteral("not a PNG"));
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngDecoder::error, &PngDecoder::warning);
    if (m_png)
        m_info = png_create_info_struct(m_png);
    if (!m_info)
        return fail(QStringLiteral("out of memory"));
    png_set_read_fn(m_png, this, &PngDecoder::readData);
    if (setjmp(png_jmpbuf(m_png)))
        return fail(m_libpngError);
    png_read_info(m_png, m_info);
    setTransforms();
    png_read_update_info(m_png, m_info);
    return true;
}

void PngDecoder::setTransforms()
{
    m_size = QSize(int(png_get_image_width(m_png, m_info)), int(png_get_image_height(m_png, m_info)));
    const int colourType = png_get_color_type(m_png, m_info);
    const bool transparentColour = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
    m_deep = png_get_bit_depth(m_png, m_info) == 16;
    m_alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
    m_interlaced = png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE;
    m_indexed = colourType == PNG_COLOR_TYPE_PALETTE
        || (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(m_png, m_info) < 8);
    png_uint_32 exifLength = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(m_png, m_info, &exifLength, &exif) != 0 && exif)
        m_transformation = exifTransformation(QByteArray(reinterpret_cast<const char *>(exif), qsizetype(exifLength)));

    // Every kind of pixel comes out as red, green, blue and alpha, of 8 or 16 bits each: palettes
    // looked up, grey repeated, small depths widened, the transparent colour made alpha.
    png_set_expand(m_png);
    png_set_gray_to_rgb(m_png);
    if (!m_alpha)
        png_set_filler(m_png, 0xffff, PNG_FILLER_AFTER);
}

bool PngDecoder::decode(const SampleGrid &grid, QImage *image)
{
    m_row.resize(png_get_rowbytes(m_png, m_info));
    if (setjmp(png_jmpbuf(m_png)))
        return fail(m_libpngError);
    const int width = m_size.width();
    const int height = m_size.height();
    if (!m_interlaced) {
        // Rows past the last one shown are never read.
        for (int y = 0; y <= grid.lastRow(); ++y) {
            png_read_row(m_png, m_row.data(), nullptr);
            putRow(m_row.data(), y, 0, 1, grid, image);
        }
        return true;
    }
    // Without libpng's own interlace handling each pass comes as a small picture of its own, row
    // by row; every pixel of the picture is in exactly one pass. Passes with no pixels are
    // skipped, as libpng skips them.
    for (int pass = 0; pass < 7; ++pass) {
        const int rows = int(PNG_PASS_ROWS(png_uint_32(height), pass));
        const int columns = int(PNG_PASS_COLS(png_uint_32(width), pass));
        if (rows == 0 || columns == 0)
            continue;
        for (int passRow = 0; passRow < rows; ++passRow) {
            png_read_row(m_png, m_row.data(), nullptr);
            putRow(m_row.data(), int(PNG_ROW_FROM_PASS_ROW(png_uint_32(passRow), pass)), int(PNG_PASS_START_COL(pass)),
                   1 << PNG_PASS_COL_SHIFT(pass), grid, image);
        }
    }
    return true;
}

void PngDecoder::putRow(const unsigned char *row, int y, int firstColumn, int columnStep, const SampleGrid &grid,
                        QImage *image) const
{
    const int count = (m_size.width() - firstColumn + columnStep - 1) / columnStep;
    if (m_deep) {
        grid.forEachShown(y, firstColumn, columnStep, count, image, [row](uchar *out, size_t column, int index) {
            const unsigned char *p = row + qsizetype(index) * 8;
            reinterpret_cast<QRgba64 *>(out)[column] = QRgba64::fromRgba64(
                quint16(p[0] << 8 | p[1]), quint16(p[2] << 8 | p[3]), quint16(p[4] << 8 | p[5]),
                quint16(p[6] << 8 | p[7]));
        });
        return;
    }
    grid.forEachShown(y, firstColumn, columnStep, count, image, [row](uchar *out, size_t column, int index) {
        const unsigned char *p = row + qsizetype(index) * 4;
        reinterpret_cast<QRgb *>(out)[column] = qRgba(p[0], p[1], p[2], p[3]);
    });
}
