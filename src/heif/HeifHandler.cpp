/*
 * Serves Qt's image reading calls from one HeifFile, opened on first need and kept for as long as
 * the device stays the same. read() and option() both go through file(), so asking for the size
 * first parses the container once and the later read reuses it. A failure goes three ways: to the
 * caller as false or an invalid QVariant, to the device as a property, and to the log.
 */
#include "HeifHandler.h"

#include "HeifFile.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QVariant>

namespace {
Q_LOGGING_CATEGORY(heifLog, "velmora.heif")
} // namespace

HeifHandler::HeifHandler() = default;

HeifHandler::~HeifHandler() = default;

HeifFile *HeifHandler::file() const
{
    // A failed open is remembered too: m_file stays set with m_opened false, so later calls return
    // null without reading the device again, and errorString() keeps the reason.
    if (!m_file || m_fileDevice != device()) {
        m_file = std::make_unique<HeifFile>();
        m_fileDevice = device();
        m_opened = device() && m_file->open(device());
        if (!m_opened)
            reportError();
    }
    return m_opened ? m_file.get() : nullptr;
}

void HeifHandler::reportError() const
{
    if (!device())
        return;
    device()->setProperty(ErrorProperty, m_file->errorString());
    const auto *qfile = qobject_cast<const QFile *>(device());
    qCWarning(heifLog, "%ls: %ls", qUtf16Printable(qfile ? qfile->fileName() : QStringLiteral("HEIF")),
              qUtf16Printable(m_file->errorString()));
}

bool HeifHandler::canRead() const
{
    // Once the file is read the device no longer starts with it.
    if (m_file && m_fileDevice == device())
        return !m_file->format().isEmpty();
    const QByteArray format = HeifFile::formatOf(device());
    if (format.isEmpty())
        return false;
    setFormat(format);
    return true;
}

bool HeifHandler::read(QImage *image)
{
    HeifFile *heif = file();
    if (!heif)
        return false;
    QImage decoded = heif->decode(m_scaledSize, QImageReader::allocationLimit());
    if (decoded.isNull()) {
        reportError();
        return false;
    }
    *image = std::move(decoded);
    return true;
}

QVariant HeifHandler::option(ImageOption option) const
{
    const HeifFile *heif = file();
    if (!heif)
        return {};
    if (option == Size)
        return heif->size();
    // The format depends on m_scaledSize, so ScaledSize has to be set before this is asked for the
    // answer to match read().
    if (option == ImageFormat)
        return int(heif->imageFormat(m_scaledSize, QImageReader::allocationLimit()));
    return {};
}

void HeifHandler::setOption(ImageOption option, const QVariant &value)
{
    if (option == ScaledSize)
        m_scaledSize = value.toSize();
}

bool HeifHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ImageFormat || option == ScaledSize;
}

QString HeifHandler::errorString() const
{
    return m_file ? m_file->errorString() : QString();
}
