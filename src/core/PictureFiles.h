#pragma once

#include "core/FileIdentity.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>

// What the clock knows of its picture files without asking the disk at every tick: whether each
// is a regular file, and which version it is. The files and their folders are watched (inotify on
// Linux), so a file that goes, comes back or is rewritten is known at once, and changed() says so.
class PictureFiles : public QObject
{
    Q_OBJECT
public:
    explicit PictureFiles(QObject *parent = nullptr);

    // Whether `path` is a regular file; it is watched from now on.
    bool isFile(const QString &path);
    // Its version (size, modification time, inode); size -1 when it isn't there.
    FileIdentity identity(const QString &path);

signals:
    void changed();

private:
    struct Known
    {
        bool isFile = false;
        FileIdentity identity;
    };
    const Known &known(const QString &path);
    void look(const QString &path);
    void folderChanged(const QString &folder);

    QFileSystemWatcher m_watcher;
    QHash<QString, Known> m_known;
};
