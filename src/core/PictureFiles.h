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
// Each file is known from a watch (inotify on Linux) on it and on its folder, or on the nearest
// folder above that exists, so that a folder made later is seen as it comes; and from a look at
// every file once a second, which is the truth where no watch reaches (a re-pointed link to a
// folder, a network file system). changed() tells of any change.
class PictureFiles : public QObject
{
    Q_OBJECT
public:
    struct Known
    {
        bool isFile = false;
        FileIdentity identity;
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

    // How long the first question about a path waits for its look.
    static constexpr int FirstLookMs = 250;
    // How often every file is looked at again.
    static constexpr int LookAgainMs = 1000;

    static Known lookAtDisk(const QString &path);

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
