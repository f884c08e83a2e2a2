#include "core/ScreenPlace.h"

#include <QtMath>

#include <algorithm>
#include <limits>

namespace ScreenPlace {

QPoint logicalPosition(QPoint device, QPoint screenOrigin, qreal devicePixelRatio)
{
    const QPointF beyondOrigin = QPointF(device - screenOrigin) / devicePixelRatio;
    return screenOrigin + beyondOrigin.toPoint();
}

std::optional<QPoint> pulledOnScreen(const QRect &window, const QList<QRect> &screens)
{
    if (std::any_of(screens.begin(), screens.end(), [&window](const QRect &screen) { return screen.intersects(window); }))
        return std::nullopt;
    std::optional<QPoint> nearest;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        // A screen smaller than the window takes it at its top-left corner.
        const QPoint place(std::max(screen.left(), std::min(window.left(), screen.right() + 1 - window.width())),
                           std::max(screen.top(), std::min(window.top(), screen.bottom() + 1 - window.height())));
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
