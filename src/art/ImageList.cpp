#include "art/ImageList.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

const QRgb Transparent = qRgba(0, 0, 0, 0);

QImage emptyDial()
{
    QImage dial(ImageList::Side, ImageList::Side, QImage::Format_ARGB32);
    dial.fill(Transparent);
    return dial;
}

// Pixel art at `ratio` device pixels to a pixel. A whole ratio repeats each pixel as a square
// block. Any other ratio enlarges to the next whole one and then reduces by area: every pixel keeps
// one size, and only the device pixels that straddle two of its pixels blend them. Either straight
// way is worse: nearest-neighbour alone makes pixels of uneven sizes (at 1.5, every other row and
// column of the art twice as thick), and smoothing alone blurs every edge.
QImage pixelArtScaled(const QImage &art, qreal ratio)
{
    const QSize device = art.size() * ratio;
    const int whole = qMax(1, qCeil(qreal(device.width()) / art.width()));
    QImage scaled = art;
    if (whole > 1)
        scaled = art.scaled(art.size() * whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scaled.size() != device)
        scaled = scaled.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled;
}

// Makes `target` a dial's size at `ratio` (white if it was empty), then draws `art` onto it.
void drawArt(QImage &target, const QImage &art, qreal ratio)
{
    const int side = ImageList::deviceSide(ratio);
    if (target.size() != QSize(side, side)) {
        QImage made(side, side, QImage::Format_RGB32);
        made.fill(Qt::white);
        if (!target.isNull())
            QPainter(&made).drawImage(0, 0, target);
        target = made;
    }
    if (art.isNull())
        return;
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, pixelArtScaled(art, ratio));
}

// What a round window keeps clear between a dial's ink and its circle, in device pixels: one pixel
// of edge, one for a device pixel that a dial pixel only partly covers, and one and a half logical
// pixels for the circle's steps, since the window system takes the circle as whole logical pixels.
qreal roundClearance(qreal screenRatio)
{
    return 2 + 1.5 * screenRatio;
}

// How far from the dial's centre the ink in `box` reaches once moved by `by`: to the far corner of
// its farthest pixel.
qreal reachOf(const QImage &dial, const QRect &box, QPoint by)
{
    const qreal centre = ImageList::Side / 2.0;
    qreal farthest = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (qAlpha(dial.pixel(x, y)) == 0)
                continue;
            const qreal left = x + by.x() - centre;
            const qreal top = y + by.y() - centre;
            farthest = qMax(farthest, std::hypot(qMax(qAbs(left), qAbs(left + 1)), qMax(qAbs(top), qAbs(top + 1))));
        }
    }
    return farthest;
}

// The dial as a round window shows it at `ratio`: each mark moved toward the centre, along the line
// from the centre through the middle of its box, by the fewest whole dial pixels that bring all of
// its ink the clearance inside the circle inscribed in the dial. Moving whole marks keeps them the
// same pixel art as on the square face; only where they stand changes, and only as much as the
// size needs.
QImage roundDial(const QImage &dial, const QList<QRect> &marks, qreal ratio, qreal screenRatio)
{
    const qreal reach = ImageList::Side / 2.0 - roundClearance(screenRatio) / ratio;
    const QPointF centre(ImageList::Side / 2.0, ImageList::Side / 2.0);
    QImage round(dial.size(), dial.format());
    round.fill(Qt::transparent);
    QPainter painter(&round);
    for (const QRect &box : marks) {
        const QPointF out = QRectF(box).center() - centre;
        const qreal length = std::hypot(out.x(), out.y());
        QPoint by;
        for (int step = 1; length > 0 && step < ImageList::Side / 2 && reachOf(dial, box, by) > reach; ++step)
            by = (out * (-step / length)).toPoint();
        painter.drawImage(box.topLeft() + by, dial, box);
    }
    return round;
}

} // namespace

std::optional<QRgb> userDialMaskColour(qint32 maskSetting)
{
    switch (maskSetting) {
    case 0:
        return qRgb(0, 0, 0);
    case 1:
        return qRgb(255, 255, 255);
    default:
        return std::nullopt;
    }
}

ImageList ImageList::fromStrips(const QImage &colour, const QImage &mask, int count)
{
    ImageList list;
    const int across = colour.width() / Side;
    for (int i = 0; i < count && across > 0; ++i) {
        const QPoint cell((i % across) * Side, (i / across) * Side);
        QImage dial = emptyDial();
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                const QPoint at = cell + QPoint(x, y);
                if (mask.valid(at) && qGray(mask.pixel(at)) < 128 && colour.valid(at))
                    dial.setPixel(x, y, colour.pixel(at) | 0xFF000000);
            }
        }
        list.m_dials.append({std::move(dial).convertToFormat(QImage::Format_ARGB32_Premultiplied), {}});
    }
    return list;
}

void ImageList::setMarks(int index, const QList<QRect> &marks)
{
    Q_ASSERT(index >= 0 && index < count());
    m_dials[index].marks = marks;
}

void ImageList::draw(QImage &target, int index, qreal ratio) const
{
    drawArt(target, image(index), ratio);
}

void ImageList::drawRound(QImage &target, int index, qreal ratio, qreal screenRatio) const
{
    const Dial dial = m_dials.value(index);
    drawArt(target, dial.marks.isEmpty() ? dial.image : roundDial(dial.image, dial.marks, ratio, screenRatio), ratio);
}

void ImageList::remove(int index)
{
    Q_ASSERT(index >= 0 && index < count());
    m_dials.removeAt(index);
}

bool ImageList::appendFromFile(const QString &path, QRgb maskColour)
{
    if (!QFileInfo(path).isFile()) // reading a FIFO would block
        return false;
    QImageReader reader(path);
    const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return false;

    const QRgb transparentColour = maskColour & 0xFFFFFF;
    for (int left = 0; left + Side <= picture.width(); left += Side) {
        QImage dial = emptyDial();
        for (int y = 0; y < qMin(Side, picture.height()); ++y) {
            for (int x = 0; x < Side; ++x) {
                const QRgb pixel = picture.pixel(left + x, y) & 0xFFFFFF;
                if (pixel != transparentColour)
                    dial.setPixel(x, y, pixel | 0xFF000000);
            }
        }
        m_dials.append({std::move(dial).convertToFormat(QImage::Format_ARGB32_Premultiplied), {}});
    }
    return true;
}
