// The watch on the picture files and folders: a file that goes, comes back or is rewritten, and a
// picture copied into or out of a folder, are known at once, without the clock asking the disk at
// every tick, and the traffic of the folders around them wakes nothing.

#include "core/PictureFiles.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Carries out steps on the files under `root`, one a line, as a test's table gives them:
//   folder a/b       makes a/b and the folders above it
//   file a/b/p.bmp   writes the file, longer each time, so that each version differs
//   link via real    makes the link via, pointing to real
//   rename a b       renames a to b, replacing b
//   remove a         removes a file, a link or a whole folder
//   touch a/p.bmp    moves the file's modification time a day on, and nothing else
void run(const QString &root, const QStringList &steps)
{
    static int version = 0;
    const QDir dir(root);
    for (const QString &step : steps) {
        const QStringList words = step.split(u' ');
        const QString what = words.value(0);
        const QString path = dir.filePath(words.value(1));
        if (what == u"folder") {
            QVERIFY2(dir.mkpath(words.value(1)), qPrintable(step));
        } else if (what == u"file") {
            write(path, QByteArray("version ").append(QByteArray(++version, '+')));
        } else if (what == u"link") {
            QVERIFY2(QFile::link(dir.filePath(words.value(2)), path), qPrintable(step));
        } else if (what == u"rename") {
            QVERIFY2(std::rename(QFile::encodeName(path).constData(),
                                 QFile::encodeName(dir.filePath(words.value(2))).constData())
                         == 0,
                     qPrintable(step));
        } else if (what == u"remove") {
            const QFileInfo info(path);
            QVERIFY2(info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path),
                     qPrintable(step));
        } else if (what == u"touch") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addDays(1),
                                     QFileDevice::FileModificationTime));
        } else {
            QFAIL(qPrintable(QString("no such step: " + step)));
        }
    }
}

// Makes, rewrites, renames and removes files and folders in `folder`, as a busy desktop does,
// none of them a picture that a watch on the folder's pictures takes: a text file, a hidden
// picture, a folder with a picture's name.
void busy(const QString &folder)
{
    const QDir dir(folder);
    QVERIFY(dir.mkpath(QStringLiteral(".")));
    for (int round = 0; round < 5; ++round) {
        const QString note = dir.filePath(QStringLiteral("note-%1.txt").arg(round));
        const QString hidden = dir.filePath(QStringLiteral(".hidden-%1.bmp").arg(round));
        const QString subFolder = QStringLiteral("more-%1.bmp").arg(round);
        write(note, "words");
        write(note, "more words");
        QVERIFY(QFile::rename(note, note + ".old"));
        write(hidden, "hidden");
        QVERIFY(dir.mkdir(subFolder));
        QTest::qWait(20);
        QVERIFY(QFile::remove(note + ".old"));
        QVERIFY(QFile::remove(hidden));
        QVERIFY(dir.rmdir(subFolder));
        QTest::qWait(20);
    }
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// What a folder's pictures are known as, by name; "(not known)" while they aren't.
QStringList namesOf(const std::optional<QStringList> &pictures)
{
    if (!pictures)
        return {QStringLiteral("(not known)")};
    QStringList names;
    for (const QString &path : *pictures)
        names.append(QFileInfo(path).fileName());
    return names;
}

const QStringList Bitmaps{QStringLiteral("bmp")};

#ifdef Q_OS_LINUX
using Inode = std::pair<quint64, quint64>; // device, inode

struct Watch
{
    int descriptor = -1;
    quint32 mask = 0;
};

// The inotify watches that the descriptors hold now, by the inode watched, from the kernel's own
// account of them.
QHash<Inode, Watch> watchesOf(const QSet<QString> &descriptors)
{
    QHash<Inode, Watch> watches;
    for (const QString &descriptor : descriptors) {
        QFile info("/proc/self/fdinfo/" + descriptor);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (!line.startsWith("inotify "))
                continue;
            QHash<QByteArray, QByteArray> fields;
            for (const QByteArray &field : line.split(' ')) {
                const qsizetype colon = field.indexOf(':');
                if (colon > 0)
                    fields.insert(field.left(colon), field.mid(colon + 1));
            }
            // The kernel's device number: 12 bits of major, 20 of minor.
            const uint device = fields.value("sdev").toUInt(nullptr, 16);
            const Inode inode{makedev(device >> 20, device & 0xFFFFF), fields.value("ino").toULongLong(nullptr, 16)};
            watches.insert(inode, {fields.value("wd").toInt(), quint32(fields.value("mask").toUInt(nullptr, 16))});
        }
    }
    return watches;
}

