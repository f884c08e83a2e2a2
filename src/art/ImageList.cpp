#include "art/ImageList.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

const QRgb Transparent = qRgba(0, 0, 0, 0);

QImage emptyFace()
{
    QImage face(ImageList::Side, ImageList::Side, QImage::Format_ARGB32);
    face.fill(Transparent);
    return face;
}

} // namespace

std::optional<QRgb> userFaceMaskColor(qint32 maskSetting)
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
        QImage face = emptyFace();
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                const QPoint at = cell + QPoint(x, y);
                if (mask.valid(at) && qGray(mask.pixel(at)) < 128 && colour.valid(at))
                    face.setPixel(x, y, colour.pixel(at) | 0xFF000000);
            }
        }
        list.m_images.append(std::move(face).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return list;
}

void ImageList::draw(QImage &target, int index) const
{
    if (target.size() != QSize(Side, Side)) {
        QImage made(Side, Side, QImage::Format_RGB32);
        made.fill(Qt::white);
        if (!target.isNull())
            QPainter(&made).drawImage(0, 0, target);
        target = made;
    }
    if (index < 0 || index >= count())
        return;
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, m_images.at(index));
}

void ImageList::remove(int index)
{
    Q_ASSERT(index >= 0 && index < count());
    m_images.removeAt(index);
}

bool ImageList::appendFromFile(const QString &path, QRgb maskColor)
{
    if (!QFileInfo(path).isFile()) // reading a FIFO would block
        return false;
    QImageReader reader(path);
    const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return false;

    const QRgb transparentColor = maskColor & 0xFFFFFF;
    for (int left = 0; left + Side <= picture.width(); left += Side) {
        QImage face = emptyFace();
        for (int y = 0; y < qMin(Side, picture.height()); ++y) {
            for (int x = 0; x < Side; ++x) {
                const QRgb pixel = picture.pixel(left + x, y) & 0xFFFFFF;
                if (pixel != transparentColor)
                    face.setPixel(x, y, pixel | 0xFF000000);
            }
        }
        m_images.append(std::move(face).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return true;
}
