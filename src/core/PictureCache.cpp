#include "core/PictureCache.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

// Transparent parts of a picture show the white face, as the blank background would.
QImage opaqueOnWhite(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    return opaque;
}

} // namespace

bool PictureCache::load(const QString &path, FileIdentity *failed, QString *reason)
{
    const FileIdentity file = FileIdentity::of(path);
    if (file == m_loaded && !m_picture.isNull())
        return true;

    // Reading a FIFO would block; the window treats such a picture as missing before it gets here.
    if (!QFileInfo(path).isFile()) {
        m_failed = file;
        m_failedReason = QStringLiteral("通常のファイルではありません。");
    }
    // The clock draws every second; a file that failed is not decoded again until it changes.
    if (file != m_failed) {
        QImageReader reader(path);
        const QImage picture = reader.read();
        if (!picture.isNull()) {
            m_picture = opaqueOnWhite(picture);
            m_loaded = file;
            m_failed = {};
            return true;
        }
        m_failed = file;
        m_failedReason = reader.errorString();
    }
    if (failed)
        *failed = file;
    if (reason)
        *reason = m_failedReason;
    return false;
}
