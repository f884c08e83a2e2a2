#pragma once

#include "art/ColorValue.h"

#include <QImage>

// An image component of the clock window: a bitmap and the pen of its canvas. The pen colour of the
// drawing surface is the hand colour; it is kept as the stored colour value, not as a QColor.
struct CanvasImage
{
    static constexpr int Side = 128;

    static QImage whiteBitmap()
    {
        QImage bitmap(Side, Side, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        return bitmap;
    }

    QImage bitmap = whiteBitmap();
    ColorValue penColor = 0;
    int penWidth = 1;
};
