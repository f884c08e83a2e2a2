#pragma once

#include <QRect>

class QImage;

// Where `after` differs from `before`: the smallest rectangle that holds every pixel that changed,
// in device-independent pixels (the images' device pixel ratio), so that a window repaints, and
// sends to the display, only that. Empty when nothing changed; all of `after` when the two differ
// in size, format or ratio.
QRect changedArea(const QImage &before, const QImage &after);
