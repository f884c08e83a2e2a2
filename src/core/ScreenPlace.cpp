/*
 * Works out window positions on screens and converts between device and logical pixels.
 * pulledOnScreen() tries placedOn() for each screen and keeps the place that moves the window
 * least. Nothing here holds state.
 */
#include "core/ScreenPlace.h"

#include <QtMath>

#include <algorithm>
#include <limits>

namespace ScreenPlace {

QPoint placedOn(const QRect &wanted, const QRect &screen)
{
    // QRect::right() is left + width - 1, hence the + 1: on a screen from 0 to 1919, a window 300
    // wide wanted at 1800 goes to 1620. The outer max() lets the top-left corner win for a window
    // too large.
    return {std::max(screen.left(), std::min(wanted.left(), screen.right() + 1 - wanted.width())),
            std::max(screen.top(), std::min(wanted.top(), screen.bottom() + 1 - wanted.height()))};
}

QPoint logicalPosition(QPoint device, QPoint screenOrigin, qreal devicePixelRatio)
{
    const QPointF beyondOrigin = QPointF(device - screenOrigin) / devicePixelRatio;
    return screenOrigin + beyondOrigin.toPoint();
}

QRect devicePixels(const QRect &logical, qreal devicePixelRatio)
{
    // toAlignedRect() rounds outwards: at ratio 1.25, 1 to 4 becomes 1.25 to 5 and so 1 to 5.
    return QRectF(QPointF(logical.topLeft()) * devicePixelRatio, QSizeF(logical.size()) * devicePixelRatio)
        .toAlignedRect();
}

QRect logicalPixels(const QRect &device, qreal devicePixelRatio)
{
    return QRectF(QPointF(device.topLeft()) / devicePixelRatio, QSizeF(device.size()) / devicePixelRatio)
        .toAlignedRect();
}

std::optional<QPoint> pulledOnScreen(const QRect &window, const QList<QRect> &screens)
{
    if (std::any_of(screens.begin(), screens.end(),
                    [&window](const QRect &screen) { return screen.intersects(window); }))
        return std::nullopt;
    std::optional<QPoint> nearest;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        const QPoint place = placedOn(window, screen);
        // Widened to 64 bits before squaring, which could overflow an int.
        const qint64 dx = qint64(place.x()) - window.left();
        const qint64 dy = qint64(place.y()) - window.top();
        const qint64 distance = dx * dx + dy * dy;
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = place;
        }
    }
    return nearest;
}

} // namespace ScreenPlace
