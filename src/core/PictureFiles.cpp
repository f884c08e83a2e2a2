#include "core/PictureFiles.h"

#include <QFileInfo>

PictureFiles::PictureFiles(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString &path) {
        look(path);
        emit changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &PictureFiles::folderChanged);
}

bool PictureFiles::isFile(const QString &path)
{
    return known(path).isFile;
}

FileIdentity PictureFiles::identity(const QString &path)
{
    return known(path).identity;
}

const PictureFiles::Known &PictureFiles::known(const QString &path)
{
    if (!m_known.contains(path)) {
        // The folder tells when the file comes back after it went, or is replaced by a rename.
        const QString folder = QFileInfo(path).absolutePath();
        if (QFileInfo(folder).isDir() && !m_watcher.directories().contains(folder))
            m_watcher.addPath(folder);
        look(path);
    }
    return m_known[path];
}

void PictureFiles::look(const QString &path)
{
    // A removed or replaced file drops out of the watch; it is watched again once it is there.
    // The watch comes first, so that a write after the look below is never missed.
    QFileInfo info(path);
    if (info.isFile() && !m_watcher.files().contains(path)) {
        m_watcher.addPath(path);
        info.refresh();
    }
    Known &entry = m_known[path];
    entry.isFile = info.isFile();
    entry.identity = FileIdentity::of(path);
}

void PictureFiles::folderChanged(const QString &folder)
{
    bool any = false;
    for (auto it = m_known.begin(); it != m_known.end(); ++it) {
        if (QFileInfo(it.key()).absolutePath() == folder) {
            look(it.key());
            any = true;
        }
    }
    if (any)
        emit changed();
}
