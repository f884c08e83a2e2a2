#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QSize>
#include <QString>

class QIODevice;
class SampleGrid;

// A reader of one picture format that decodes a row (or a band) at a time and keeps only the
// pixels that the clip rectangle and the scaled size show, so that its memory follows the image
// it makes, not the picture. The handler that Qt sees is SampledHandler.
class SampledDecoder
{
public:
    explicit SampledDecoder(QIODevice *device)
        : m_device(device)
    {}
    virtual ~SampledDecoder() = default;
    SampledDecoder(const SampledDecoder &) = delete;
    SampledDecoder &operator=(const SampledDecoder &) = delete;

    QIODevice *device() const { return m_device; }
    // Reads the header the first time; true when it is usable. The size, format and
    // transformation are known after it.
    bool readHeader();
    bool hasHeader() const { return m_headerState == 1; }

    // The picture's size as stored, before its transformation.
    virtual QSize size() const = 0;
    // The format of the image read: the one with the fewest bits that keeps every value.
    virtual QImage::Format imageFormat() const = 0;
    // How the stored picture is to be turned to show upright.
    virtual QImageIOHandler::Transformations transformation() const { return QImageIOHandler::TransformationNone; }
    // Whether Qt's own reader of the format gives this picture as an indexed image (a palette,
    // one bit): the scaled size then picks rows and columns as Qt scales such images.
    virtual bool readsAsIndexed() const { return false; }
    // The bytes the library underneath holds while it decodes the whole picture inside, whatever
    // is kept of it; 0 when its memory follows the image made.
    virtual qint64 wholeDecodeBytes() const { return 0; }

    // The picture as QImageReader defines the options: `clipRect` cut from it, then scaled to
    // `scaledSize`; either may be invalid, for none.
    bool read(const QRect &clipRect, QSize scaledSize, QImage *image);
    QString errorString() const { return m_error; }

protected:
    virtual bool parseHeader() = 0;
    // Checked after the header and before anything is allocated for the image.
    virtual bool checkBeforeDecode() { return true; }
    // Fills `image`, of grid.size() in imageFormat() and transparent, with what the grid shows.
    virtual bool decode(const SampleGrid &grid, QImage *image) = 0;
    bool fail(const QString &why);

private:
    QIODevice *m_device;
    int m_headerState = 0; // 1 read, -1 unusable
    QString m_error;
};
