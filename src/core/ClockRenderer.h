#pragma once

#include "art/ImageList.h"
#include "core/PictureDecoder.h"
#include "core/Settings.h"

#include <QHashFunctions>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QVarLengthArray>

class QPainter;

// Drawing the clock is a function of values: no window, no dialog, no message box. What to do
// about a picture that is missing or unreadable is the window's decision; the renderer draws what
// it is given.
//
// The clock is 128 × 128 logical pixels, drawn at the screen's device-pixel ratio: the images are
// deviceSide(ratio) pixels square and carry the ratio (QImage::devicePixelRatio), so a window
// paints them at 128 × 128 without resampling. At ratio 1 the pixels are the same as ever.
namespace ClockRenderer {

inline constexpr int Side = 128;
inline constexpr QPoint Centre{Side / 2, Side / 2};

// The clock's side in device pixels at `ratio` device pixels to a logical pixel.
int deviceSide(qreal ratio);

// The time of day a face shows.
struct ClockTime
{
    qint32 hour = 0;
    qint32 minute = 0;
    qint32 second = 0;
};

struct Dials
{
    const ImageList &colour;   // numerals, one dial per colour index
    const ImageList &original; // the dials of marks, then the user's own
};

// What stays from one second to the next: white, the picture as placed, and the dial, drawn for
// the window's shape. It is composed again only when the picture, its placement, the dial, the
// shape or the ratio changes. A null picture, or none listed, leaves white. The picture is in
// device pixels, placed for a face of deviceSide(ratio); one placed for another side stands in,
// scaled, until that one is read.
QImage background(const Settings &settings, const PlacedPicture &picture, const Dials &dials, qreal ratio = 1);

// `background` as a window that lets the desktop show through it draws it: `opacityPercent` of
// fully opaque (premultiplied), the hands drawn over it staying opaque. At 100 it is `background`.
QImage seeThrough(const QImage &background, qint32 opacityPercent);

// One hand as drawn: a line from the centre, all in device pixels.
struct Hand
{
    QPoint from;
    QPoint to;
    int width = 1;
    bool smooth = false; // drawn smoothed, its edges blended into what is under it
    bool operator==(const Hand &) const = default;
};
using Hands = QVarLengthArray<Hand, 3>;

inline size_t qHash(const Hand &hand, size_t seed = 0)
{
    return qHashMulti(seed, hand.from.x(), hand.from.y(), hand.to.x(), hand.to.y(), hand.width, hand.smooth);
}

// The hands shown at `time` on a face of `ratio` device pixels to a logical pixel, in the order
// they are drawn; none when the settings hide them.
Hands hands(const Settings &settings, ClockTime time, qreal ratio);

// Every device pixel that drawing `hand` can touch.
QRect handArea(const Hand &hand);

// Draws `hands` in `colour` with a painter on device pixels (no scaling).
void drawHands(QPainter &painter, const Hands &hands, ColourValue colour);
// Draws `hands` in `colour` on `face` in its device pixels, whatever its ratio.
void drawHands(QImage &face, const Hands &hands, ColourValue colour);

// The clock at `time`: a copy of `background` with the hands drawn over it at its ratio.
QImage withHands(const QImage &background, const Settings &settings, ClockTime time);

// The whole clock, 128 × 128 logical pixels: background, then hands.
QImage render(const Settings &settings, ClockTime time, const PlacedPicture &picture, const Dials &dials,
              qreal ratio = 1);

// How the settings place a picture: fit wins over centre, and keeps the picture's shape where
// the settings ask for it.
PicturePlacement placement(const Settings &settings);

// Where a hand of `length` pixels from `centre` ends at `value` steps of a 60-step dial (0 at
// twelve o'clock, clockwise). Halves round to the even neighbour. The hands are drawn by this rule
// in device pixels, their lengths and the centre scaled by the ratio.
QPoint handEnd(qint32 value, qreal length, QPoint centre = Centre);

} // namespace ClockRenderer