QSet<QString> inotifyDescriptors()
{
    QSet<QString> descriptors;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds.filePath(fd)).endsWith(u"anon_inode:inotify"))
            descriptors.insert(fd);
    }
    return descriptors;
}

QSet<QString> threads()
{
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return {tasks.cbegin(), tasks.cend()};
}

// The masks a watch can have: a folder watched for itself only, or for the names in it too, and
// a file for its content and times.
constexpr quint32 SelfMask = IN_DELETE_SELF | IN_MOVE_SELF;
constexpr quint32 NamesMask = SelfMask | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr quint32 ContentMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE;

Inode inodeOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino};
}

// The watches that `expected` names ("a/b names": the folder a/b watched for the names in it;
// "self", "content" likewise), with every folder above `root` watched for itself only.
QHash<Inode, quint32> expectedWatches(const QString &root, const QStringList &expected)
{
    QHash<Inode, quint32> masks;
    for (QDir up(QFileInfo(root).canonicalFilePath()); up.cdUp();)
        masks[inodeOf(up.path())] |= SelfMask;
    for (const QString &line : expected) {
        const QStringList words = line.split(u' ');
        const QString what = words.value(1);
        masks[inodeOf(QDir(root).filePath(words.value(0)))] |= what == u"self" ? SelfMask
            : what == u"names"                                                 ? NamesMask
                                                                               : ContentMask;
    }
    return masks;
}

QHash<Inode, quint32> masksOf(const QHash<Inode, Watch> &watches)
{
    QHash<Inode, quint32> masks;
    for (auto watch = watches.cbegin(); watch != watches.cend(); ++watch)
        masks.insert(watch.key(), watch->mask);
    return masks;
}
#endif

// A PictureFiles that counts its looks at the disk, and tells how often its thread has woken and
// which watches it holds.
class CountedFiles
{
public:
    CountedFiles()
#ifdef Q_OS_LINUX
        : m_threadsBefore(threads())
        , m_descriptorsBefore(inotifyDescriptors())
#endif
    {}

    int looks() const
    {
        return m_looks->loadRelaxed();
    }
    int folderLooks() const
    {
        return m_folderLooks->loadRelaxed();
    }

#ifdef Q_OS_LINUX
    // How often the looking thread was switched to (its voluntary and involuntary context
    // switches); -1 if it isn't found.
    qint64 wakeUps() const
    {
        for (const QString &thread : threads() - m_threadsBefore) {
            const QString task = "/proc/self/task/" + thread;
            QFile name(task + "/comm");
            if (!name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "picture looker")
                continue;
            QFile status(task + "/status");
            if (!status.open(QIODevice::ReadOnly))
                return -1;
            qint64 switches = 0;
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.contains("ctxt_switches:"))
                    switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
            return switches;
        }
        return -1;
    }

    QHash<Inode, Watch> watches() const
    {
        return watchesOf(inotifyDescriptors() - m_descriptorsBefore);
    }
#endif

private:
#ifdef Q_OS_LINUX
    QSet<QString> m_threadsBefore;
    QSet<QString> m_descriptorsBefore;
#endif
    std::shared_ptr<QAtomicInt> m_looks = std::make_shared<QAtomicInt>(0);
    std::shared_ptr<QAtomicInt> m_folderLooks = std::make_shared<QAtomicInt>(0);

public:
    PictureFiles files{nullptr,
                       [looks = m_looks](const QString &path) {
                           looks->ref();
                           return PictureFiles::lookAtDisk(path);
                       },
                       [looks = m_folderLooks](const QString &folder, const QStringList &suffixes) {
                           looks->ref();
                           return PictureFiles::lookInFolder(folder, suffixes);
                       }};
};

} // namespace

class TestPictureFiles : public QObject
{
    Q_OBJECT

private slots:
    void changesAreKnownAtOnce();
    void everyChangeToThePictureIsSeen_data();
    void everyChangeToThePictureIsSeen();
    void pictureThatComesBackIsSeen_data();
    void pictureThatComesBackIsSeen();
    void watchesOnlyWhatCanChangeIt_data();
    void watchesOnlyWhatCanChangeIt();
    void trafficAroundWakesNothing_data();
    void trafficAroundWakesNothing();
    void folderGivesItsPicturesByName();
    void folderFollowsItsPictures_data();
    void folderFollowsItsPictures();
    void fileSystemThatHangsHoldsNothingUp();
    void looksAgainOnlyWhereAWatchCantFollow_data();
    void looksAgainOnlyWhereAWatchCantFollow();
    void localDiskIsFollowedByAWatch();
    void pathIsKnownAsAFolder_data();
    void pathIsKnownAsAFolder();
    void forgottenFileIsLookedAtNoMore();
};

