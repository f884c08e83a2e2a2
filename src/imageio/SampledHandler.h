#pragma once

#include <QByteArray>
#include <QImageIOHandler>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class SampledDecoder;

// Qt's face of a SampledDecoder: the size, format and transformation from the header, and the
// clip rectangle and scaled size applied while the picture is decoded.
class SampledHandler : public QImageIOHandler
{
public:
    // Whether the device, left where it was, starts with this format.
    using Sniffer = std::function<bool(QIODevice *device)>;
    using Factory = std::function<std::unique_ptr<SampledDecoder>(QIODevice *device)>;

    SampledHandler(const QByteArray &format, Sniffer sniffer, Factory factory);
    ~SampledHandler() override;

    bool canRead() const override;
    bool read(QImage *image) override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;
    bool supportsOption(ImageOption option) const override;

    // Why the last read or header check failed; QImageReader itself only says it failed.
    QString errorString() const;
    // See SampledDecoder::wholeDecodeBytes(); 0 before the header is read.
    qint64 wholeDecodeBytes() const;

private:
    SampledDecoder *decoder() const;

    QByteArray m_format;
    Sniffer m_sniffer;
    Factory m_factory;
    QRect m_clipRect;
    QSize m_scaledSize;
    mutable std::unique_ptr<SampledDecoder> m_decoder;
};
