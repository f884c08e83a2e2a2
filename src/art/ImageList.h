#pragma once

#include <QImage>
#include <QList>

// A list of 128 × 128 dial faces. Each face is ARGB32 with alpha 0 where its mask is transparent,
// so drawing it through the mask is plain SourceOver composition.
class ImageList
{
public:
    int count() const { return int(m_images.size()); }

    // Draws face `index` at (0, 0) onto `target`; an index the list does not hold draws nothing.
    void draw(QImage &target, int index) const;

    void append(const QImage &face);

private:
    QList<QImage> m_images;
};
