#pragma once

#include <QImageIOHandler>
#include <QSize>

#include <memory>

class HeifFile;

// Qt's face of HeifFile: the upright size from the container without decoding, and a scaled
// image made from the full decode, which goes at once.
class HeifHandler : public QImageIOHandler
{
public:
    // The dynamic property a failed read leaves on the device, with errorString() in it:
    // QImageReader reports only that reading failed.
    static constexpr const char *ErrorProperty = "velmoraImageError";

    HeifHandler();
    ~HeifHandler() override;

    bool canRead() const override;
    bool read(QImage *image) override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;
    bool supportsOption(ImageOption option) const override;

    // Why the last read or header check failed, in the program's language.
    QString errorString() const;

private:
    // Opens the file on first use; QImageReader sets the device after making the handler.
    HeifFile *file() const;
    void reportError() const;

    QSize m_scaledSize;
    mutable std::unique_ptr<HeifFile> m_file;
    mutable QIODevice *m_fileDevice = nullptr;
    mutable bool m_opened = false;
};
