#include "core/PathWatches.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#endif

#ifdef Q_OS_LINUX
namespace {

constexpr quint32 Self = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr quint32 NameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr quint32 Entries = Self | NameEvents;
// IN_CLOSE_WRITE as well, for a file written through a mapping, which makes no IN_MODIFY.
constexpr quint32 Content = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE;
constexpr quint32 Gone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
constexpr int MaxLinks = 40; // as the kernel allows before ELOOP
constexpr int MaxWalks = 8;

// The names of a path, the first last, so that the next one is taken from the end.
QList<QByteArray> namesOf(const QByteArray &path)
{
    QList<QByteArray> names;
    for (const QByteArray &part : path.split('/')) {
        if (!part.isEmpty() && part != ".")
            names.prepend(part);
    }
    return names;
}

QByteArray join(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray upFrom(const QByteArray &folder)
{
    const qsizetype slash = folder.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : folder.left(slash);
}

QByteArray linkTarget(const QByteArray &link)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return {};
    target.truncate(length);
    return target;
}

} // namespace
#endif

PathWatches::PathWatches(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_LINUX
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &PathWatches::readEvents);
    }
#endif
}

PathWatches::~PathWatches()
{
    delete m_notifier;
#ifdef Q_OS_LINUX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

int PathWatches::add(const QString &path, Target target, Names names)
{
    const int watch = m_next++;
    m_subjects.insert(watch, {path, target, std::move(names), {}, false});
    return watch;
}

void PathWatches::remove(int watch)
{
    const QHash<int, Use> uses = m_subjects.take(watch).uses;
    for (auto use = uses.cbegin(); use != uses.cend(); ++use)
        settle(use.key());
}

bool PathWatches::isSet(int watch) const
{
    return m_subjects.value(watch).set;
}

bool PathWatches::arm(int watch)
{
    const auto subject = m_subjects.find(watch);
    if (subject == m_subjects.end())
        return false;
    subject->set = false;
#ifdef Q_OS_LINUX
    if (m_fd < 0)
        return false;
    // A watch set after the walk that asked for it misses what changed in between (a name that
    // came before its folder was watched for it): after a new watch, the path is walked again,
    // until a walk asks for nothing new. A path that keeps changing is left to the looks.
    QHash<Inode, Wanted> wanted = this->wanted(*subject);
    for (int walks = 1; set(*subject, wanted); ++walks) {
        QHash<Inode, Wanted> again = this->wanted(*subject);
        if (again == wanted)
            break;
        if (walks == MaxWalks) {
            subject->set = false;
            break;
        }
        wanted = std::move(again);
    }
#endif
    return subject->set;
}

#ifdef Q_OS_LINUX
// Sets the watches `wanted`, keeping those that are there; whether any was added or widened.
bool PathWatches::set(Subject &subject, const QHash<Inode, Wanted> &wanted)
{
    QHash<int, Use> uses;
    bool added = false;
    subject.set = !wanted.isEmpty();
    for (auto want = wanted.cbegin(); want != wanted.cend(); ++want) {
        // A folder or file watched already, for this path or another, keeps its watch.
        int descriptor = m_descriptorOf.value(want.key(), -1);
        if (descriptor < 0) {
            descriptor = ::inotify_add_watch(m_fd, want->path.constData(), want->use.mask);
            if (descriptor < 0) {
                subject.set = false;
                continue;
            }
            added = true;
            // Known already under another inode when the path changed after the walk.
            if (const auto known = m_watched.constFind(descriptor); known != m_watched.cend())
                m_descriptorOf.remove(known->inode);
            m_watched.insert(descriptor, {want->path, want.key(), want->use.mask});
            m_descriptorOf.insert(want.key(), descriptor);
        }
        m_watched[descriptor].path = want->path;
        Use &use = uses[descriptor];
        use.mask |= want->use.mask;
        use.names += want->use.names;
        use.listed = use.listed || want->use.listed;
        use.content = use.content || want->use.content;
    }
    const QHash<int, Use> old = std::exchange(subject.uses, uses);
    for (auto use = uses.cbegin(); use != uses.cend(); ++use)
        added = settle(use.key()) || added;
    for (auto use = old.cbegin(); use != old.cend(); ++use) {
        if (!uses.contains(use.key()))
            settle(use.key());
    }
    return added;
}

// Walks the path as the kernel does, a name at a time, following links, and says what each folder
// on the way, and the file, is to be watched for.
QHash<PathWatches::Inode, PathWatches::Wanted> PathWatches::wanted(const Subject &subject) const
{
    QHash<Inode, Wanted> wanted;
    const auto need = [&wanted](const QByteArray &path, const struct stat &info, quint32 mask) -> Use & {
        Wanted &want = wanted[{info.st_dev, info.st_ino}];
        want.path = path;
        want.use.mask |= mask;
        return want.use;
    };
    QList<QByteArray> rest = namesOf(QFile::encodeName(QFileInfo(subject.path).absoluteFilePath()));
    QByteArray folder("/");
    struct stat folderInfo = {};
    if (::stat(folder.constData(), &folderInfo) != 0)
        return {};
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray name = rest.takeLast();
        if (name == "..") {
            folder = upFrom(folder);
            if (::stat(folder.constData(), &folderInfo) != 0)
                return {};
            continue;
        }
        const QByteArray child = join(folder, name);
        const bool last = rest.isEmpty();
        struct stat info = {};
        const bool there = ::lstat(child.constData(), &info) == 0;
        if (there && S_ISLNK(info.st_mode) && ++links <= MaxLinks) {
            need(folder, folderInfo, Entries).names.append(name);
            const QByteArray target = linkTarget(child);
            if (target.isEmpty())
                return wanted;
            rest += namesOf(target);
            if (target.startsWith('/')) {
                folder = "/";
                if (::stat(folder.constData(), &folderInfo) != 0)
                    return {};
            }
            continue;
        }
        if (there && S_ISDIR(info.st_mode) && (!last || subject.target == Target::Folder)) {
            need(folder, folderInfo, Self);
            folder = child;
            folderInfo = info;
            continue;
        }
        // The end of the way: the file, a name that is missing, or one that is no folder where a
        // folder should be.
        need(folder, folderInfo, Entries).names.append(name);
        if (there && last && S_ISREG(info.st_mode))
            need(child, info, Content).content = true;
        return wanted;
    }
    // The way ends in a folder: the one watched, or one that stands where the file should be.
    const bool listed = subject.target == Target::Folder;
    need(folder, folderInfo, listed ? Entries : Self).listed = listed;
    return wanted;
}

