#include "core/ClockRenderer.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace ClockRenderer {

namespace {

// A plain copy of equal-sized rectangles: the source pixels replace the target's.
void copyRect(QImage &target, const QRect &to, const QImage &source, const QRect &from)
{
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(to, source, from);
}

QImage whiteFace(int side)
{
    QImage face(side, side, QImage::Format_RGB32);
    face.fill(Qt::white);
    return face;
}

} // namespace

int deviceSide(qreal ratio)
{
    static_assert(Side == ImageList::Side, "the dials cover the clock");
    return ImageList::deviceSide(ratio);
}

QPoint handEnd(qint32 value, qreal length, QPoint centre)
{
    constexpr long double pi = std::numbers::pi_v<long double>;
    const qint32 degrees = qint32(quint32(value) * 360u); // formed as a 32-bit integer
    const long double theta = static_cast<long double>(degrees) / 60 * pi / 180 - pi / 2;
    // rint rounds halves to the even neighbour in the default rounding mode.
    const int x = int(std::rint(std::cos(theta) * length)) + centre.x();
    const int y = int(std::rint(std::sin(theta) * length)) + centre.y();
    return {x, y};
}

PicturePlacement placement(const Settings &settings)
{
    if (settings.fitPicture == 1)
        return settings.isKeepShape() ? PicturePlacement::Fill : PicturePlacement::Fit;
    return settings.centrePicture == 1 ? PicturePlacement::Centre : PicturePlacement::TopLeft;
}

QImage background(const Settings &settings, const PlacedPicture &picture, const Dials &dials, qreal ratio)
{
    const int side = deviceSide(ratio);
    QImage face = whiteFace(side);
    if (settings.pictureCount != 0 && !picture.image.isNull()) {
        QImage image = picture.image;
        QPoint at = picture.at;
        if (picture.side > 0 && picture.side != side) {
            // Read for the screen the clock was on before: it stands in until this one is read.
            const qreal scale = qreal(side) / picture.side;
            image = image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            at = (QPointF(at) * scale).toPoint();
        }
        copyRect(face, QRect(at, image.size()), image, image.rect());
    }

    if (settings.hideHandsAndDial == 0 && settings.showDial == 1) {
        const ImageList &list = settings.useOriginalDial == 1 ? dials.original : dials.colour;
        const qint32 index = settings.useOriginalDial == 1 ? settings.originalDialIndex : settings.dialColourIndex;
        // The window is windowSide() logical pixels square, drawn at `ratio`: the rest of the ratio
        // is the screen's.
        if (settings.isRound())
            list.drawRound(face, index, ratio, ratio * Side / settings.windowSide());
        else
            list.draw(face, index, ratio);
    }
    face.setDevicePixelRatio(ratio);
    return face;
}

QImage seeThrough(const QImage &background, qint32 opacityPercent)
{
    if (opacityPercent >= 100)
        return background;
    const int alpha = qRound(opacityPercent * 255 / 100.0);
    const auto premultiplied = [alpha](int channel) { return (channel * alpha + 127) / 255; };
    QImage face = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < face.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(face.scanLine(y));
        for (int x = 0; x < face.width(); ++x) {
            const QRgb pixel = row[x]; // opaque: the background is Format_RGB32
            row[x] = qRgba(premultiplied(qRed(pixel)), premultiplied(qGreen(pixel)), premultiplied(qBlue(pixel)),
                           alpha);
        }
    }
    return face;
}

Hands hands(const Settings &settings, ClockTime time, qreal ratio)
{
    if (settings.hideHandsAndDial != 0)
        return {};
    // Lengths and the centre are logical and scaled here. Widths stay whole device pixels, since a
    // fractional width drawn without smoothing comes out unevenly thick.
    const QPoint centre = (QPointF(Centre) * ratio).toPoint();
    const auto hand = [&](qint32 value, int length, int width) {
        return Hand{centre, handEnd(value, length * ratio, centre), qMax(1, qRound(width * ratio)),
                    settings.isSmooth()};
    };
    Hands shown;
    if (settings.hideSecondHand == 0)
        shown.append(hand(time.second, 45, 1));
    shown.append(hand(time.minute, 40, 2));
    shown.append(hand(time.hour * 5 + time.minute / 12, 30, 2));
    return shown;
}

QRect handArea(const Hand &hand)
{
    // A wide line reaches half its width beyond its ends and to each side; a pixel more is kept
    // for rounding, and one more for a smoothed line's blended edge.
    const int margin = hand.width / 2 + (hand.smooth ? 2 : 1);
    return QRect(hand.from, hand.to).normalized().adjusted(-margin, -margin, margin, margin);
}

void drawHands(QPainter &painter, const Hands &hands, ColourValue colour)
{
    for (const Hand &hand : hands) {
        painter.setRenderHint(QPainter::Antialiasing, hand.smooth);
        painter.setPen(QPen(toQColour(colour), hand.width, Qt::SolidLine, Qt::FlatCap));
        if (!hand.smooth) {
            painter.drawLine(hand.from, hand.to);
            continue;
        }
        // Smoothed, a line lies on the pixels the unsmoothed one lights: one of odd width on the
        // pixels' middles, one of even width on their edges.
        const qreal shift = hand.width % 2 == 1 ? 0.5 : 0;
        painter.drawLine(QPointF(hand.from) + QPointF(shift, shift), QPointF(hand.to) + QPointF(shift, shift));
    }
}

void drawHands(QImage &face, const Hands &hands, ColourValue colour)
{
    const qreal ratio = face.devicePixelRatio();
    // Drawn in device pixels: the painter would otherwise work in logical ones.
    face.setDevicePixelRatio(1);
    {
        QPainter painter(&face);
        drawHands(painter, hands, colour);
    }
    face.setDevicePixelRatio(ratio);
}

QImage withHands(const QImage &background, const Settings &settings, ClockTime time)
{
    QImage face = background;
    const Hands shown = hands(settings, time, face.devicePixelRatio());
    if (!shown.isEmpty())
        drawHands(face, shown, settings.handColour);
    return face;
}

QImage render(const Settings &settings, ClockTime time, const PlacedPicture &picture, const Dials &dials, qreal ratio)
{
    return withHands(background(settings, picture, dials, ratio), settings, time);
}

} // namespace ClockRenderer
