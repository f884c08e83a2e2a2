// A phone photo of 48 megapixels shows, read off the GUI thread while the hands go on.

#include "ClockFixture.h"

#include <QTest>

class TestBigPictures : public QObject
{
    Q_OBJECT

private slots:
    void photoShowsWhileTheHandsGoOn_data();
    void photoShowsWhileTheHandsGoOn();
};

void TestBigPictures::photoShowsWhileTheHandsGoOn_data()
{
    QTest::addColumn<QByteArray>("placement");
    QTest::newRow("fit") << QByteArray("G_Size=1\n");
    QTest::newRow("centre") << QByteArray("Center=1\n");
    QTest::newRow("top-left") << QByteArray();
}

void TestBigPictures::photoShowsWhileTheHandsGoOn()
{
    QFETCH(QByteArray, placement);

    ClockFixture clock;
    const QString path = clock.store.path("photo.jpg");
    {
        QImage photo(8000, 6000, QImage::Format_RGB32);
        photo.fill(QColor(40, 90, 160));
        QVERIFY(photo.save(path, "JPEG", 90));
    }
    clock.start("Files=1\nFile1=" + path.toUtf8() + '\n' + placement);

    // The first draw does not wait for the photo: white, with the hands.
    clock.tickAt({10, 0, 1});
    QCOMPARE(clock.draws.size(), 1);
    QCOMPARE(clock.face().pixel(5, 5), qRgb(255, 255, 255));
    QCOMPARE(clock.face().pixel(64, 40), qRgb(0, 0, 0)); // the minute hand, straight up
    clock.tickAt({10, 0, 2});
    QCOMPARE(clock.draws.size(), 2);

    // Then the photo, as soon as it is read.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(qBlue(clock.face().pixel(5, 5)) - 160) < 8, 20000);
    QVERIFY(qAbs(qRed(clock.face().pixel(5, 5)) - 40) < 8);
}

QTEST_MAIN(TestBigPictures)
#include "tst_bigpictures.moc"
