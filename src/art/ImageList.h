#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <optional>

// The transparent colour of the user's dial for a stored mask setting: 0 black, 1 white; any
// other value names none.
std::optional<QRgb> userDialMaskColour(qint32 maskSetting);

// A list of 128 × 128 dials. Each dial is premultiplied ARGB32, so that drawing it blends
// without a conversion, with alpha 0 where its mask is transparent
// (and black there), so drawing a dial through its mask is plain SourceOver composition.
//
// A dial can know its marks (the built-in ones do): then a round window shows each mark moved toward
// the centre, by whole dial pixels, until the circle leaves a clear edge around it at the size
// drawn. A dial that doesn't, such as the user's own, is drawn as it is on either shape.
class ImageList
{
public:
    static constexpr int Side = 128;

    // Cuts `count` dials from a colour strip and its mask strip (white: transparent), left to right
    // and top to bottom.
    static ImageList fromStrips(const QImage &colour, const QImage &mask, int count);

    int count() const { return int(m_dials.size()); }
    QImage image(int index) const { return m_dials.value(index).image; }

    // Gives dial `index` its marks: boxes that hold all of its ink, each one mark, none overlapping.
    void setMarks(int index, const QList<QRect> &marks);

    // Draws dial `index` at (0, 0) onto `target` at `ratio` device pixels to a dial pixel; the
    // target is first made the dial's size in device pixels: an empty target becomes white. An
    // index the list does not hold draws nothing.
    void draw(QImage &target, int index, qreal ratio = 1) const;
    // Draws dial `index` as draw() does, for a round window: the circle inscribed in the dial,
    // which the window system takes as whole logical pixels of `screenRatio` device pixels each.
    void drawRound(QImage &target, int index, qreal ratio, qreal screenRatio) const;

    // The side of a dial, in device pixels, at `ratio` device pixels to a dial pixel.
    static int deviceSide(qreal ratio) { return qRound(Side * ratio); }

    // Callers check the index against count() first.
    void remove(int index);

    // Appends the dials of a picture file: pixels of `maskColour` become transparent, and the picture
    // is cut from the left into tiles 128 pixels wide (a narrower rest is dropped), each placed at the
    // top-left of its own dial. Returns false, and appends nothing, when the file can't be read.
    bool appendFromFile(const QString &path, QRgb maskColour);

private:
    struct Dial
    {
        QImage image;
        QList<QRect> marks;
    };
    QList<Dial> m_dials;
};
