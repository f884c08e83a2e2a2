#include "core/ChangedArea.h"

#include <QImage>

#include <algorithm>
#include <cstring>

QRect changedArea(const QImage &before, const QImage &after)
{
    const qreal ratio = after.devicePixelRatio();
    const auto inDeviceIndependentPixels = [ratio](const QRect &pixels) {
        return QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio).toAlignedRect();
    };
    if (before.size() != after.size() || before.format() != after.format()
        || before.devicePixelRatio() != ratio || after.depth() % 8 != 0)
        return inDeviceIndependentPixels(after.rect());

    // Rows are compared whole first, and only a row that differs is searched from both ends.
    const int bytesPerPixel = after.depth() / 8;
    const qsizetype rowBytes = qsizetype(after.width()) * bytesPerPixel; // without the row's padding
    int top = -1;
    int bottom = -1;
    qsizetype left = rowBytes;
    qsizetype right = -1;
    for (int y = 0; y < after.height(); ++y) {
        const uchar *was = before.constScanLine(y);
        const uchar *now = after.constScanLine(y);
        if (was == now || std::memcmp(was, now, size_t(rowBytes)) == 0)
            continue;
        qsizetype first = 0;
        while (was[first] == now[first])
            ++first;
        qsizetype last = rowBytes - 1;
        while (was[last] == now[last])
            --last;
        left = std::min(left, first / bytesPerPixel);
        right = std::max(right, last / bytesPerPixel);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return {};
    return inDeviceIndependentPixels(QRect(QPoint(int(left), top), QPoint(int(right), bottom)));
}
