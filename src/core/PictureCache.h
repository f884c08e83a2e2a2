#pragma once

#include "core/FileIdentity.h"

#include <QImage>
#include <QString>

// The current picture, decoded once per version of its file: the same file is not decoded again
// while its identity (size, modification time, inode) is unchanged, and a file rewritten on disk
// shows at the next draw.
class PictureCache
{
public:
    // Makes `path` the current picture. Returns false when it can't be read: `failed` then names the
    // file's version and `reason` says why, and the picture decoded before stays.
    bool load(const QString &path, FileIdentity *failed = nullptr, QString *reason = nullptr);

    // Opaque, at the picture's own size; null until a picture has been read.
    const QImage &picture() const { return m_picture; }

private:
    QImage m_picture;
    FileIdentity m_loaded;
    FileIdentity m_failed; // the version that could not be read last, and why
    QString m_failedReason;
};
