#pragma once

#include "core/FileIdentity.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

class QThread;

// What the clock knows of its picture files without asking the disk on its own thread: whether
// each is a regular file, and which version it is. The looking is done on a thread of its own, so
// that a file system that stops answering (a dead network mount) leaves the clock ticking.
//
// Each file is known from a watch (inotify on Linux) on it and on every folder of its path that
// exists, so that a folder made later, a folder made again and a re-pointed link are seen as they
// come. Where a watch can't be the truth, the file is also looked at once a second: while it is
// missing (a disk mounted later makes no event), and on a file system that a watch doesn't follow
// (a network or FUSE file system, /proc). A file that is there on a local disk wakes nothing until
// it changes, so that a clock with its second hand hidden sleeps. changed() tells of any change.
class PictureFiles : public QObject
{
    Q_OBJECT
public:
    struct Known
    {
        bool isFile = false;
        FileIdentity identity;
        // Whether a watch sees every change of it: a local file system, not a network one.
        bool watchFollows = true;
        bool operator==(const Known &) const = default;
    };
    // How a file is looked at; the default asks the disk. Tests put a file system that hangs here.
    using Look = std::function<Known(const QString &path)>;

    explicit PictureFiles(QObject *parent = nullptr, Look look = {});
    // A look stuck in the kernel is left behind, not waited for.
    ~PictureFiles() override;

    // Whether `path` is a regular file; it is watched from now on. The first question about a path
    // waits a moment for its first look: a path still unknown then counts as a file, so that a
    // slow disk never makes the clock ask about a picture that is there.
    bool isFile(const QString &path);
    // Its version (size, modification time, inode); size -1 when it isn't there or isn't known.
    FileIdentity identity(const QString &path);

    // Whether some file is looked at once a second now, as a watch alone can't be trusted with it.
    bool looksAgainEverySecond() const;

    // How long the first question about a path waits for its look.
    static constexpr int FirstLookMs = 250;
    // How often a file that a watch can't follow, or that is missing, is looked at again.
    static constexpr int LookAgainMs = 1000;

    static Known lookAtDisk(const QString &path);
    // Whether the file system holding `path` (or its nearest folder that exists) tells a watch of
    // every change: false for network, FUSE and virtual file systems.
    static bool watchFollows(const QString &path);

signals:
    void changed();

private:
    class Looker;
    struct Shared;

    const Known &known(const QString &path);
    void looked(const QString &path, const PictureFiles::Known &known);

    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
    Looker *m_looker = nullptr;
    QHash<QString, Known> m_known;
};
