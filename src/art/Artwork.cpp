/*
 * Builds the dial lists and glyphs from bitmaps in the program's resources. Each dial list is cut
 * from a colour strip and its mask, then its dials get the mark boxes that ImageList::drawRound()
 * moves inward.
 */
#include "art/Artwork.h"

#include "art/DialLayout.h"

#include <QBitmap>

namespace {

// The mask's name is the strip's with Mask added, as in ColourDials and ColourDialsMask.
ImageList strips(const QString &name, int count)
{
    return ImageList::fromStrips(QImage(QStringLiteral(":/art/%1.bmp").arg(name)),
                                 QImage(QStringLiteral(":/art/%1Mask.bmp").arg(name)), count);
}

QList<QRect> boxes(const DialLayout::Marks &marks)
{
    QList<QRect> boxes;
    for (const DialLayout::Mark &mark : marks)
        boxes.append(mark.box);
    return boxes;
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
    // A strip that fails to load has width 0 and gives an empty list, so the loop does nothing.
    ImageList dials = strips(QStringLiteral("ColourDials"), 18);
    for (int i = 0; i < dials.count(); ++i)
        dials.setMarks(i, boxes(DialLayout::numerals));
    return dials;
}

ImageList Artwork::originalDials()
{
    // Asking for as many dials as there are mark sets keeps at(i) in range.
    ImageList dials = strips(QStringLiteral("OriginalDials"), int(DialLayout::originals.size()));
    for (int i = 0; i < dials.count(); ++i)
        dials.setMarks(i, boxes(DialLayout::originals.at(i)));
    return dials;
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
