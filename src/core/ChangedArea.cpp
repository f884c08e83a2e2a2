/*
 * Finds the rectangle in one pass down the rows: the first and last rows that differ give its top
 * and bottom, while its left and right edges move outwards whenever a row differs beyond them.
 */
#include "core/ChangedArea.h"

#include <QImage>

#include <cstring>

QRect changedArea(const QImage &before, const QImage &after)
{
    const qreal ratio = after.devicePixelRatio();
    const auto inDeviceIndependentPixels = [ratio](const QRect &pixels) {
        // Rounds outwards so that no changed pixel is lost: at ratio 1.5, device column 1 spans
        // 0.67 to 1.33 and becomes columns 0 and 1.
        return QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio).toAlignedRect();
    };
    // The byte offsets below need equal layouts and pixels of whole bytes, so 1-bit images count
    // as changed throughout.
    if (before.size() != after.size() || before.format() != after.format()
        || before.devicePixelRatio() != ratio || after.depth() % 8 != 0)
        return inDeviceIndependentPixels(after.rect());

    // A row is compared whole first; one that differs is searched only outside the columns known
    // to have changed already, since only those can widen the area.
    const int width = after.width();
    const size_t bytesPerPixel = size_t(after.depth() / 8);
    int top = -1;
    int bottom = -1;
    // Starting inside out makes the first differing row searched across its full width from both
    // sides.
    int left = width;
    int right = -1;
    for (int y = 0; y < after.height(); ++y) {
        const uchar *was = before.constScanLine(y);
        const uchar *now = after.constScanLine(y);
        const auto differ = [was, now, bytesPerPixel](int from, int to) { // pixels [from, to)
            return from < to && std::memcmp(was + from * bytesPerPixel, now + from * bytesPerPixel,
                                            (to - from) * bytesPerPixel) != 0;
        };
        if (was == now || !differ(0, width))
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        const auto samePixel = [was, now, bytesPerPixel](int x) {
            if (bytesPerPixel != sizeof(quint32))
                return std::memcmp(was + x * bytesPerPixel, now + x * bytesPerPixel, bytesPerPixel) == 0;
            quint32 a;
            quint32 b;
            std::memcpy(&a, was + x * sizeof(quint32), sizeof(quint32));
            std::memcpy(&b, now + x * sizeof(quint32), sizeof(quint32));
            return a == b;
        };
        if (differ(0, left)) {
            int x = 0;
            // Needs no bound: differ has just found a changed pixel before left.
            while (samePixel(x))
                ++x;
            left = x;
        }
        if (differ(right + 1, width)) {
            int x = width - 1;
            while (samePixel(x))
                --x;
            right = x;
        }
    }
    if (top < 0)
        return {};
    // Both corners are inclusive, hence no added 1.
    return inDeviceIndependentPixels(QRect(QPoint(left, top), QPoint(right, bottom)));
}
