#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

class QSocketNotifier;

// Watches for what can change what a path names, and for nothing else, so that the traffic of the
// folders beside and above it wakes nobody. On Linux through inotify, one watch a folder or file:
// - a folder that the path goes through is watched only for its own removal or renaming (a folder
//   can't be replaced while the rest of the path is in it);
// - names coming and going are watched only where a name must be seen to appear: in the folder
//   that holds the file, in the nearest folder that is there of a path that is missing, and in a
//   folder that holds a link on the way (a link is re-pointed by a name going and coming); there
//   only the one name concerns the watch, and any other is let go without a look at the disk;
// - the file itself is watched for its content and times, a watched folder (Target::Folder) for
//   the names in it that `names` takes.
// A change on the way sets again only the watches that differ. Elsewhere nothing is watched, and
// arm() says so.
class PathWatches : public QObject
{
    Q_OBJECT
public:
    enum class Target {
        File,
        Folder,
    };
    // Which names in a watched folder concern it; every name when empty. Called on this thread.
    using Names = std::function<bool(const QString &name)>;

    explicit PathWatches(QObject *parent = nullptr);
    ~PathWatches() override;

    // A watch on `path`, not set yet; its number is what touched() names.
    int add(const QString &path, Target target, Names names = {});
    void remove(int watch);
    // Sets what `watch` needs for the path as it is now, changing only what differs; whether
    // everything could be set (not where inotify is missing or its limits are reached, or a folder
    // can't be read: then a watch can't be trusted with the path).
    bool arm(int watch);
    // Whether everything was set at the last arm().
    bool isSet(int watch) const;

signals:
    // What the path names may have changed. The watches are already set for the path as it is.
    void touched(int watch);

private:
    using Inode = std::pair<quint64, quint64>; // device, inode
    // What one watched folder or file is watched for, for one path.
    struct Use
    {
        quint32 mask = 0;
        QList<QByteArray> names; // the names in it that are on the way
        bool listed = false;     // every name in it that Names takes
        bool content = false;    // the file itself
        bool operator==(const Use &) const = default;
    };
    struct Subject
    {
        QString path;
        Target target = Target::File;
        Names names;
        QHash<int, Use> uses; // by inotify's watch descriptor
        bool set = false;
    };
    struct Watched
    {
        QByteArray path;
        Inode inode;
        quint32 mask = 0;
    };
    struct Wanted
    {
        QByteArray path;
        Use use;
        bool operator==(const Wanted &) const = default;
    };

    QHash<Inode, Wanted> wanted(const Subject &subject) const;
    bool set(Subject &subject, const QHash<Inode, Wanted> &wanted);
    bool settle(int descriptor);
    void readEvents();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    int m_next = 0;
    QHash<int, Subject> m_subjects;
    QHash<int, Watched> m_watched; // by watch descriptor
    QHash<Inode, int> m_descriptorOf;
};
