#include "BmpHandler.h"

#include "BmpDecoder.h"

#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QVariant>

namespace {
Q_LOGGING_CATEGORY(bmpLog, "velmora.bmp")
} // namespace

BmpHandler::BmpHandler(bool packedDib)
    : m_packedDib(packedDib)
{}

BmpHandler::~BmpHandler() = default;

BmpDecoder *BmpHandler::decoder() const
{
    // QImageReader sets the device after making the handler, so the decoder is made on first use.
    if (!m_decoder || m_decoder->device() != device())
        m_decoder = std::make_unique<BmpDecoder>(device(), m_packedDib);
    return m_decoder.get();
}

bool BmpHandler::canRead() const
{
    // Once the header is read the device no longer starts with it.
    if (m_decoder && m_decoder->device() == device() && m_decoder->hasHeader())
        return true;
    if (!BmpHeader::looksLikeBmp(device(), m_packedDib))
        return false;
    setFormat(m_packedDib ? "dib" : "bmp");
    return true;
}

bool BmpHandler::read(QImage *image)
{
    if (!device())
        return false;
    BmpDecoder *bmp = decoder();
    bmp->setClipRect(m_clipRect);
    bmp->setScaledSize(m_scaledSize);
    if (bmp->read(image))
        return true;
    const auto *file = qobject_cast<const QFile *>(device());
    qCWarning(bmpLog, "%ls: %ls", qUtf16Printable(file ? file->fileName() : QStringLiteral("BMP")),
              qUtf16Printable(bmp->errorString()));
    return false;
}

QVariant BmpHandler::option(ImageOption option) const
{
    if (!device() || !decoder()->readHeader())
        return {};
    if (option == Size)
        return QSize(m_decoder->header().width, m_decoder->header().height);
    if (option == ImageFormat)
        return int(m_decoder->imageFormat());
    return {};
}

void BmpHandler::setOption(ImageOption option, const QVariant &value)
{
    if (option == ClipRect)
        m_clipRect = value.toRect();
    else if (option == ScaledSize)
        m_scaledSize = value.toSize();
}

bool BmpHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ImageFormat || option == ClipRect || option == ScaledSize;
}

QString BmpHandler::errorString() const
{
    return m_decoder ? m_decoder->errorString() : QString();
}
