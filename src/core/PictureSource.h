#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QString>

#include <memory>

class QIODevice;
class QImageReader;

// The reader of one picture: the program's own where one claims the content (the readers built
// into it as static image plugins: BMP, PNG, GIF, WebP, TIFF), else whichever of Qt's claims it
// through QImageReader. Qt asks its shared plugins before static ones, so left to QImageReader a
// GIF, WebP or TIFF would go to Qt's plugin, which decodes the whole picture.
class PictureSource
{
public:
    explicit PictureSource(QIODevice *device);
    ~PictureSource();
    PictureSource(const PictureSource &) = delete;
    PictureSource &operator=(const PictureSource &) = delete;

    // Whether some reader takes the content.
    bool canRead() const;
    // Whether that is one of the program's own, which read only what the options keep, pixel for
    // pixel as QImage::scaled(..., Qt::FastTransformation) keeps it.
    bool isOwn() const { return m_handler != nullptr; }
    QByteArray format() const;
    // As stored, before the transformation.
    QSize size() const;
    QImageIOHandler::Transformations transformation() const;
    QImage::Format imageFormat() const;
    // The bytes the program's own reader holds while it reads the whole picture inside, whatever
    // the options (lossless WebP, say); 0 when its memory follows the image made.
    qint64 wholeDecodeBytes() const;
    bool supportsOption(QImageIOHandler::ImageOption option) const;
    void setClipRect(const QRect &rect);
    void setScaledSize(QSize size);

    // The picture, turned upright; null on failure, with errorString() saying why.
    QImage read();
    QString errorString() const;
    // Whether errorString() is a whole message for the user, in the program's language (the HEIF
    // reader's), rather than a reason to put in one.
    bool errorIsMessage() const { return m_errorIsMessage; }

private:
    // QImageIOHandler has no errorString(), and QImageReader's is only "Unable to read image data":
    // the sampled readers give a reason of their own, and the HEIF reader, built in or loaded by Qt
    // as a plugin, a whole message as a property of the device.
    void takeMessageOf(const QIODevice *device);

    std::unique_ptr<QImageIOHandler> m_handler;
    std::unique_ptr<QImageReader> m_reader;
    QString m_error;
    bool m_errorIsMessage = false;
};