void TestPictureFiles::changesAreKnownAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.bmp");
    write(path, "one");
    PictureFiles files;
    QSignalSpy changed(&files, &PictureFiles::changed);
    QVERIFY(files.isFile(path));
    QCOMPARE(files.identity(path), FileIdentity::of(path));

    // Gone: told, and known as gone without asking again.
    QVERIFY(QFile::remove(path));
    QVERIFY(changed.wait(5000));
    QTRY_VERIFY(!files.isFile(path));
    QCOMPARE(files.identity(path).size, -1);

    // Back, then rewritten in place: told each time, with the new version.
    changed.clear();
    write(path, "two, longer");
    QVERIFY(changed.wait(5000));
    QTRY_COMPARE(files.identity(path), FileIdentity::of(path));
    QVERIFY(files.isFile(path));
    changed.clear();
    write(path, "three, longer still");
    QVERIFY(changed.wait(5000));
    QTRY_COMPARE(files.identity(path).size, qint64(19));

    // A folder of that name is no picture.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(dir.path()).mkdir("picture.bmp"));
    QTRY_VERIFY(!files.isFile(path));
}

// Changes to a picture that is there, each of which a watch alone must see: nothing looks again
// once a second while the picture is there on a local disk.
void TestPictureFiles::everyChangeToThePictureIsSeen_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("change");

    const QStringList plain{"folder a/b", "file a/b/picture.bmp"};
    QTest::newRow("rewritten in place") << plain << "a/b/picture.bmp" << QStringList{"file a/b/picture.bmp"};
    QTest::newRow("its time changed") << plain << "a/b/picture.bmp" << QStringList{"touch a/b/picture.bmp"};
    QTest::newRow("replaced by a rename")
        << plain << "a/b/picture.bmp" << QStringList{"file a/b/new.bmp", "rename a/b/new.bmp a/b/picture.bmp"};
    QTest::newRow("removed") << plain << "a/b/picture.bmp" << QStringList{"remove a/b/picture.bmp"};
    QTest::newRow("renamed away") << plain << "a/b/picture.bmp" << QStringList{"rename a/b/picture.bmp a/b/other.bmp"};
    QTest::newRow("its folder renamed away") << plain << "a/b/picture.bmp" << QStringList{"rename a/b a/c"};
    QTest::newRow("a folder above renamed, another made in its place")
        << plain << "a/b/picture.bmp" << QStringList{"rename a a-old", "folder a/b", "file a/b/picture.bmp"};
    QTest::newRow("a folder of that name put in its place")
        << plain << "a/b/picture.bmp" << QStringList{"remove a/b/picture.bmp", "folder a/b/picture.bmp"};

    const QStringList linked{"folder a", "folder b", "file b/real.bmp", "file b/other.bmp",
                             "link a/picture.bmp b/real.bmp"};
    QTest::newRow("a link: its file rewritten") << linked << "a/picture.bmp" << QStringList{"file b/real.bmp"};
    QTest::newRow("a link: its file replaced by a rename")
        << linked << "a/picture.bmp" << QStringList{"file b/new.bmp", "rename b/new.bmp b/real.bmp"};
    QTest::newRow("a link: re-pointed") << linked << "a/picture.bmp"
                                        << QStringList{"remove a/picture.bmp", "link a/picture.bmp b/other.bmp"};
    QTest::newRow("a link: re-pointed by a rename")
        << linked << "a/picture.bmp" << QStringList{"link a/new.bmp b/other.bmp", "rename a/new.bmp a/picture.bmp"};
    QTest::newRow("a link: its file's folder renamed") << linked << "a/picture.bmp" << QStringList{"rename b c"};

    const QStringList linkedFolder{"folder real/b", "file real/b/picture.bmp", "folder other/b",
                                   "file other/b/picture.bmp", "link via real"};
    QTest::newRow("a linked folder on the way: re-pointed")
        << linkedFolder << "via/b/picture.bmp" << QStringList{"remove via", "link via other"};
    QTest::newRow("a linked folder on the way: its folder renamed")
        << linkedFolder << "via/b/picture.bmp" << QStringList{"rename real/b real/c"};
    QTest::newRow("a linked folder on the way: the picture rewritten")
        << linkedFolder << "via/b/picture.bmp" << QStringList{"file real/b/picture.bmp"};
}

