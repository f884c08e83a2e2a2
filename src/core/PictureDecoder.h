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

// The largest picture read, in pixels: 16384 × 16384. A format that can only be read whole needs up
// to four bytes a pixel of memory for the moment of the read.
inline constexpr qint64 MaxPixels = qint64(16384) * 16384;

// Reads only what a face of `side` device pixels shows of the picture: scaled while decoding where
// the format can (fit), or only the rectangle that shows (centre, top-left). At a device-pixel
// ratio of 2 the side is 256: the picture is read at the screen's own resolution. A photo's
// orientation is applied. Formats that can do neither are read whole for the moment and reduced at
// once.
// On failure the image is null and `error` says why.
PlacedPicture decode(QIODevice *device, PicturePlacement placement, int side, QString *error = nullptr);
PlacedPicture decode(const QString &path, PicturePlacement placement, int side, QString *error = nullptr);

} // namespace PictureDecoder
