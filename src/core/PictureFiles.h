#pragma once

#include "core/FileIdentity.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QThread;

// What the clock knows of its picture files and folders without asking the disk on its own
// thread: whether each file is a regular file and which version it is, and which pictures each
// folder holds. The looking is done on a thread of its own, so that a file system that stops
// answering (a dead network mount) leaves the clock ticking.
//
// Each is known from a watch (inotify on Linux, see PathWatches) set so that only what can change
// it wakes the looker: a folder made later, a folder made again, a re-pointed link, a file
// replaced or rewritten, a picture copied into or out of a folder are seen as they come, and the
// traffic of the folders around it is not. Where a watch can't be the truth, it is also looked at
// once a second: while it is missing or a folder has no pictures (a disk mounted later makes no
// event), and on a file system that a watch doesn't follow (a network or FUSE file system, /proc,
// and every file system but Linux's local ones). A file that is there on a local disk wakes
// nothing until it changes, so that a clock with its second hand hidden sleeps. changed() tells of
// any change.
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
        // A folder is there as a folder, not missing: its pictures are picturesIn()'s.
        bool isFolder = false;
        bool operator==(const Known &) const = default;
    };
    // How a file is looked at; the default asks the disk. Tests put a file system that hangs here.
    using Look = std::function<Known(const QString &path)>;

    struct KnownFolder
    {
        bool isFolder = false;
        QStringList pictures; // their paths, in the folder's order
        bool watchFollows = true;
        bool operator==(const KnownFolder &) const = default;
    };
    // How a folder is looked into; the default, lookInFolder(), asks the disk.
    using LookInFolder = std::function<KnownFolder(const QString &folder, const QStringList &suffixes)>;

    explicit PictureFiles(QObject *parent = nullptr, Look look = {}, LookInFolder folderLook = {});
    // A look stuck in the kernel is left behind, not waited for.
    ~PictureFiles() override;

    // Whether `path` is a regular file; it is watched from now on. The first question about a path
    // waits a moment for its first look: a path still unknown then counts as a file, so that a
    // slow disk never makes the clock ask about a picture that is there.
    bool isFile(const QString &path);
    // Its version (size, modification time, inode); size -1 when it isn't there or isn't known.
    FileIdentity identity(const QString &path);
    // Whether `path` is a folder, known as isFile() knows a file, and watched as one: a folder that
    // is there is not looked at again until a watch says it went.
    bool isFolder(const QString &path);
    // Stops watching `path` as a file: a picture of a folder the clock has moved on from, which
    // would otherwise be watched for good, and looked at every second once it is deleted. A later
    // question about it watches it again.
    void forget(const QString &path);

    // The pictures in `folder` (not in its sub-folders), as paths in the folder's order: its
    // regular files and links to them whose name ends in one of `suffixes` (as "jpg" or ".JPG", in
    // any case), leaving out hidden ones (a name starting with a dot, as the "._IMG.jpg" that
    // some systems leave on a stick). Empty when the folder is empty, missing or no folder. The
    // folder is watched from now on, for the pictures that `suffixes` names; asked again with
    // other suffixes, it is looked at anew. The first question waits a moment for the first look,
    // as with isFile(); nullopt when it isn't known by then (a slow or hung disk), which the caller
    // takes as a folder that is there, not yet known: changed() comes when it is.
    //
    // The folder's order is by name as people read it: the user's language's order (English's
    // where none is set), ignoring case, with numbers by their value, so that "IMG_9" comes before
    // "IMG_10" as in a file manager; names equal in that order go by their characters' codes, so
    // that the order is always the same.
    std::optional<QStringList> picturesIn(const QString &folder, const QStringList &suffixes);

    // Whether some file is looked at once a second now, as a watch alone can't be trusted with it.
    bool looksAgainEverySecond() const;

    // How long the first question about a path waits for its look.
    static constexpr int FirstLookMs = 250;
    // How often a file that a watch can't follow, or that is missing, is looked at again.
    static constexpr int LookAgainMs = 1000;

    static Known lookAtDisk(const QString &path);
    static KnownFolder lookInFolder(const QString &folder, const QStringList &suffixes);
    // Whether a file of that name is a picture by picturesIn()'s rule.
    static bool isPictureName(const QString &name, const QStringList &suffixes);
    // Whether the file system holding `path` (or its nearest folder that exists) tells a watch of
    // every change: false for network, FUSE and virtual file systems.
    static bool watchFollows(const QString &path);

signals:
    void changed();

private:
    class Looker;
    struct Shared;
    struct AskedFolder
    {
        QStringList suffixes;
        std::optional<KnownFolder> known;
    };

    const Known &known(const QString &path);
    void looked(const QString &path, const PictureFiles::Known &known);
    void lookedInFolder(const QString &folder, const QStringList &suffixes, const PictureFiles::KnownFolder &known);

    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
    Looker *m_looker = nullptr;
    QHash<QString, Known> m_known;
    QHash<QString, AskedFolder> m_folders;
};