// Gives a watch descriptor the mask of all its uses, or drops it when it has none; whether it
// now watches for more than before.
bool PathWatches::settle(int descriptor)
{
    const auto watched = m_watched.find(descriptor);
    if (watched == m_watched.end())
        return false;
    quint32 mask = 0;
    for (const Subject &subject : std::as_const(m_subjects))
        mask |= subject.uses.value(descriptor).mask;
    if (mask == watched->mask)
        return false;
    if (mask == 0) {
        ::inotify_rm_watch(m_fd, descriptor);
        m_descriptorOf.remove(watched->inode);
        m_watched.erase(watched);
        return false;
    }
    // A mask is changed through the path, which must still name the same folder or file; if it
    // doesn't, a narrower watch stays wider than needed, and the extra events are let go, and a
    // wider one is left to the events of that change.
    struct stat info = {};
    if (::lstat(watched->path.constData(), &info) != 0 || Inode{info.st_dev, info.st_ino} != watched->inode)
        return false;
    const int again = ::inotify_add_watch(m_fd, watched->path.constData(), mask);
    if (again >= 0 && again != descriptor && !m_watched.contains(again))
        ::inotify_rm_watch(m_fd, again);
    if (again != descriptor)
        return false;
    const bool wider = (mask & ~watched->mask) != 0;
    watched->mask = mask;
    return wider;
}

void PathWatches::readEvents()
{
    QSet<int> moved;   // the way changed: watches to set again
    QSet<int> changed; // the file or the folder's names changed
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            struct inotify_event event = {};
            std::memcpy(&event, buffer + at, sizeof event);
            const char *const nameAt = buffer + at + sizeof event;
            const QByteArray name(nameAt, qstrnlen(nameAt, event.len));
            at += ssize_t(sizeof event + event.len);

            if (event.mask & IN_Q_OVERFLOW) {
                for (auto subject = m_subjects.cbegin(); subject != m_subjects.cend(); ++subject)
                    moved.insert(subject.key());
                continue;
            }
            if (event.mask & IN_IGNORED) { // the kernel has dropped the watch
                if (const auto watched = m_watched.constFind(event.wd); watched != m_watched.cend()) {
                    m_descriptorOf.remove(watched->inode);
                    m_watched.erase(watched);
                }
            }
            for (auto subject = m_subjects.begin(); subject != m_subjects.end(); ++subject) {
                const auto use = subject->uses.constFind(event.wd);
                if (use == subject->uses.cend())
                    continue;
                if (event.mask & Gone) {
                    moved.insert(subject.key());
                } else if (event.mask & NameEvents) {
                    if (use->names.contains(name))
                        moved.insert(subject.key());
                    else if (use->listed && !(event.mask & IN_ISDIR)
                             && (!subject->names || subject->names(QFile::decodeName(name))))
                        changed.insert(subject.key());
                } else if (use->content && (event.mask & Content)) {
                    changed.insert(subject.key());
                }
                if (event.mask & IN_IGNORED)
                    subject->uses.remove(event.wd);
            }
        }
    }
    for (const int watch : std::as_const(moved))
        arm(watch);
    for (const int watch : moved + changed) {
        if (m_subjects.contains(watch)) // a listener may have removed it
            emit touched(watch);
    }
}
#else
QHash<PathWatches::Inode, PathWatches::Wanted> PathWatches::wanted(const Subject &) const
{
    return {};
}

bool PathWatches::set(Subject &, const QHash<Inode, Wanted> &)
{
    return false;
}

bool PathWatches::settle(int)
{
    return false;
}

void PathWatches::readEvents() {}
#endif
