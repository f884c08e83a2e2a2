// How a change of the face is cut into requests the X server takes.

#include "app/X11Window.h"

#include <QTest>

using Bands = QList<QRect>;

class TestX11Window : public QObject
{
    Q_OBJECT

private slots:
    void putImageBands_data();
    void putImageBands();
};

void TestX11Window::putImageBands_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<quint32>("maximumBytes");
    QTest::addColumn<Bands>("bands");

    const quint32 classic = 262140; // 65535 four-byte units: a server without big requests
    QTest::newRow("a hand's change") << QRect(60, 10, 20, 54) << classic << Bands{QRect(60, 10, 20, 54)};
    QTest::newRow("the face at 1×") << QRect(0, 0, 128, 128) << classic << Bands{QRect(0, 0, 128, 128)};
    // 256 × 256 × 4 bytes is just over the limit: 255 rows fit in the first request.
    QTest::newRow("the face at 2×") << QRect(0, 0, 256, 256) << classic
                                    << Bands{QRect(0, 0, 256, 255), QRect(0, 255, 256, 1)};
    QTest::newRow("the face at 3×") << QRect(0, 0, 384, 384) << classic
                                    << Bands{QRect(0, 0, 384, 170), QRect(0, 170, 384, 170), QRect(0, 340, 384, 44)};
    QTest::newRow("big requests") << QRect(0, 0, 384, 384) << quint32(16 << 20) << Bands{QRect(0, 0, 384, 384)};
    // A limit below one row still sends every row, one at a time.
    QTest::newRow("tiny limit") << QRect(5, 7, 100, 3) << quint32(64)
                                << Bands{QRect(5, 7, 100, 1), QRect(5, 8, 100, 1), QRect(5, 9, 100, 1)};
    QTest::newRow("nothing") << QRect() << classic << Bands{};
}

void TestX11Window::putImageBands()
{
    QFETCH(QRect, area);
    QFETCH(quint32, maximumBytes);
    QFETCH(Bands, bands);
    QCOMPARE(X11Window::putImageBands(area, maximumBytes), bands);
    for (const QRect &band : bands)
        QVERIFY(24 + band.width() * band.height() * 4 <= qint64(maximumBytes) || band.height() == 1);
}

QTEST_GUILESS_MAIN(TestX11Window)
#include "tst_x11window.moc"
