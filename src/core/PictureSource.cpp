/*
 * Reads one picture through one of two ways, chosen once in the constructor: a handler from a
 * static plugin that claims the content, else a QImageReader. The other methods pass each question
 * or option to whichever was chosen, so m_handler being set is what decides everywhere. Clip and
 * scale are to be set before read(). QImageReader turns the picture itself, while a handler's
 * picture is turned here. A failed read() leaves its reason for errorString().
 */
#include "core/PictureSource.h"

#include "imageio/SampledHandler.h"

#include <QImageIOPlugin>
#include <QImageReader>
#include <QPluginLoader>
#include <QTransform>
#include <QVariant>

namespace {

// As QImageReader turns a picture: mirror, flip, then a quarter turn clockwise.
QImage turned(QImage image, QImageIOHandler::Transformations transformation)
{
    // This value is mirror, flip and quarter turn all at once, which together make one turn by 270
    // degrees; a single transform does it.
    if (transformation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    // Mirror swaps left and right, flip swaps top and bottom; both together are the half turn,
    // which so needs no case of its own.
    image = std::move(image).mirrored(transformation & QImageIOHandler::TransformationMirror,
                                      transformation & QImageIOHandler::TransformationFlip);
    if (transformation & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

} // namespace

PictureSource::PictureSource(QIODevice *device)
{
    // Every static image plugin is one of the program's own: Debian's Qt has its readers built in
    // or as shared plugins. They are made once, whichever thread reads first.
    static const QObjectList plugins = QPluginLoader::staticInstances();
    for (QObject *instance : plugins) {
        auto *plugin = qobject_cast<QImageIOPlugin *>(instance);
        // The cast gives null for static plugins of other kinds. The empty format leaves the
        // plugin to judge by the content, and the first that claims it wins.
        if (plugin && (plugin->capabilities(device, QByteArray()) & QImageIOPlugin::CanRead)) {
            // The handler is owned here but the device is not: it must outlive this object's
            // reads.
            m_handler.reset(plugin->create(device, QByteArray()));
            return;
        }
    }
    m_reader = std::make_unique<QImageReader>(device);
    // Off by default in QImageReader; without it pictures read this way would come out as stored,
    // unlike those from a handler.
    m_reader->setAutoTransform(true);
}

PictureSource::~PictureSource() = default;

bool PictureSource::canRead() const
{
    return m_handler ? m_handler->canRead() : m_reader->canRead();
}

QByteArray PictureSource::format() const
{
    return m_handler ? m_handler->format() : m_reader->format();
}

QSize PictureSource::size() const
{
    return m_handler ? m_handler->option(QImageIOHandler::Size).toSize() : m_reader->size();
}

QImageIOHandler::Transformations PictureSource::transformation() const
{
    if (!m_handler)
        return m_reader->transformation();
    if (!m_handler->supportsOption(QImageIOHandler::ImageTransformation))
        return QImageIOHandler::TransformationNone;
    return QImageIOHandler::Transformations(m_handler->option(QImageIOHandler::ImageTransformation).toInt());
}

QImage::Format PictureSource::imageFormat() const
{
    if (!m_handler)
        return m_reader->imageFormat();
    const QVariant format = m_handler->option(QImageIOHandler::ImageFormat);
    return format.isValid() ? QImage::Format(format.toInt()) : QImage::Format_Invalid;
}

qint64 PictureSource::wholeDecodeBytes() const
{
    // The cast gives null both for a handler of another kind and when there is no handler, so both
    // answer 0.
    const auto *sampled = dynamic_cast<const SampledHandler *>(m_handler.get());
    return sampled ? sampled->wholeDecodeBytes() : 0;
}

bool PictureSource::supportsOption(QImageIOHandler::ImageOption option) const
{
    return m_handler ? m_handler->supportsOption(option) : m_reader->supportsOption(option);
}

void PictureSource::setClipRect(const QRect &rect)
{
    if (m_handler)
        m_handler->setOption(QImageIOHandler::ClipRect, rect);
    else
        m_reader->setClipRect(rect);
}

void PictureSource::setScaledSize(QSize size)
{
    if (m_handler)
        m_handler->setOption(QImageIOHandler::ScaledSize, size);
    else
        m_reader->setScaledSize(size);
}

void PictureSource::takeMessageOf(const QIODevice *device)
{
    // A property that was never set reads as an empty string, and errorString() then falls back to
    // QImageReader's own text where that is the reader.
    m_error = device ? device->property("velmoraImageError").toString() : QString();
    m_errorIsMessage = !m_error.isEmpty();
}

QImage PictureSource::read()
{
    if (!m_handler) {
        QImage image = m_reader->read();
        if (image.isNull())
            takeMessageOf(m_reader->device());
        return image;
    }
    // Asked before the read, which moves the device past the header.
    const QImageIOHandler::Transformations transformation = this->transformation();
    QImage image;
    if (!m_handler->read(&image)) {
        // A sampled reader's text is only a reason, so m_errorIsMessage is not set for it.
        if (const auto *sampled = dynamic_cast<const SampledHandler *>(m_handler.get()))
            m_error = sampled->errorString();
        else
            takeMessageOf(m_handler->device());
        return {};
    }
    return turned(std::move(image), transformation);
}

QString PictureSource::errorString() const
{
    // With a handler there is no m_reader to ask, so m_error is the answer even when it is empty.
    return m_handler || m_errorIsMessage ? m_error : m_reader->errorString();
}
