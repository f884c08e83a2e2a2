#include "art/ImageList.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtMath>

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
        list.m_images.append(std::move(dial).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return list;
}

void ImageList::draw(QImage &target, int index, qreal ratio) const
{
    const int side = deviceSide(ratio);
    if (target.size() != QSize(side, side)) {
        QImage made(side, side, QImage::Format_RGB32);
        made.fill(Qt::white);
        if (!target.isNull())
            QPainter(&made).drawImage(0, 0, target);
        target = made;
    }
    if (index < 0 || index >= count())
        return;
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, pixelArtScaled(m_images.at(index), ratio));
}

void ImageList::remove(int index)
{
    Q_ASSERT(index >= 0 && index < count());
    m_images.removeAt(index);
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
        m_images.append(std::move(dial).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return true;
}
