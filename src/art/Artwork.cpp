#include "art/Artwork.h"

#include <QBitmap>

namespace {

ImageList strips(const QString &name, int count)
{
    return ImageList::fromStrips(QImage(QStringLiteral(":/art/%1.bmp").arg(name)),
                                 QImage(QStringLiteral(":/art/%1Mask.bmp").arg(name)), count);
}

QPixmap glyph(const QString &name)
{
    const QImage image(QStringLiteral(":/art/%1.bmp").arg(name));
    QPixmap pixmap = QPixmap::fromImage(image);
    // The bottom-left pixel gives the transparent colour.
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1))));
    return pixmap;
}

} // namespace

ImageList Artwork::colourDials()
{
    return strips(QStringLiteral("ColourDials"), 18);
}

ImageList Artwork::originalDials()
{
    return strips(QStringLiteral("OriginalDials"), 3);
}

QIcon Artwork::programIcon()
{
    return QIcon(QStringLiteral(":/art/velmora.ico"));
}

QPixmap Artwork::loadGlyph()
{
    return glyph(QStringLiteral("GlyphLoad"));
}

QPixmap Artwork::eraseGlyph()
{
    return glyph(QStringLiteral("GlyphErase"));
}
