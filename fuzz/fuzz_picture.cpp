// Feeds any bytes to the clock's picture reading, in each placement and at each face size, through
// whichever of Qt's readers claims them. The last byte chooses the placement and the face's side.
#include "bmp/BmpPlugin.h"
#include "core/PictureDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv); // Qt's image plugins are found through it
    importBmpPlugin();
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.imageio.warning=false\nqt.gui.imageio.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size) - 1);
    const uint8_t mode = data[size - 1];
    const PicturePlacement placement = PicturePlacement(mode % 4);
    const int side = 128 + 64 * ((mode / 4) % 3); // the face at 1×, 1.5× and 2×

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    {
        // A picture that claims to be big but under the bound would be read whole for real, a
        // gigabyte at a time: slow, and what that bound is for. Above the bound it is refused
        // before any allocation, which stays in.
        QImageReader probe(&buffer);
        const QSize claimed = probe.size();
        const qint64 pixels = qint64(claimed.width()) * claimed.height();
        if (pixels > 4096 * 4096 && pixels <= PictureDecoder::MaxPixels)
            return 0;
        buffer.seek(0);
    }

    QString error;
    const PlacedPicture picture = PictureDecoder::decode(&buffer, placement, side, &error);
    if (picture.image.isNull()) {
        if (error.isEmpty())
            std::abort(); // a failure must say why
        return 0;
    }
    // What was read lies on the face; squeezed or cut to fill it, it covers the face exactly.
    const QRect face(0, 0, side, side);
    const QRect placed(picture.at, picture.image.size());
    if (!face.contains(placed)
        || ((placement == PicturePlacement::Fit || placement == PicturePlacement::Fill) && placed != face))
        std::abort();
    return 0;
}
