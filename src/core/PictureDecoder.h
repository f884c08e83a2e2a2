#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

class QIODevice;

// How a picture sits on the face.
enum class PicturePlacement {
    TopLeft, // at its own scale from the top-left corner
    Centre,  // at its own scale, its middle on the face's middle
    Fit,     // squeezed to the face, whatever its proportions
    Fill,    // the face filled at the picture's own proportions, centred; what sticks out is cut off
};

// The part of a picture that shows on a face of `side` device pixels, and where it goes. A picture
// pixel is a device pixel, except where fit squeezes the picture to the face.
struct PlacedPicture
{
    QImage image;   // opaque; null when nothing could be read
    QPoint at;      // where image's top-left goes on the face
    QSize fullSize; // the picture's own size, upright
    int side = 0;   // the face's side it was placed for; 0: whichever it is drawn on
};

namespace PictureDecoder {

// The largest picture read, in pixels: 16384 × 16384.
inline constexpr qint64 MaxPixels = qint64(16384) * 16384;
// The most memory a picture may take while it is read whole, by a format that can neither scale
// nor clip while decoding (Qt's TGA or PPM reader, say) or inside a library that decodes the whole
// picture whatever is kept of it (lossless WebP): such a picture is refused above it, with a
// message, so that reading any picture stays within about 100 MB.
inline constexpr qint64 WholeReadBytes = qint64(64) * 1024 * 1024;

// Reads only what a face of `side` device pixels shows of the picture: scaled while decoding where
// the format can (fit), only the rectangle that shows (centre, top-left), or both (fill: the
// middle square, scaled). At a device-pixel
// ratio of 2 the side is 256: the picture is read at the screen's own resolution. A photo's
// orientation is applied; of an animation, the first frame shows; a drawing (SVG) is drawn at the
// size it shows. Formats that can do neither are read whole for the moment, up to WholeReadBytes,
// and reduced at once.
// On failure the image is null and `error` says why.
PlacedPicture decode(QIODevice *device, PicturePlacement placement, int side, QString *error = nullptr);
PlacedPicture decode(const QString &path, PicturePlacement placement, int side, QString *error = nullptr);

} // namespace PictureDecoder