void TestPictureFiles::everyChangeToThePictureIsSeen()
{
    QFETCH(QStringList, before);
    QFETCH(QString, picture);
    QFETCH(QStringList, change);
    QTemporaryDir dir;
    run(dir.path(), before);
    const QString path = dir.filePath(picture);
    CountedFiles counted;
    PictureFiles &files = counted.files;
    QSignalSpy changed(&files, &PictureFiles::changed);
    QVERIFY(files.isFile(path));
    QCOMPARE(files.identity(path), FileIdentity::of(path));
    QTRY_COMPARE(counted.looks(), 2); // the look after the watch is set: the change is the watch's
    QVERIFY(!files.looksAgainEverySecond());

    const FileIdentity old = FileIdentity::of(path);
    run(dir.path(), change);
    const FileIdentity now = FileIdentity::of(path);
    QVERIFY(now != old); // the row changes something
    QVERIFY(changed.wait(2000));
    QTRY_VERIFY(files.identity(path) == now && files.isFile(path) == QFileInfo(path).isFile());
}

// How the picture comes back, in the ways a watch set once on a path would miss.
enum class ComesBack { FolderMadeLater, FolderMadeAgain, LinkPointedElsewhere };

void TestPictureFiles::pictureThatComesBackIsSeen_data()
{
    QTest::addColumn<ComesBack>("how");
    QTest::newRow("folder made after the first look (a disk plugged in)") << ComesBack::FolderMadeLater;
    QTest::newRow("folder removed and made again") << ComesBack::FolderMadeAgain;
    QTest::newRow("linked folder pointed elsewhere") << ComesBack::LinkPointedElsewhere;
}

void TestPictureFiles::pictureThatComesBackIsSeen()
{
    QFETCH(ComesBack, how);
    QTemporaryDir dir;
    const QDir root(dir.path());
    // The picture is disk/pictures/picture.bmp; "disk" is a folder, or a link to one.
    const QString path = dir.filePath("disk/pictures/picture.bmp");
    if (how == ComesBack::LinkPointedElsewhere) {
        QVERIFY(root.mkpath("a/pictures") && root.mkpath("b/pictures"));
        write(dir.filePath("a/pictures/picture.bmp"), "the old one");
        write(dir.filePath("b/pictures/picture.bmp"), "the new one, longer");
        QVERIFY(QFile::link(dir.filePath("a"), dir.filePath("disk")));
    } else if (how == ComesBack::FolderMadeAgain) {
        QVERIFY(root.mkpath("disk/pictures"));
        write(path, "the old one");
    }

    PictureFiles files;
    QSignalSpy changed(&files, &PictureFiles::changed);
    const bool thereAtFirst = how != ComesBack::FolderMadeLater;
    QCOMPARE(files.isFile(path), thereAtFirst);

    if (how == ComesBack::FolderMadeAgain) {
        QVERIFY(QDir(dir.filePath("disk")).removeRecursively());
        QTRY_VERIFY(!files.isFile(path));
    }
    if (how == ComesBack::LinkPointedElsewhere) {
        QVERIFY(QFile::remove(dir.filePath("disk")));
        QVERIFY(QFile::link(dir.filePath("b"), dir.filePath("disk")));
    } else {
        QVERIFY(root.mkpath("disk/pictures"));
        write(path, "the new one, longer");
    }
    // Seen within two seconds, with the new version.
    QTRY_VERIFY_WITH_TIMEOUT(files.isFile(path) && files.identity(path) == FileIdentity::of(path), 2000);
    QCOMPARE(files.identity(path).size, qint64(19));
    QVERIFY(!changed.isEmpty());
}

