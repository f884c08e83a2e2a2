/*
 * Checks the arithmetic that places a window: turning a device position into a logical one,
 * turning rectangles between logical and device pixels, and pulling a lost window back to a
 * screen. The tests come in pairs, where a _data slot adds rows of input and expected output and
 * the slot of the plain name runs once per row. The pixel ratio and the screens are passed in as
 * arguments, so the rows need no real display.
 */
#include "core/ScreenPlace.h"

#include <QTest>

class TestScreenPlace : public QObject
{
    Q_OBJECT

private slots:
    void logicalPosition_data();
    void logicalPosition();
    void pulledOnScreen_data();
    void pulledOnScreen();
    void pixelsCoverEachOther_data();
    void pixelsCoverEachOther();
};

void TestScreenPlace::logicalPosition_data()
{
    QTest::addColumn<QPoint>("device");
    QTest::addColumn<QPoint>("screenOrigin");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("logical");

    QTest::newRow("1×") << QPoint(100, 60) << QPoint(0, 0) << 1.0 << QPoint(100, 60);
    QTest::newRow("1.5×") << QPoint(150, 90) << QPoint(0, 0) << 1.5 << QPoint(100, 60);
    // 152 / 1.5 is 101.33 and 91 / 1.5 is 60.67, so (101, 61) asks for rounding to the nearest
    // pixel; cutting off would give 60.
    QTest::newRow("1.5×, between pixels") << QPoint(152, 91) << QPoint(0, 0) << 1.5 << QPoint(101, 61);
    QTest::newRow("2×") << QPoint(200, 120) << QPoint(0, 0) << 2.0 << QPoint(100, 60);
    // Only the distance from the screen's origin is scaled: 1024 + (1224 - 1024) / 2 = 1124.
    // Dividing the whole position would give 612.
    QTest::newRow("2×, second screen") << QPoint(1224, 120) << QPoint(1024, 0) << 2.0 << QPoint(1124, 60);
    QTest::newRow("2×, left of its screen") << QPoint(-20, 0) << QPoint(0, 0) << 2.0 << QPoint(-10, 0);
}

void TestScreenPlace::logicalPosition()
{
    QFETCH(QPoint, device);
    QFETCH(QPoint, screenOrigin);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, logical);
    QCOMPARE(ScreenPlace::logicalPosition(device, screenOrigin, ratio), logical);
}

void TestScreenPlace::pixelsCoverEachOther_data()
{
    QTest::addColumn<QRect>("logical");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("device");

    QTest::newRow("1×") << QRect(10, 20, 30, 40) << 1.0 << QRect(10, 20, 30, 40);
    QTest::newRow("2×") << QRect(10, 20, 30, 40) << 2.0 << QRect(20, 40, 60, 80);
    // At 1.5 a logical pixel at an odd place starts inside a device pixel, which is then covered.
    QTest::newRow("1.5×, odd place") << QRect(11, 21, 3, 3) << 1.5 << QRect(16, 31, 5, 5);
    QTest::newRow("1.5×, whole face") << QRect(0, 0, 128, 128) << 1.5 << QRect(0, 0, 192, 192);
}

void TestScreenPlace::pixelsCoverEachOther()
{
    QFETCH(QRect, logical);
    QFETCH(qreal, ratio);
    QFETCH(QRect, device);
    QCOMPARE(ScreenPlace::devicePixels(logical, ratio), device);
    // Back in logical pixels, the device ones cover at least what they came from.
    QVERIFY(ScreenPlace::logicalPixels(device, ratio).contains(logical));
    // Both ways round outwards, so a rectangle may grow but loses no pixel: (16, 31, 5, 5) at 1.5
    // becomes (10, 20, 4, 4), and that becomes (15, 30, 6, 6).
    QVERIFY(ScreenPlace::devicePixels(ScreenPlace::logicalPixels(device, ratio), ratio).contains(device));
}

using Screens = QList<QRect>;

void TestScreenPlace::pulledOnScreen_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QPoint>("pulledTo"); // (-1, -1): stays

    // Stands for an empty result, so no row may expect a real pull to (-1, -1).
    const QPoint stays(-1, -1);
    const Screens one{QRect(0, 0, 1024, 768)};
    const Screens two{QRect(0, 0, 1024, 768), QRect(1024, 0, 1920, 1080)};

    QTest::newRow("on the screen") << QRect(100, 100, 128, 128) << one << stays;
    QTest::newRow("one pixel on it") << QRect(1023, 767, 128, 128) << one << stays;
    QTest::newRow("right of it") << QRect(5000, 100, 128, 128) << one << QPoint(896, 100);
    QTest::newRow("below and left of it") << QRect(-300, 900, 128, 128) << one << QPoint(0, 640);
    QTest::newRow("touching its edge") << QRect(1024, 0, 128, 128) << one << QPoint(896, 0);
    QTest::newRow("on the second screen") << QRect(2000, 900, 128, 128) << two << stays;
    QTest::newRow("nearer the second screen") << QRect(3500, 500, 128, 128) << two << QPoint(2816, 500);
    // The window is 432 pixels below the first screen but 796 to the left of the second, so the
    // first is nearer; 768 - 128 = 640 puts the window's bottom edge on that screen's.
    QTest::newRow("below the first, nearer it") << QRect(100, 1200, 128, 128) << two << QPoint(100, 640);
    QTest::newRow("screen smaller than the window")
        << QRect(500, 500, 128, 128) << Screens{QRect(0, 0, 100, 100)} << QPoint(0, 0);
    QTest::newRow("no screen at all") << QRect(5000, 100, 128, 128) << Screens{} << stays;
}

void TestScreenPlace::pulledOnScreen()
{
    QFETCH(QRect, window);
    QFETCH(Screens, screens);
    QFETCH(QPoint, pulledTo);
    const std::optional<QPoint> pulled = ScreenPlace::pulledOnScreen(window, screens);
    QCOMPARE(pulled.value_or(QPoint(-1, -1)), pulledTo);
}

QTEST_GUILESS_MAIN(TestScreenPlace)
#include "tst_screenplace.moc"
