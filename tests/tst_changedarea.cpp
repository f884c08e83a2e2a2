// What a window repaints after a draw: the rectangle around every pixel that changed.

#include "core/ChangedArea.h"

#include <QImage>
#include <QTest>

// Holds ::changedArea to the exact rectangle it gives for two images of the face. Each data row
// names the pixels to turn red, the size and format of the second image, and the rectangle
// expected. The test derives the second image from a white first one, paints those pixels and
// compares. Pixels go in as device pixels, while the rectangle comes back divided by the ratio.
class TestChangedArea : public QObject
{
    Q_OBJECT

private slots:
    void changedArea_data();
    void changedArea();
};

void TestChangedArea::changedArea_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QList<QPoint>>("changed"); // device pixels
    QTest::addColumn<QSize>("sizeAfter");
    QTest::addColumn<QImage::Format>("formatAfter");
    QTest::addColumn<QRect>("area");

    const QSize side(128, 128);
    const QImage::Format format = QImage::Format_RGB32;
    QTest::newRow("nothing") << 1.0 << QList<QPoint>{} << side << format << QRect();
    QTest::newRow("one pixel") << 1.0 << QList<QPoint>{{5, 7}} << side << format << QRect(5, 7, 1, 1);
    QTest::newRow("first and last pixel of a row")
        << 1.0 << QList<QPoint>{{0, 40}, {127, 40}} << side << format << QRect(0, 40, 128, 1);
    QTest::newRow("far apart") << 1.0 << QList<QPoint>{{100, 2}, {3, 90}} << side << format
                               << QRect(QPoint(3, 2), QPoint(100, 90));
    QTest::newRow("the bottom-right corner") << 1.0 << QList<QPoint>{{127, 127}} << side << format
                                             << QRect(127, 127, 1, 1);
    // Halves round down: device pixel (5, 7) lies in pixel (2, 3).
    QTest::newRow("twice the density: the pixel it is part of")
        << 2.0 << QList<QPoint>{{5, 7}} << QSize(256, 256) << format << QRect(2, 3, 1, 1);
    // Device pixels 9 and 10 fall in pixels 4 and 5, so the rectangle is two wide and two high.
    QTest::newRow("twice the density: pixels on both sides of a border")
        << 2.0 << QList<QPoint>{{9, 9}, {10, 10}} << QSize(256, 256) << format << QRect(4, 4, 2, 2);
    // The rectangle is that of the second image, 64 wide, not the first's 128.
    QTest::newRow("another size: all of it") << 1.0 << QList<QPoint>{} << QSize(64, 128) << format
                                             << QRect(0, 0, 64, 128);
    QTest::newRow("another format: all of it") << 1.0 << QList<QPoint>{} << side
                                               << QImage::Format_ARGB32_Premultiplied << QRect(0, 0, 128, 128);
}

void TestChangedArea::changedArea()
{
    QFETCH(qreal, ratio);
    QFETCH(QList<QPoint>, changed);
    QFETCH(QSize, sizeAfter);
    QFETCH(QImage::Format, formatAfter);
    QFETCH(QRect, area);

    QImage before(QSize(128, 128) * ratio, QImage::Format_RGB32);
    before.fill(Qt::white);
    before.setDevicePixelRatio(ratio);
    // A size other than the first image's gives an image with unset pixels, so such a row can only
    // expect the whole area.
    QImage after = before.size() == sizeAfter ? before.convertToFormat(formatAfter) : QImage(sizeAfter, formatAfter);
    after.setDevicePixelRatio(ratio);
    for (const QPoint &pixel : changed)
        after.setPixel(pixel, qRgb(255, 0, 0));

    // The leading :: is needed, as the test method of the same name hides the function.
    QCOMPARE(::changedArea(before, after), area);
}

QTEST_GUILESS_MAIN(TestChangedArea)
#include "tst_changedarea.moc"
