/*
 * Identifies a file's version from its metadata, without opening it; when the look fails, the
 * defaults stay.
 */
#include "core/FileIdentity.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

FileIdentity FileIdentity::of(const QString &path)
{
    FileIdentity identity;
    identity.path = path;
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        identity.size = info.st_size;
        // Whole seconds are widened before scaling: 2 s and 5 ns give 2000000005.
        identity.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        identity.inode = info.st_ino;
    }
#else
    const QFileInfo info(path);
    if (info.exists()) {
        identity.size = info.size();
        // Only millisecond steps here, and inode stays 0.
        identity.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    }
#endif
    return identity;
}
