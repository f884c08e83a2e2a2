#include "GifDecoder.h"

#include "imageio/SampleGrid.h"

#include <QIODevice>

#include <gif_lib.h>

GifDecoder::GifDecoder(QIODevice *device)
    : SampledDecoder(device)
{}

GifDecoder::~GifDecoder()
{
    if (m_gif)
        DGifCloseFile(m_gif, nullptr);
}

bool GifDecoder::looksLikeGif(QIODevice *device)
{
    if (!device->isReadable())
        return false;
    const QByteArray head = device->peek(6);
    return head == "GIF87a" || head == "GIF89a";
}

QImage::Format GifDecoder::imageFormat() const
{
    return m_transparent >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

int GifDecoder::readData(GifFileType *gif, unsigned char *data, int length)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    int done = 0;
    while (done < length) {
        const qint64 got = device->read(reinterpret_cast<char *>(data) + done, length - done);
        if (got <= 0)
            break;
        done += int(got);
    }
    return done;
}

bool GifDecoder::failWith(int code)
{
    const char *why = GifErrorString(code);
    return fail(why ? QString::fromLatin1(why) : QStringLiteral("giflib error %1").arg(code));
}

bool GifDecoder::parseHeader()
{
    if (!looksLikeGif(device()))
        return fail(QStringLiteral("not a GIF"));
    int code = 0;
    m_gif = DGifOpen(device(), &GifDecoder::readData, &code);
    if (!m_gif)
        return failWith(code);

    // Up to the first frame: the graphic control extension before it says which colour shows
    // nothing.
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(m_gif, &record) == GIF_ERROR)
            return failWith(m_gif->Error);
        if (record == TERMINATE_RECORD_TYPE)
            return fail(QStringLiteral("the GIF holds no picture"));
        if (record == IMAGE_DESC_RECORD_TYPE)
            break;
        if (record != EXTENSION_RECORD_TYPE)
            continue;
        int function = 0;
        GifByteType *block = nullptr;
        if (DGifGetExtension(m_gif, &function, &block) == GIF_ERROR)
            return failWith(m_gif->Error);
        if (function == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
            GraphicsControlBlock control;
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                m_transparent = control.TransparentColor;
        }
        while (block) {
            if (DGifGetExtensionNext(m_gif, &block) == GIF_ERROR)
                return failWith(m_gif->Error);
        }
    }
    if (DGifGetImageDesc(m_gif) == GIF_ERROR)
        return failWith(m_gif->Error);
    const GifImageDesc &frame = m_gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0)
        return fail(QStringLiteral("the GIF's first frame is empty"));
    m_frame = QRect(frame.Left, frame.Top, frame.Width, frame.Height);
    m_interlaced = frame.Interlace;

    // As Qt's reader sizes it: a logical screen ten times larger than the frame (and than 200
    // pixels) is not believed, and a missing one is the frame's extent.
    int width = m_gif->SWidth;
    int height = m_gif->SHeight;
    if (width / 10 > qMax(frame.Width, 200) || width <= 0)
        width = frame.Left + frame.Width;
    if (height / 10 > qMax(frame.Height, 200) || height <= 0)
        height = frame.Top + frame.Height;
    m_size = QSize(width, height);

    const ColorMapObject *map = frame.ColorMap ? frame.ColorMap : m_gif->SColorMap;
    if (map && map->Colors) {
        for (int i = 0; i < map->ColorCount; ++i)
            m_colours.append(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    }
    // Around a frame smaller than the screen, Qt's reader shows the background colour of a GIF
    // with a global colour table and no transparent colour, taken from the frame's colours.
    const int background = m_gif->SColorMap ? m_gif->SBackGroundColor : -1;
    if (m_transparent < 0 && background >= 0 && background < m_colours.size() && m_frame != QRect(QPoint(), m_size))
        m_outside = m_colours[background];
    return true;
}

bool GifDecoder::decode(const SampleGrid &grid, QImage *image)
{
    m_line.resize(size_t(m_frame.width()));
    if (m_outside)
        image->fill(m_outside);
    // An interlaced frame comes in four passes: every eighth line from 0, every eighth from 4,
    // every fourth from 2, every second from 1.
    static constexpr int passStart[] = {0, 4, 2, 1};
    static constexpr int passStep[] = {8, 8, 4, 2};
    const int passes = m_interlaced ? 4 : 1;
    const int lastShown = grid.lastRow() - m_frame.top();
    for (int pass = 0; pass < passes; ++pass) {
        const int step = m_interlaced ? passStep[pass] : 1;
        for (int row = m_interlaced ? passStart[pass] : 0; row < m_frame.height(); row += step) {
            // Lines past the last one shown are never read.
            if (!m_interlaced && row > lastShown)
                return true;
            if (DGifGetLine(m_gif, m_line.data(), m_frame.width()) == GIF_ERROR)
                return failWith(m_gif->Error);
            putLine(m_frame.top() + row, grid, image);
        }
    }
    return true;
}

void GifDecoder::putLine(int y, const SampleGrid &grid, QImage *image) const
{
    const int colourCount = int(m_colours.size());
    grid.forEachShown(y, m_frame.left(), 1, m_frame.width(), image, [&](uchar *out, size_t column, int x) {
        const int index = m_line[size_t(x)];
        // An index past the colour table shows nothing, as in Qt's reader.
        if (index != m_transparent)
            reinterpret_cast<QRgb *>(out)[column] = index < colourCount ? m_colours[index] : 0u;
    });
}
