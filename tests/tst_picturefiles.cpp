// The watch on the picture files: a file that goes, comes back or is rewritten is known at once,
// without the clock asking the disk at every tick.

#include "core/PictureFiles.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestPictureFiles : public QObject
{
    Q_OBJECT

private slots:
    void changesAreKnownAtOnce();
    void pictureThatComesBackIsSeen_data();
    void pictureThatComesBackIsSeen();
    void fileSystemThatHangsHoldsNothingUp();
    void looksAgainOnlyWhereAWatchCantFollow_data();
    void looksAgainOnlyWhereAWatchCantFollow();
    void localDiskIsFollowedByAWatch();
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

void TestPictureFiles::fileSystemThatHangsHoldsNothingUp()
{
    // A file system that stops answering: every look at the hung path blocks until released.
    const auto hung = std::make_shared<QSemaphore>();
    QElapsedTimer timer;
    {
        PictureFiles files(nullptr, [hung](const QString &path) {
            if (path.startsWith(u"/hung/")) {
                hung->acquire();
                hung->release();
            }
            return PictureFiles::lookAtDisk(path);
        });
        timer.start();
        // Not known in time: taken as there, so that nobody is asked about a picture that may be.
        QVERIFY(files.isFile(QStringLiteral("/hung/picture.bmp")));
        QVERIFY(timer.elapsed() < PictureFiles::FirstLookMs + 500);
        QCOMPARE(files.identity(QStringLiteral("/hung/picture.bmp")).size, qint64(-1));
        timer.start();
    }
    // The end does not wait on the stuck look.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    hung->release(); // lets the left-behind look finish
}

void TestPictureFiles::looksAgainOnlyWhereAWatchCantFollow_data()
{
    QTest::addColumn<bool>("there");
    QTest::addColumn<bool>("watchFollows"); // a local disk, or a network file system
    QTest::addColumn<bool>("looksAgain");

    // A present file on a local disk wakes nothing: a clock with its second hand hidden sleeps.
    QTest::newRow("there, on a local disk") << true << true << false;
    QTest::newRow("there, on a network file system") << true << false << true;
    // A disk mounted on the way to it later makes no event.
    QTest::newRow("missing, on a local disk") << false << true << true;
}

void TestPictureFiles::looksAgainOnlyWhereAWatchCantFollow()
{
    QFETCH(bool, there);
    QFETCH(bool, watchFollows);
    QFETCH(bool, looksAgain);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.bmp");
    if (there)
        write(path, "one");
    const auto looks = std::make_shared<QAtomicInt>(0);
    PictureFiles files(nullptr, [looks, watchFollows](const QString &at) {
        looks->ref();
        PictureFiles::Known known = PictureFiles::lookAtDisk(at);
        known.watchFollows = watchFollows;
        return known;
    });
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

QTEST_GUILESS_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"
