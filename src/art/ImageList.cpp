#include "art/ImageList.h"

#include <QPainter>

void ImageList::draw(QImage &target, int index) const
{
    if (index < 0 || index >= count())
        return;
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, m_images.at(index));
}

void ImageList::append(const QImage &face)
{
    m_images.append(face.convertToFormat(QImage::Format_ARGB32));
}
