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

QImage whiteFace()
{
    QImage face(Side, Side, QImage::Format_RGB32);
    face.fill(Qt::white);
    return face;
}

void drawHand(QImage &face, ColorValue colour, qint32 value, int length, int width)
{
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(toQColor(colour), width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(Centre, handEnd(value, length));
}

} // namespace

QPoint handEnd(qint32 value, int length, QPoint centre)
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
        return PicturePlacement::Fit;
    return settings.centrePicture == 1 ? PicturePlacement::Centre : PicturePlacement::TopLeft;
}

QImage background(const Settings &settings, const PlacedPicture &picture, const Faces &faces)
{
    QImage face = whiteFace();
    if (settings.pictureCount != 0 && !picture.image.isNull())
        copyRect(face, QRect(picture.at, picture.image.size()), picture.image, picture.image.rect());

    if (settings.hideHandsAndDial == 0 && settings.showDial == 1) {
        if (settings.useOriginalDial == 1)
            faces.original.draw(face, settings.originalDialIndex);
        else
            faces.colour.draw(face, settings.dialColourIndex);
    }
    return face;
}

QImage withHands(const QImage &background, const Settings &settings, ClockTime time)
{
    QImage face = background;
    if (settings.hideHandsAndDial != 0)
        return face;
    if (settings.hideSecondHand == 0)
        drawHand(face, settings.handColour, time.second, 45, 1);
    drawHand(face, settings.handColour, time.minute, 40, 2);
    drawHand(face, settings.handColour, time.hour * 5 + time.minute / 12, 30, 2);
    return face;
}

QImage render(const Settings &settings, ClockTime time, const PlacedPicture &picture, const Faces &faces)
{
    return withHands(background(settings, picture, faces), settings, time);
}

} // namespace ClockRenderer
