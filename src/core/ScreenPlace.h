#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

// Where the clock's window goes on the screens, in Qt's logical pixels.
namespace ScreenPlace {

// Where a window meant for `wanted` goes on `screen`: there when it lies wholly on it, else moved
// just far enough to lie wholly on it. A window larger than the screen starts at its top-left corner.
QPoint placedOn(const QRect &wanted, const QRect &screen);

// A position that the window system reports in device pixels, in logical pixels. Qt keeps a
// screen's top-left corner the same in both and scales only what lies beyond it.
QPoint logicalPosition(QPoint device, QPoint screenOrigin, qreal devicePixelRatio);

// The device pixels that cover `logical` on a window of `devicePixelRatio`, and the logical
// pixels that cover `device`: each holds all of the other, partly covered pixels included.
QRect devicePixels(const QRect &logical, qreal devicePixelRatio);
QRect logicalPixels(const QRect &device, qreal devicePixelRatio);

// The nearest place where `window` lies wholly on one of `screens`, when no part of it lies on any
// of them; nothing when it can be seen, if only in part, or when there is no screen at all.
std::optional<QPoint> pulledOnScreen(const QRect &window, const QList<QRect> &screens);

} // namespace ScreenPlace
