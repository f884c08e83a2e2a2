#include "core/PictureFiles.h"

#include "core/LeftBehind.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

// What the looker has found, for a first question that waits for it.
struct PictureFiles::Shared
{
    QMutex mutex;
    QWaitCondition found;
    QHash<QString, Known> known;
    std::atomic<bool> looksAgain = false;
};

// Lives on the looking thread: every call on the disk is made here.
class PictureFiles::Looker : public QObject
{
    Q_OBJECT
public:
    Looker(std::shared_ptr<Shared> shared, Look look)
        : m_shared(std::move(shared))
        , m_look(std::move(look))
    {}

    // Starts the watch and the looks once the thread runs.
    void begin()
    {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &Looker::somethingChanged);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &Looker::somethingChanged);
        m_timer = new QTimer(this);
        m_timer->setInterval(LookAgainMs);
        connect(m_timer, &QTimer::timeout, this, &Looker::lookAgain);
    }

    void watch(const QString &path)
    {
        if (m_paths.contains(path))
            return;
        m_paths.insert(path);
        // The first look answers a question that is waiting; the watches, slower to set, come
        // after it, and a second look sees what changed in between.
        look(path);
        rewatch();
        look(path);
        keepLookingIfNeeded();
    }

    // Ends the watch and the looks on their own thread, where their timers live.
    void end()
    {
        delete m_timer;
        delete m_watcher;
        m_timer = nullptr;
        m_watcher = nullptr;
    }

signals:
    void looked(const QString &, const PictureFiles::Known &); // a path, and what it is now

private:
    void somethingChanged()
    {
        // A folder on the way may have been made, removed or re-pointed: the watches follow the
        // paths as they are now, and are set before the looks so that no change falls between.
        rewatch();
        lookAgain();
    }

    void lookAgain()
    {
        for (const QString &path : std::as_const(m_paths))
            look(path);
        keepLookingIfNeeded();
    }

    void look(const QString &path)
    {
        const Known known = m_look(path);
        m_needsLooks[path] = !known.isFile || !known.watchFollows;
        m_shared->looksAgain = lookingNeeded(); // told before a waiting question goes on
        {
            const QMutexLocker lock(&m_shared->mutex);
            m_shared->known[path] = known;
            m_shared->found.wakeAll();
        }
        if (const auto told = m_told.constFind(path); told != m_told.cend() && *told == known)
            return;
        m_told[path] = known;
        emit looked(path, known);
    }

    bool lookingNeeded() const
    {
        return std::any_of(m_needsLooks.cbegin(), m_needsLooks.cend(), [](bool needed) { return needed; });
    }

    void keepLookingIfNeeded()
    {
        const bool needed = lookingNeeded();
        if (needed && !m_timer->isActive())
            m_timer->start();
        else if (!needed)
            m_timer->stop();
    }

    // Watches each file and every folder of its path that exists. Set anew each time, as a watch
    // set on a path stays with what the path meant then (the old folder behind a re-pointed link).
    void rewatch()
    {
        const QStringList old = m_watcher->files() + m_watcher->directories();
        if (!old.isEmpty())
            m_watcher->removePaths(old);
        QStringList wanted;
        for (const QString &path : std::as_const(m_paths)) {
            if (QFileInfo(path).isFile())
                wanted.append(path);
            for (QString folder = QFileInfo(path).absolutePath();; folder = QFileInfo(folder).absolutePath()) {
                if (QFileInfo(folder).isDir() && !wanted.contains(folder))
                    wanted.append(folder);
                if (folder == QFileInfo(folder).absolutePath())
                    break;
            }
        }
        m_watcher->addPaths(wanted);
    }

    std::shared_ptr<Shared> m_shared;
    Look m_look;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_timer = nullptr;
    QSet<QString> m_paths;
    QHash<QString, Known> m_told;      // what the clock was last told of each file
    QHash<QString, bool> m_needsLooks; // whether a watch alone can't be trusted with it
};

PictureFiles::Known PictureFiles::lookAtDisk(const QString &path)
{
    const QFileInfo info(path);
    return {info.isFile(), FileIdentity::of(path), watchFollows(path)};
}

bool PictureFiles::watchFollows(const QString &path)
{
#ifdef Q_OS_LINUX
    // The local disk file systems, where inotify sees every change made on the machine.
    static constexpr unsigned long local[] = {
        0xEF53,     // ext2, ext3, ext4
        0x9123683E, // btrfs
        0x58465342, // xfs
        0x01021994, // tmpfs
        0xF2F52010, // f2fs
        0x794C7630, // overlayfs
        0x2FC12FC1, // zfs
        0x3153464A, // jfs
        0x52654973, // reiserfs
        0x4D44,     // vfat
        0x2011BAB0, // exfat
        0x5346544E, // ntfs
        0x7366746E, // ntfs3
        0x482B,     // hfsplus
        0x9660,     // iso9660
        0x15013346, // udf
        0x73717368, // squashfs
        0xCA451A4E, // bcachefs
    };
    QString existing = path;
    struct statfs info = {};
    while (::statfs(QFile::encodeName(existing).constData(), &info) != 0) {
        const QString up = QFileInfo(existing).absolutePath();
        if (up == existing)
            return false;
        existing = up;
    }
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(std::begin(local), std::end(local), type) != std::end(local);
#else
    Q_UNUSED(path);
    return false;
#endif
}

PictureFiles::PictureFiles(QObject *parent, Look look)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
    , m_thread(new QThread)
    , m_looker(new Looker(m_shared, look ? std::move(look) : Look(&PictureFiles::lookAtDisk)))
{
    m_looker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_looker, &Looker::begin);
    connect(m_looker, &Looker::looked, this, &PictureFiles::looked);
    m_thread->start();
}

PictureFiles::~PictureFiles()
{
    disconnect(m_looker, nullptr, this, nullptr);
    QMetaObject::invokeMethod(m_looker, &Looker::end);
    m_thread->quit();
    // A look stuck on a file system that no longer answers would hold the program up for good:
    // the thread is then left to the end of the process.
    if (m_thread->wait(QDeadlineTimer(100))) {
        delete m_looker;
        delete m_thread;
    } else {
        leaveBehind(m_thread);
        leaveBehind(m_looker);
    }
}

bool PictureFiles::looksAgainEverySecond() const
{
    return m_shared->looksAgain;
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
    if (const auto it = m_known.constFind(path); it != m_known.cend())
        return *it;
    QMetaObject::invokeMethod(m_looker, [looker = m_looker, path] { looker->watch(path); });
    Known first{true, {path}}; // unknown: taken as there until a look says otherwise
    {
        QMutexLocker lock(&m_shared->mutex);
        const QDeadlineTimer deadline(FirstLookMs);
        while (!m_shared->known.contains(path) && m_shared->found.wait(&m_shared->mutex, deadline)) {}
        if (const auto it = m_shared->known.constFind(path); it != m_shared->known.cend())
            first = *it;
    }
    return m_known[path] = first;
}

void PictureFiles::looked(const QString &path, const PictureFiles::Known &known)
{
    // Only the paths asked about are kept; a path answered after its first question had stopped
    // waiting is news.
    const auto it = m_known.find(path);
    if (it == m_known.end() || *it == known)
        return;
    *it = known;
    emit changed();
}

#include "PictureFiles.moc"
