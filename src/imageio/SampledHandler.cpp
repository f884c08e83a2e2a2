/*
 * Answers Qt's image calls by passing them to a decoder that the factory makes for the current
 * device. setOption() only stores the clip rectangle and scaled size; read() hands them over with
 * the target image. Queries for size, format or transformation make the decoder read the header
 * first. One decoder, with its header state and last error, serves these calls until the device
 * changes.
 */
#include "SampledHandler.h"

#include "SampledDecoder.h"

#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QVariant>

namespace {
Q_LOGGING_CATEGORY(imageLog, "velmora.imageio")
} // namespace

SampledHandler::SampledHandler(const QByteArray &format, Sniffer sniffer, Factory factory)
    : m_format(format)
    , m_sniffer(std::move(sniffer))
    , m_factory(std::move(factory))
{}

SampledHandler::~SampledHandler() = default;

// A device change destroys the old decoder here, so a pointer returned earlier must not be kept.
SampledDecoder *SampledHandler::decoder() const
{
    // QImageReader sets the device after making the handler, so the decoder is made on first use.
    if (!m_decoder || m_decoder->device() != device())
        m_decoder = m_factory(device());
    return m_decoder.get();
}

bool SampledHandler::canRead() const
{
    // Once the header is read the device no longer starts with it.
    if (m_decoder && m_decoder->device() == device() && m_decoder->hasHeader())
        return true;
    if (!device() || !m_sniffer(device()))
        return false;
    // Qt's setFormat() has a const overload, so this const check can record the format.
    setFormat(m_format);
    return true;
}

bool SampledHandler::read(QImage *image)
{
    if (!device())
        return false;
    SampledDecoder *picture = decoder();
    if (picture->read(m_clipRect, m_scaledSize, image))
        return true;
    // Only a QFile has a name to log; for other devices the format stands in.
    const auto *file = qobject_cast<const QFile *>(device());
    qCWarning(imageLog, "%ls: %ls", qUtf16Printable(file ? file->fileName() : QString::fromLatin1(m_format)),
              qUtf16Printable(picture->errorString()));
    return false;
}

QVariant SampledHandler::option(ImageOption option) const
{
    if (!device() || !decoder()->readHeader())
        return {};
    // decoder() has just run, so m_decoder is set and belongs to the current device.
    if (option == Size)
        return m_decoder->size();
    if (option == ImageFormat)
        return int(m_decoder->imageFormat());
    if (option == ImageTransformation)
        return int(m_decoder->transformation());
    return {};
}

void SampledHandler::setOption(ImageOption option, const QVariant &value)
{
    if (option == ClipRect)
        m_clipRect = value.toRect();
    else if (option == ScaledSize)
        m_scaledSize = value.toSize();
}

bool SampledHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ImageFormat || option == ImageTransformation || option == ClipRect
        || option == ScaledSize;
}

QString SampledHandler::errorString() const
{
    return m_decoder ? m_decoder->errorString() : QString();
}

qint64 SampledHandler::wholeDecodeBytes() const
{
    return device() && decoder()->readHeader() ? m_decoder->wholeDecodeBytes() : 0;
}