// Which folders and files are watched, and for what, as the kernel has them: the folders above
// the picture's own for their own removal or renaming only, names only where one must be seen to
// appear. After a change, the watches that the change doesn't touch are the same watches.
void TestPictureFiles::watchesOnlyWhatCanChangeIt_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("watched");
    QTest::addColumn<bool>("folder"); // a folder of pictures, or a file
    QTest::addColumn<QStringList>("watches");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QStringList>("watchesAfter");

    const QStringList picture{"folder a/b", "file a/b/picture.bmp"};
    const QStringList pictureWatches{". self", "a self", "a/b names", "a/b/picture.bmp content"};
    QTest::newRow("a picture, rewritten") << picture << "a/b/picture.bmp" << false << pictureWatches
                                          << QStringList{"file a/b/picture.bmp"} << pictureWatches;
    QTest::newRow("a picture, replaced by a rename")
        << picture << "a/b/picture.bmp" << false << pictureWatches
        << QStringList{"file a/b/new.bmp", "rename a/b/new.bmp a/b/picture.bmp"} << pictureWatches;
    QTest::newRow("a picture, removed") << picture << "a/b/picture.bmp" << false << pictureWatches
                                        << QStringList{"remove a/b/picture.bmp"}
                                        << QStringList{". self", "a self", "a/b names"};
    // A missing path waits for its next name in the nearest folder that is there.
    QTest::newRow("a missing picture, its folder made")
        << QStringList{"folder a"} << "a/b/picture.bmp" << false << QStringList{". self", "a names"}
        << QStringList{"folder a/b"} << QStringList{". self", "a self", "a/b names"};
    // A folder holding a link on the way waits for the link to be re-pointed.
    QTest::newRow("a linked folder on the way, re-pointed")
        << QStringList{"folder real/b", "file real/b/picture.bmp", "folder other/b", "file other/b/picture.bmp",
                       "link via real"}
        << "via/b/picture.bmp" << false
        << QStringList{". names", "real self", "real/b names", "real/b/picture.bmp content"}
        << QStringList{"remove via", "link via other"}
        << QStringList{". names", "other self", "other/b names", "other/b/picture.bmp content"};
    QTest::newRow("a picture that is a link, its link removed")
        << QStringList{"folder a", "folder b", "file b/real.bmp", "link a/picture.bmp b/real.bmp"} << "a/picture.bmp"
        << false << QStringList{". self", "a names", "b names", "b/real.bmp content"}
        << QStringList{"remove a/picture.bmp"} << QStringList{". self", "a names"};
    const QStringList pictures{"folder a/pictures", "file a/pictures/one.bmp"};
    const QStringList picturesWatches{". self", "a self", "a/pictures names"};
    QTest::newRow("a folder of pictures, a picture copied in")
        << pictures << "a/pictures" << true << picturesWatches << QStringList{"file a/pictures/two.bmp"}
        << picturesWatches;
    QTest::newRow("a folder of pictures, removed")
        << pictures << "a/pictures" << true << picturesWatches << QStringList{"remove a/pictures"}
        << QStringList{". self", "a names"};
}

void TestPictureFiles::watchesOnlyWhatCanChangeIt()
{
#ifdef Q_OS_LINUX
    QFETCH(QStringList, before);
    QFETCH(QString, watched);
    QFETCH(bool, folder);
    QFETCH(QStringList, watches);
    QFETCH(QStringList, change);
    QFETCH(QStringList, watchesAfter);
    QTemporaryDir dir;
    run(dir.path(), before);
    CountedFiles counted;
    PictureFiles &files = counted.files;
    const QString path = dir.filePath(watched);
    if (folder)
        QVERIFY(files.picturesIn(path, Bitmaps));
    else
        files.isFile(path);
    QTRY_COMPARE(masksOf(counted.watches()), expectedWatches(dir.path(), watches));
    const QHash<Inode, Watch> old = counted.watches();

    run(dir.path(), change);
    QTRY_COMPARE(masksOf(counted.watches()), expectedWatches(dir.path(), watchesAfter));
    const QHash<Inode, Watch> now = counted.watches();
    for (auto watch = now.cbegin(); watch != now.cend(); ++watch) {
        if (old.contains(watch.key()) && old.value(watch.key()).mask == watch->mask)
            QCOMPARE(watch->descriptor, old.value(watch.key()).descriptor);
    }
#else
    QSKIP("The watches are read from Linux's account of its inotify descriptors");
#endif
}

// Files made, rewritten and removed around the picture, or around a folder of pictures, look at
// nothing; away from the folders whose names are watched they don't even wake the looker.
void TestPictureFiles::trafficAroundWakesNothing_data()
{
    QTest::addColumn<bool>("folder");      // a folder of pictures (a/b), or a picture (a/b/picture.bmp)
    QTest::addColumn<bool>("throughLink"); // reached as via/b, through a link via to a
    QTest::addColumn<QString>("busyIn");
    QTest::addColumn<bool>("wakes");

    QTest::newRow("a picture: its folder") << false << false << "a/b" << true;
    QTest::newRow("a picture: the folder above") << false << false << "a" << false;
    QTest::newRow("a picture: two folders above") << false << false << "." << false;
    QTest::newRow("a picture: a folder beside") << false << false << "a/c" << false;
    QTest::newRow("a picture: a folder in its folder") << false << false << "a/b/d" << false;
    QTest::newRow("a picture through a link: the link's folder") << false << true << "." << true;
    QTest::newRow("a picture through a link: the linked folder") << false << true << "a" << false;
    QTest::newRow("a folder: itself") << true << false << "a/b" << true;
    QTest::newRow("a folder: the folder above") << true << false << "a" << false;
    QTest::newRow("a folder: a folder beside") << true << false << "a/c" << false;
    QTest::newRow("a folder: a folder in it") << true << false << "a/b/d" << false;
}

