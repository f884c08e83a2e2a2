#include "core/PictureFiles.h"

#include "core/LeftBehind.h"
#include "core/PathWatches.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include <QCollator>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace {

QStringView bare(QStringView suffix)
{
    return suffix.startsWith(u'.') ? suffix.mid(1) : suffix;
}

// The suffixes as they are compared: without their dot, in lower case, once each.
QStringList plainSuffixes(const QStringList &suffixes)
{
    QStringList plain;
    for (const QString &suffix : suffixes) {
        const QString word = bare(suffix).toString().toLower();
        if (!word.isEmpty() && !plain.contains(word))
            plain.append(word);
    }
    return plain;
}

} // namespace

// What the looker has found, for a first question that waits for it.
struct PictureFiles::Shared
{
    QMutex mutex;
    QWaitCondition answered;
    QHash<QString, Known> known;
    QHash<QString, AskedFolder> folders;
    std::atomic<bool> looksAgain = false;

    // Waits a moment for the looker's first answer, which `answer` finds, under the lock, once it
    // is there.
    template <typename Answer>
    auto firstAnswer(Answer answer) -> decltype(answer())
    {
        QMutexLocker lock(&mutex);
        const QDeadlineTimer deadline(FirstLookMs);
        auto found = answer();
        while (!found && answered.wait(&mutex, deadline))
            found = answer();
        return found;
    }

    // Keeps what the looker found, under the lock, and wakes a question waiting for it.
    template <typename Keep>
    void tell(Keep keep)
    {
        const QMutexLocker lock(&mutex);
        keep();
        answered.wakeAll();
    }
};

// Lives on the looking thread: every call on the disk is made here.
class PictureFiles::Looker : public QObject
{
    Q_OBJECT
public:
    Looker(std::shared_ptr<Shared> shared, Look look, LookInFolder folderLook)
        : m_shared(std::move(shared))
        , m_look(std::move(look))
        , m_folderLook(std::move(folderLook))
    {}

    // Starts the watches and the looks once the thread runs.
    void begin()
    {
        m_watches = new PathWatches(this);
        connect(m_watches, &PathWatches::touched, this, [this](int watch) {
            look(watch);
            keepLookingIfNeeded();
        });
        m_timer = new QTimer(this);
        m_timer->setInterval(LookAgainMs);
        connect(m_timer, &QTimer::timeout, this, &Looker::lookAgain);
    }

    void watch(const QString &path)
    {
        if (m_files.contains(path))
            return;
        const int watch = m_watches->add(path, PathWatches::Target::File);
        m_files.insert(path, watch);
        m_subjects[watch].path = path;
        start(watch);
    }

    void unwatch(const QString &path)
    {
        const auto watch = m_files.constFind(path);
        if (watch == m_files.cend())
            return;
        m_watches->remove(*watch);
        m_subjects.remove(*watch);
        m_files.erase(watch);
        m_shared->looksAgain = lookingNeeded();
        keepLookingIfNeeded();
    }

    void watchFolder(const QString &folder, const QStringList &suffixes)
    {
        if (const auto known = m_folders.constFind(folder); known != m_folders.cend()) {
            if (m_subjects.value(*known).suffixes == suffixes)
                return;
            m_watches->remove(*known);
            m_subjects.remove(*known);
        }
        const int watch = m_watches->add(folder, PathWatches::Target::Folder,
                                         [suffixes](const QString &name) { return isPictureName(name, suffixes); });
        m_folders.insert(folder, watch);
        Subject &subject = m_subjects[watch];
        subject.path = folder;
        subject.folder = true;
        subject.suffixes = suffixes;
        start(watch);
    }

    // Ends the watches and the looks on their own thread, where their notifier and timer live.
    void end()
    {
        delete m_timer;
        delete m_watches;
        m_timer = nullptr;
        m_watches = nullptr;
    }

signals:
    void looked(const QString &, const PictureFiles::Known &); // a path, and what it is now
    void lookedInFolder(const QString &, const QStringList &, const PictureFiles::KnownFolder &);

private:
    struct Subject
    {
        QString path;
        bool folder = false;
        QStringList suffixes;
        bool armed = false;
        bool needsLooks = false; // whether a watch alone can't be trusted with it
        std::optional<Known> toldFile;
        std::optional<KnownFolder> toldFolder; // what the clock was last told
    };

    // The first look answers a question that is waiting; the watches, slower to set, come after
    // it, and a second look sees what changed in between.
    void start(int watch)
    {
        look(watch);
        m_watches->arm(watch);
        m_subjects[watch].armed = true;
        look(watch);
        keepLookingIfNeeded();
    }

    // Only what a watch can't be trusted with; its watches are set again first, as a path that
    // was missing may have come (a disk mounted makes no event).
    void lookAgain()
    {
        const QList<int> watches = m_subjects.keys();
        for (const int watch : watches) {
            if (m_subjects.value(watch).needsLooks) {
                m_watches->arm(watch);
                look(watch);
            }
        }
        keepLookingIfNeeded();
    }

    void look(int watch)
    {
        const auto subject = m_subjects.find(watch);
        if (subject == m_subjects.end())
            return;
        // Until the watch is first set, it is taken as it will most likely be.
        const bool followed = !subject->armed || m_watches->isSet(watch);
        const QString &path = subject->path;
        if (subject->folder) {
            const KnownFolder known = m_folderLook(path, subject->suffixes);
            subject->needsLooks = !known.isFolder || known.pictures.isEmpty() || !known.watchFollows || !followed;
            m_shared->looksAgain = lookingNeeded(); // told before a waiting question goes on
            m_shared->tell([&] { m_shared->folders[path] = {subject->suffixes, known}; });
            if (subject->toldFolder == known)
                return;
            subject->toldFolder = known;
            emit lookedInFolder(path, subject->suffixes, known);
        } else {
            const Known known = m_look(path);
            subject->needsLooks = !(known.isFile || known.isFolder) || !known.watchFollows || !followed;
            m_shared->looksAgain = lookingNeeded();
            m_shared->tell([&] { m_shared->known[path] = known; });
            if (subject->toldFile == known)
                return;
            subject->toldFile = known;
            emit looked(path, known);
        }
    }

