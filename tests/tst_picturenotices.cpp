// What the clock tells of its pictures after a draw: each notice once, in its order, and never two
// at a time.

#include "ModalWatcher.h"

#include "ui/PictureNotices.h"

#include <QSignalSpy>
#include <QTest>

class TestPictureNotices : public QObject
{
    Q_OBJECT

private slots:
    void missingPictureAsksOnceUntilTheListIsConfirmed_data();
    void missingPictureAsksOnceUntilTheListIsConfirmed();
    void pictureGoneAtTheReadIsToldThenListed();
    void unreadablePictureIsToldOncePerVersion();
    void missingUserDialAsksFirst();
};

namespace {

FaceComposer::Result result(FaceComposer::Picture picture, const QString &path = {}, qint64 size = 10)
{
    FaceComposer::Result result;
    result.picture = picture;
    result.file.path = path;
    result.file.size = size;
    result.reason = QStringLiteral("broken");
    return result;
}

} // namespace

void TestPictureNotices::missingPictureAsksOnceUntilTheListIsConfirmed_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("a listed file") << "/gone.bmp";
    // An entry left empty counts as missing, as a file that is gone does.
    QTest::newRow("an empty entry") << "";
}

void TestPictureNotices::missingPictureAsksOnceUntilTheListIsConfirmed()
{
    QFETCH(QString, path);
    PictureNotices notices;
    QSignalSpy wanted(&notices, &PictureNotices::pictureListWanted);

    notices.missing(path);
    notices.missing(path);
    QCOMPARE(wanted.size(), 1);

    // Confirmed with the picture still missing: the user has just seen it listed.
    notices.listConfirmed(path);
    notices.missing(path);
    QCOMPARE(wanted.size(), 1);
    // Another that is missing is news, an empty entry or not.
    notices.missing("/also-gone.bmp");
    QCOMPARE(wanted.size(), 2);

    // Confirmed with the picture there, and later gone again: asked again.
    notices.listConfirmed(std::nullopt);
    notices.missing(path);
    QCOMPARE(wanted.size(), 3);
}

void TestPictureNotices::pictureGoneAtTheReadIsToldThenListed()
{
    PictureNotices notices;
    QStringList seen;
    connect(&notices, &PictureNotices::pictureListWanted, this, [&seen] { seen << "list"; });
    ModalWatcher watcher([&seen](QWidget *modal) { seen << modal->windowTitle(); });

    notices.drawn(result(FaceComposer::Picture::Vanished, "/gone.bmp"));
    // First the message, then, once it is closed, the list.
    QTRY_COMPARE(seen, (QStringList{"確認", "list"}));
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().caption, "確認");
    QCOMPARE(watcher.boxes.first().text, "指定されたファイルが存在しません。");
    QCOMPARE(watcher.boxes.first().icon, QMessageBox::Information);

    // Told once for the file, however many draws find it gone, and the tick does not ask again:
    // the message has led to the list already.
    notices.drawn(result(FaceComposer::Picture::Vanished, "/gone.bmp"));
    notices.missing("/gone.bmp");
    QTest::qWait(50);
    QCOMPARE(seen.size(), 2);
    // Once the list is confirmed and a picture shows, the file is news again.
    notices.listConfirmed(std::nullopt);
    notices.drawn(result(FaceComposer::Picture::Shown, "/other.bmp"));
    notices.drawn(result(FaceComposer::Picture::Vanished, "/gone.bmp"));
    QTRY_COMPARE(seen.size(), 4);
}

void TestPictureNotices::unreadablePictureIsToldOncePerVersion()
{
    PictureNotices notices;
    int shown = 0;
    QStringList texts;
    // The first warning stays open while the clock draws again.
    ModalWatcher *watcher = nullptr;
    notices.drawn(result(FaceComposer::Picture::Unreadable, "/broken.bmp", 10));
    notices.drawn(result(FaceComposer::Picture::Unreadable, "/broken.bmp", 10));
    notices.drawn(result(FaceComposer::Picture::Unreadable, "/broken.bmp", 11)); // another version, while open
    watcher = new ModalWatcher([&](QWidget *modal) {
        ++shown;
        texts << static_cast<QMessageBox *>(modal)->text();
    });
    QTRY_COMPARE(shown, 1);
    QCOMPARE(texts.first(), "画像ファイルを読み込めません。\n/broken.bmp\nbroken");
    // Closed, the same version is not told again; another is.
    notices.drawn(result(FaceComposer::Picture::Unreadable, "/broken.bmp", 11));
    QTRY_COMPARE(shown, 2);
    notices.drawn(result(FaceComposer::Picture::Unreadable, "/broken.bmp", 11));
    QTest::qWait(50);
    QCOMPARE(shown, 2);
    delete watcher;
}

void TestPictureNotices::missingUserDialAsksFirst()
{
    PictureNotices notices;
    QSignalSpy wanted(&notices, &PictureNotices::pictureListWanted);
    QVERIFY(notices.userDialMissing());
    // Asked once; and the picture list waits until it is confirmed.
    QVERIFY(!notices.userDialMissing());
    notices.missing("/gone.bmp");
    QCOMPARE(wanted.size(), 0);
    notices.listConfirmed(std::nullopt);
    notices.missing("/gone.bmp");
    QCOMPARE(wanted.size(), 1);
}

QTEST_MAIN(TestPictureNotices)
#include "tst_picturenotices.moc"