void TestPictureFiles::trafficAroundWakesNothing()
{
    QFETCH(bool, folder);
    QFETCH(bool, throughLink);
    QFETCH(QString, busyIn);
    QFETCH(bool, wakes);
    QTemporaryDir dir;
    run(dir.path(), {"folder a/b", "folder a/c", "folder a/b/d", "file a/b/picture.bmp", "link via a"});
    const QString folderPath = dir.filePath(throughLink ? "via/b" : "a/b");
    const QString picture = folderPath + "/picture.bmp";
    CountedFiles counted;
    PictureFiles &files = counted.files;
    QSignalSpy changed(&files, &PictureFiles::changed);
    if (folder)
        QCOMPARE(namesOf(files.picturesIn(folderPath, Bitmaps)), QStringList{"picture.bmp"});
    else
        QVERIFY(files.isFile(picture));
    QTest::qWait(200);
    const int looks = counted.looks() + counted.folderLooks();
#ifdef Q_OS_LINUX
    const qint64 wakeUps = counted.wakeUps();
    QVERIFY(wakeUps > 0);
#endif

    busy(dir.filePath(busyIn));
    QTest::qWait(200);
    QCOMPARE(counted.looks() + counted.folderLooks(), looks);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!files.looksAgainEverySecond());
#ifdef Q_OS_LINUX
    if (!wakes)
        QCOMPARE(counted.wakeUps(), wakeUps);
    else
        QVERIFY(counted.wakeUps() > wakeUps); // the traffic did reach it: the row tests something
#else
    Q_UNUSED(wakes);
#endif

    // And it still sees what it must.
    run(dir.path(), {"file a/b/picture.bmp", "file a/b/another.bmp"});
    QVERIFY(changed.wait(2000));
    if (folder)
        QTRY_COMPARE(namesOf(files.picturesIn(folderPath, Bitmaps)), (QStringList{"another.bmp", "picture.bmp"}));
    else
        QTRY_COMPARE(files.identity(picture), FileIdentity::of(picture));
}

void TestPictureFiles::folderGivesItsPicturesByName()
{
    QTemporaryDir dir;
    run(dir.path(),
        {"file IMG_10.jpg", "file IMG_9.JPG", "file b.png", "file A.png", "file notes.txt", "file .hidden.jpg",
         "file no-suffix", "folder folder.jpg", "folder sub", "file sub/inner.jpg", "link link.jpg b.png",
         "link broken.jpg missing.jpg", "link sub-link.jpg sub"});
    PictureFiles files;
    const std::optional<QStringList> pictures = files.picturesIn(dir.path(), {"jpg", ".PNG"});
    // By name as people read it: case aside, numbers by their value; links to pictures are in.
    QCOMPARE(namesOf(pictures), (QStringList{"A.png", "b.png", "IMG_9.JPG", "IMG_10.jpg", "link.jpg"}));
    QCOMPARE(pictures->first(), QDir(dir.path()).filePath("A.png"));
    // Other suffixes, another question.
    QCOMPARE(namesOf(files.picturesIn(dir.path(), {"txt"})), QStringList{"notes.txt"});
    QCOMPARE(namesOf(files.picturesIn(dir.path(), {})), QStringList{});

    QVERIFY(PictureFiles::isPictureName("photo.JPEG", {"jpeg"}));
    QVERIFY(!PictureFiles::isPictureName("jpeg", {"jpeg"}));
    QVERIFY(!PictureFiles::isPictureName("photo.jpeg.txt", {"jpeg"}));
}

// How a folder's pictures change, each seen with no restart and no look every second while the
// folder has pictures.
void TestPictureFiles::folderFollowsItsPictures_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QStringList>("pictures"); // of the folder "pictures", after the change

    const QStringList two{"folder pictures", "file pictures/a.bmp", "file pictures/c.bmp", "folder elsewhere"};
    QTest::newRow("a picture copied in") << two << QStringList{"file pictures/b.bmp"}
                                         << QStringList{"a.bmp", "b.bmp", "c.bmp"};
    QTest::newRow("a picture moved in") << two
                                        << QStringList{"file elsewhere/b.bmp", "rename elsewhere/b.bmp pictures/b.bmp"}
                                        << QStringList{"a.bmp", "b.bmp", "c.bmp"};
    QTest::newRow("a picture written in under another name")
        << two << QStringList{"file pictures/b.part", "rename pictures/b.part pictures/b.bmp"}
        << QStringList{"a.bmp", "b.bmp", "c.bmp"};
    QTest::newRow("a picture removed") << two << QStringList{"remove pictures/a.bmp"} << QStringList{"c.bmp"};
    QTest::newRow("a picture moved out") << two << QStringList{"rename pictures/a.bmp elsewhere/a.bmp"}
                                         << QStringList{"c.bmp"};
    QTest::newRow("a picture renamed") << two << QStringList{"rename pictures/a.bmp pictures/d.bmp"}
                                       << QStringList{"c.bmp", "d.bmp"};
    QTest::newRow("a picture renamed to no picture")
        << two << QStringList{"rename pictures/a.bmp pictures/a.txt"} << QStringList{"c.bmp"};
    QTest::newRow("emptied") << two << QStringList{"remove pictures/a.bmp", "remove pictures/c.bmp"} << QStringList{};
    QTest::newRow("removed") << two << QStringList{"remove pictures"} << QStringList{};
    QTest::newRow("renamed away") << two << QStringList{"rename pictures gone"} << QStringList{};
    QTest::newRow("removed and made again")
        << two << QStringList{"remove pictures", "folder pictures", "file pictures/x.bmp"} << QStringList{"x.bmp"};
    QTest::newRow("made after the first look")
        << QStringList{} << QStringList{"folder pictures", "file pictures/x.bmp"} << QStringList{"x.bmp"};
    QTest::newRow("a linked folder re-pointed")
        << QStringList{"folder one", "file one/a.bmp", "folder two", "file two/x.bmp", "link pictures one"}
        << QStringList{"remove pictures", "link pictures two"} << QStringList{"x.bmp"};
}

