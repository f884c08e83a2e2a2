#include "core/PictureFiles.h"

#include "core/LeftBehind.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

// What the looker has found, for a first question that waits for it.
struct PictureFiles::Shared
{
    QMutex mutex;
    QWaitCondition found;
    QHash<QString, Known> known;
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
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { lookAgain(); });
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { lookAgain(); });
        m_timer = new QTimer(this);
        m_timer->setInterval(LookAgainMs);
        connect(m_timer, &QTimer::timeout, this, &Looker::lookAgain);
    }

    void watch(const QString &path)
    {
        if (m_paths.contains(path))
            return;
        m_paths.insert(path);
        look(path);
        m_timer->start();
    }

signals:
    void looked(const QString &, const PictureFiles::Known &); // a path, and what it is now

private:
    void lookAgain()
    {
        for (const QString &path : std::as_const(m_paths))
            look(path);
    }

    void look(const QString &path)
    {
        // The watch comes first, so that a change after the look below is never missed.
        watchAround(path);
        const Known known = m_look(path);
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

    // Watches the file and its folder; where the folder isn't there (a disk not plugged in yet),
    // the nearest folder above it that is, so that the folder's coming is seen.
    void watchAround(const QString &path)
    {
        if (QFileInfo(path).isFile() && !m_watcher->files().contains(path))
            m_watcher->addPath(path);
        QString folder = QFileInfo(path).absolutePath();
        while (!QFileInfo(folder).isDir() && folder != QFileInfo(folder).absolutePath())
            folder = QFileInfo(folder).absolutePath();
        if (!m_watcher->directories().contains(folder))
            m_watcher->addPath(folder);
    }

    std::shared_ptr<Shared> m_shared;
    Look m_look;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_timer = nullptr;
    QSet<QString> m_paths;
    QHash<QString, Known> m_told; // what the clock was last told of each file
};

PictureFiles::Known PictureFiles::lookAtDisk(const QString &path)
{
    const QFileInfo info(path);
    return {info.isFile(), FileIdentity::of(path)};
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