    bool lookingNeeded() const
    {
        return std::any_of(m_subjects.cbegin(), m_subjects.cend(),
                           [](const Subject &subject) { return subject.needsLooks; });
    }

    void keepLookingIfNeeded()
    {
        const bool needed = lookingNeeded();
        if (needed && !m_timer->isActive())
            m_timer->start();
        else if (!needed)
            m_timer->stop();
    }

    std::shared_ptr<Shared> m_shared;
    Look m_look;
    LookInFolder m_folderLook;
    PathWatches *m_watches = nullptr;
    QTimer *m_timer = nullptr;
    QHash<int, Subject> m_subjects; // by the number of its watch
    QHash<QString, int> m_files;
    QHash<QString, int> m_folders;
};

PictureFiles::Known PictureFiles::lookAtDisk(const QString &path)
{
    const QFileInfo info(path);
    return {info.isFile(), FileIdentity::of(path), watchFollows(path), info.isDir()};
}

PictureFiles::KnownFolder PictureFiles::lookInFolder(const QString &folder, const QStringList &suffixes)
{
    KnownFolder known;
    known.isFolder = QFileInfo(folder).isDir();
    known.watchFollows = watchFollows(folder);
    if (!known.isFolder)
        return known;
    QStringList names;
    // Hidden files are left out, as QDir::Hidden isn't asked for; links to files are in.
    for (QDirIterator entries(folder, QDir::Files); entries.hasNext();) {
        entries.next();
        if (isPictureName(entries.fileName(), suffixes))
            names.append(entries.fileName());
    }
    // The user's language; English where none is set, as the C locale's order is by code alone.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&collator](const QString &one, const QString &other) {
        const int order = collator.compare(one, other);
        return order != 0 ? order < 0 : one < other;
    });
    const QDir dir(folder);
    for (const QString &name : std::as_const(names))
        known.pictures.append(dir.filePath(name));
    return known;
}

bool PictureFiles::isPictureName(const QString &name, const QStringList &suffixes)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (name.startsWith(u'.') || dot < 0)
        return false;
    const QStringView suffix = QStringView(name).mid(dot + 1);
    return std::any_of(suffixes.cbegin(), suffixes.cend(), [suffix](const QString &wanted) {
        return suffix.compare(bare(wanted), Qt::CaseInsensitive) == 0;
    });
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

PictureFiles::PictureFiles(QObject *parent, Look look, LookInFolder folderLook)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
    , m_thread(new QThread)
    , m_looker(new Looker(m_shared, look ? std::move(look) : Look(&PictureFiles::lookAtDisk),
                          folderLook ? std::move(folderLook) : LookInFolder(&PictureFiles::lookInFolder)))
{
    m_thread->setObjectName(QStringLiteral("picture looker")); // its name in /proc, for a profile
    m_looker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_looker, &Looker::begin);
    connect(m_looker, &Looker::looked, this, &PictureFiles::looked);
    connect(m_looker, &Looker::lookedInFolder, this, &PictureFiles::lookedInFolder);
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

bool PictureFiles::isFolder(const QString &path)
{
    return known(path).isFolder;
}

void PictureFiles::forget(const QString &path)
{
    if (!m_known.remove(path))
        return;
    m_shared->tell([&] { m_shared->known.remove(path); });
    QMetaObject::invokeMethod(m_looker, [looker = m_looker, path] { looker->unwatch(path); });
}

std::optional<QStringList> PictureFiles::picturesIn(const QString &folder, const QStringList &suffixes)
{
    const QStringList plain = plainSuffixes(suffixes);
    auto asked = m_folders.constFind(folder);
    if (asked == m_folders.cend() || asked->suffixes != plain) {
        QMetaObject::invokeMethod(m_looker, [looker = m_looker, folder, plain] { looker->watchFolder(folder, plain); });
        const std::optional<KnownFolder> first = m_shared->firstAnswer([&]() -> std::optional<KnownFolder> {
            const auto found = m_shared->folders.constFind(folder);
            return found != m_shared->folders.cend() && found->suffixes == plain ? found->known : std::nullopt;
        });
        asked = m_folders.insert(folder, {plain, first});
    }
    if (!asked->known)
        return std::nullopt;
    return asked->known->pictures;
}

const PictureFiles::Known &PictureFiles::known(const QString &path)
{
    if (const auto it = m_known.constFind(path); it != m_known.cend())
        return *it;
    QMetaObject::invokeMethod(m_looker, [looker = m_looker, path] { looker->watch(path); });
    const std::optional<Known> first = m_shared->firstAnswer([&]() -> std::optional<Known> {
        const auto found = m_shared->known.constFind(path);
        return found != m_shared->known.cend() ? std::optional(*found) : std::nullopt;
    });
    // Unknown: taken as there until a look says otherwise.
    return m_known[path] = first.value_or(Known{true, {path}});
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

void PictureFiles::lookedInFolder(const QString &folder, const QStringList &suffixes,
                                  const PictureFiles::KnownFolder &known)
{
    const auto it = m_folders.find(folder);
    if (it == m_folders.end() || it->suffixes != suffixes || it->known == known)
        return;
    it->known = known;
    emit changed();
}

#include "PictureFiles.moc"