void TestPictureFiles::folderFollowsItsPictures()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, change);
    QFETCH(QStringList, pictures);
    QTemporaryDir dir;
    run(dir.path(), before);
    const QString folder = dir.filePath("pictures");
    CountedFiles counted;
    PictureFiles &files = counted.files;
    QSignalSpy changed(&files, &PictureFiles::changed);
    const QStringList first = namesOf(files.picturesIn(folder, Bitmaps));
    QCOMPARE(first, entriesOf(folder));
    QTRY_COMPARE(counted.folderLooks(), 2);                   // the look after the watch is set
    QCOMPARE(files.looksAgainEverySecond(), first.isEmpty()); // no pictures: as a missing file

    run(dir.path(), change);
    QVERIFY(changed.wait(2000));
    QTRY_COMPARE(namesOf(files.picturesIn(folder, Bitmaps)), pictures);
    QTRY_COMPARE(files.looksAgainEverySecond(), pictures.isEmpty());
}

void TestPictureFiles::fileSystemThatHangsHoldsNothingUp()
{
    // A file system that stops answering: every look at the hung path blocks until released.
    const auto hung = std::make_shared<QSemaphore>();
    const auto hang = [hung](const QString &path) {
        if (path.startsWith(u"/hung/")) {
            hung->acquire();
            hung->release();
        }
    };
    QElapsedTimer timer;
    {
        PictureFiles files(
            nullptr,
            [hang](const QString &path) {
                hang(path);
                return PictureFiles::lookAtDisk(path);
            },
            [hang](const QString &folder, const QStringList &suffixes) {
                hang(folder);
                return PictureFiles::lookInFolder(folder, suffixes);
            });
        timer.start();
        // Not known in time: taken as there, so that nobody is asked about a picture that may be.
        QVERIFY(files.isFile(QStringLiteral("/hung/picture.bmp")));
        QVERIFY(timer.elapsed() < PictureFiles::FirstLookMs + 500);
        QCOMPARE(files.identity(QStringLiteral("/hung/picture.bmp")).size, qint64(-1));
        // A folder not known in time is not known, rather than empty, which would be missing.
        timer.start();
        QVERIFY(!files.picturesIn(QStringLiteral("/hung/pictures"), Bitmaps));
        QVERIFY(timer.elapsed() < PictureFiles::FirstLookMs + 500);
        timer.start();
    }
    // The end does not wait on the stuck look.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    hung->release(); // lets the left-behind look finish
}

void TestPictureFiles::looksAgainOnlyWhereAWatchCantFollow_data()
{
    QTest::addColumn<bool>("folder");       // a folder of pictures, or a picture
    QTest::addColumn<bool>("there");        // the picture, or the folder with a picture in it
    QTest::addColumn<bool>("watchFollows"); // a local disk, or a network file system
    QTest::addColumn<bool>("looksAgain");

    // A present file on a local disk wakes nothing: a clock with its second hand hidden sleeps.
    QTest::newRow("there, on a local disk") << false << true << true << false;
    QTest::newRow("there, on a network file system") << false << true << false << true;
    // A disk mounted on the way to it later makes no event.
    QTest::newRow("missing, on a local disk") << false << false << true << true;
    QTest::newRow("a folder with pictures, on a local disk") << true << true << true << false;
    QTest::newRow("a folder with pictures, on a network file system") << true << true << false << true;
    QTest::newRow("a folder without pictures, on a local disk") << true << false << true << true;
}

