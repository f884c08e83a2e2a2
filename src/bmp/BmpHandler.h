#pragma once

#include <QImageIOHandler>
#include <QRect>
#include <QSize>

#include <memory>

class BmpDecoder;

// Qt's face of BmpDecoder: the size from the header, and the clip rectangle and scaled size
// applied while the rows stream in.
class BmpHandler : public QImageIOHandler
{
public:
    // A packed DIB has no 14-byte file header; one that starts with "BM" reads either way.
    explicit BmpHandler(bool packedDib = false);
    ~BmpHandler() override;

    bool canRead() const override;
    bool read(QImage *image) override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;
    bool supportsOption(ImageOption option) const override;

    // Why the last read or header check failed; QImageReader itself only says it failed.
    QString errorString() const;

private:
    BmpDecoder *decoder() const;

    bool m_packedDib;
    QRect m_clipRect;
    QSize m_scaledSize;
    mutable std::unique_ptr<BmpDecoder> m_decoder;
};
