// The watch on the picture files: a file that goes, comes back or is rewritten is known at once,
// without the clock asking the disk at every tick.

#include "core/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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

QTEST_GUILESS_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"