void TestPictureFiles::looksAgainOnlyWhereAWatchCantFollow()
{
    QFETCH(bool, folder);
    QFETCH(bool, there);
    QFETCH(bool, watchFollows);
    QFETCH(bool, looksAgain);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.bmp");
    if (there)
        write(path, "one");
    const auto looks = std::make_shared<QAtomicInt>(0);
    PictureFiles files(
        nullptr,
        [looks, watchFollows](const QString &at) {
            looks->ref();
            PictureFiles::Known known = PictureFiles::lookAtDisk(at);
            known.watchFollows = watchFollows;
            return known;
        },
        [looks, watchFollows](const QString &at, const QStringList &suffixes) {
            looks->ref();
            PictureFiles::KnownFolder known = PictureFiles::lookInFolder(at, suffixes);
            known.watchFollows = watchFollows;
            return known;
        });
    if (folder)
        QCOMPARE(files.picturesIn(dir.path(), Bitmaps)->isEmpty(), !there);
    else
        QCOMPARE(files.isFile(path), there);
    QCOMPARE(files.looksAgainEverySecond(), looksAgain);
    if (looksAgain) // and it does look, without any event
        QTRY_VERIFY_WITH_TIMEOUT(looks->loadRelaxed() >= 3, PictureFiles::LookAgainMs * 4);

    // A file that goes is looked at again until it is back; then the watch has it alone.
    if (there && watchFollows) {
        QVERIFY(QFile::remove(path));
        QTRY_VERIFY(files.looksAgainEverySecond());
        write(path, "two");
        QTRY_VERIFY(!files.looksAgainEverySecond());
    }
}

void TestPictureFiles::localDiskIsFollowedByAWatch()
{
    QTemporaryDir dir;
    QVERIFY(PictureFiles::watchFollows(dir.filePath("picture.bmp")));
    QVERIFY(PictureFiles::watchFollows(dir.filePath("not/made/yet/picture.bmp"))); // the disk it would be on
    QVERIFY(!PictureFiles::watchFollows(QStringLiteral("/proc/self/status")));
}

// A path the list names may be a folder: known as one, and, while it is there, as little looked
// at as a file that is there.
void TestPictureFiles::pathIsKnownAsAFolder_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<bool>("folder"); // after the change
    QTest::addColumn<bool>("file");

    const QStringList folder{"folder pictures", "file pictures/a.bmp"};
    QTest::newRow("a folder, removed") << folder << QStringList{"remove pictures"} << false << false;
    QTest::newRow("a folder, renamed away") << folder << QStringList{"rename pictures gone"} << false << false;
    QTest::newRow("a folder, replaced by a file")
        << folder << QStringList{"remove pictures", "file pictures"} << false << true;
    QTest::newRow("missing, made a folder") << QStringList{} << QStringList{"folder pictures"} << true << false;
    QTest::newRow("a file, replaced by a folder")
        << QStringList{"file pictures"} << QStringList{"remove pictures", "folder pictures"} << true << false;
}

void TestPictureFiles::pathIsKnownAsAFolder()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, change);
    QFETCH(bool, folder);
    QFETCH(bool, file);
    QTemporaryDir dir;
    run(dir.path(), before);
    const QString path = dir.filePath("pictures");
    PictureFiles files;
    const QFileInfo info(path);
    QCOMPARE(files.isFolder(path), info.isDir());
    QCOMPARE(files.isFile(path), info.isFile());
    QTRY_COMPARE(files.looksAgainEverySecond(), !info.exists()); // a folder is as there as a file

    QSignalSpy changed(&files, &PictureFiles::changed);
    run(dir.path(), change);
    QVERIFY(changed.wait(2000));
    QTRY_COMPARE(files.isFolder(path), folder);
    QTRY_COMPARE(files.isFile(path), file);
    QTRY_COMPARE(files.looksAgainEverySecond(), !folder && !file);
}

// A picture of a folder that the clock has left is watched no more: once it is deleted, nothing
// looks for it every second.
void TestPictureFiles::forgottenFileIsLookedAtNoMore()
{
    QTemporaryDir dir;
    run(dir.path(), {"file a.bmp", "file b.bmp"});
    const QString a = dir.filePath("a.bmp");
    PictureFiles files;
    QVERIFY(files.isFile(a));
    QVERIFY(files.isFile(dir.filePath("b.bmp")));
    run(dir.path(), {"remove a.bmp"});
    QTRY_VERIFY(files.looksAgainEverySecond());

    files.forget(a);
    QTRY_VERIFY(!files.looksAgainEverySecond());
    // Asked again, it is looked at anew.
    QVERIFY(!files.isFile(a));
    QTRY_VERIFY(files.looksAgainEverySecond());
    run(dir.path(), {"file a.bmp"});
    QTRY_VERIFY(files.isFile(a));
}

QTEST_GUILESS_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"
