// The face kept from one second to the next: what it redraws must always be the whole draw, and
// what it reports as changed must hold every pixel that changed.

#include "core/ClockFace.h"

#include <QRandomGenerator>
#include <QTest>

using ClockRenderer::ClockTime;

namespace {

// A background whose every pixel differs from its neighbours, so that a rectangle restored from
// the wrong place, or not at all, shows.
QImage patternedBackground(qreal ratio)
{
    const int side = ClockRenderer::deviceSide(ratio);
    QImage background(side, side, QImage::Format_RGB32);
    // A step to the right adds 37 to red and a step down adds 11, both modulo 256, so no pixel
    // equals the one beside or below it. At (7, 0) red is 259 & 255, which is 3.
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            background.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xff, (x * 5 ^ y * 23) & 0xff, (x + y) * 3 & 0xff));
    }
    background.setDevicePixelRatio(ratio);
    return background;
}

// Red hands are what seeThroughFaceHasOpaqueHands looks for, so another colour here must be
// changed there too.
Settings handSettings(qint32 hideSecondHand, qint32 hideHandsAndDial, qint32 smooth = 0)
{
    Settings settings;
    settings.handColour = 0x0000ff; // red in the stored BGR order
    settings.hideSecondHand = hideSecondHand;
    settings.hideHandsAndDial = hideHandsAndDial;
    settings.smooth = smooth;
    return settings;
}

// Takes 0 to 86399: 43199 gives 11:59:59.
ClockTime timeAt(int secondsOfDay)
{
    return {secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60};
}

} // namespace

// Holds ClockFace, which keeps its image between draws, to ClockRenderer::withHands, which draws
// the same settings and time from scratch. One test runs a long series of times through a single
// face, one changes the look while the time stands still, and one tells hand pixels from
// background pixels on a see-through face.
class TestClockFace : public QObject
{
    Q_OBJECT

private slots:
    void everyDrawIsTheWholeDraw_data();
    void everyDrawIsTheWholeDraw();
    void drawsAllOfItWhenTheLookChanges_data();
    void drawsAllOfItWhenTheLookChanges();
    void seeThroughFaceHasOpaqueHands_data();
    void seeThroughFaceHasOpaqueHands();
};

void TestClockFace::everyDrawIsTheWholeDraw_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<qint32>("hideSecondHand");
    QTest::addColumn<qint32>("hideHandsAndDial");
    QTest::addColumn<qint32>("faceOpacity"); // the desktop showing through the background
    QTest::addColumn<int>("smooth");         // 0 off, 1 on, 2 turned on and off as the clock runs

    // Sides that are not a whole multiple, as at ratio 1.5, are covered too, since a rectangle
    // rounded too small would leave old hand pixels behind.
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        QTest::addRow("second hand shown, ratio %g", ratio) << ratio << 0 << 0 << 100 << 0;
        QTest::addRow("second hand hidden, ratio %g", ratio) << ratio << 1 << 0 << 100 << 0;
        QTest::addRow("smooth, second hand shown, ratio %g", ratio) << ratio << 0 << 0 << 100 << 1;
        QTest::addRow("smooth, second hand hidden, ratio %g", ratio) << ratio << 1 << 0 << 100 << 1;
        QTest::addRow("smooth turned on and off, ratio %g", ratio) << ratio << 0 << 0 << 100 << 2;
    }
    // With the hands hidden, each draw after the first must report an empty area, whatever the
    // time.
    QTest::newRow("hands hidden") << 1.0 << 0 << 1 << 100 << 0;
    QTest::newRow("hands hidden, smooth") << 1.0 << 0 << 1 << 100 << 1;
    QTest::newRow("see-through face") << 1.0 << 0 << 0 << 50 << 0;
    QTest::newRow("see-through face, ratio 2") << 2.0 << 0 << 0 << 20 << 0;
    QTest::newRow("see-through face, smooth, ratio 2") << 2.0 << 0 << 0 << 40 << 1;
}

void TestClockFace::everyDrawIsTheWholeDraw()
{
    QFETCH(qreal, ratio);
    QFETCH(qint32, hideSecondHand);
    QFETCH(qint32, hideHandsAndDial);
    QFETCH(qint32, faceOpacity);
    QFETCH(int, smooth);

    // Made once and passed unchanged to each draw: another background has the whole face redrawn,
    // which would leave no partial draws to check.
    const QImage background = ClockRenderer::seeThrough(patternedBackground(ratio), faceOpacity);
    Settings settings = handSettings(hideSecondHand, hideHandsAndDial, smooth == 1 ? 1 : 0);

    // Second by second across a new hour, then jumps anywhere (the time set, a resume).
    QList<int> times;
    // Runs from 11:58:50 to 12:01:09, 140 times in all, so the minute changes three times and the
    // hour once.
    for (int second = 11 * 3600 + 58 * 60 + 50; second < 12 * 3600 + 60 + 10; ++second)
        times.append(second);
    times.append(times.last()); // the same second again
    // The fixed seed gives the same jumps on each run, so a failure can be repeated.
    QRandomGenerator random(20261216);
    for (int jump = 0; jump < 150; ++jump)
        times.append(int(random.bounded(24 * 3600)));

    ClockFace face;
    // Fills the face before the loop, which starts at 1 because each step needs an earlier image
    // and an earlier time to compare with.
    face.draw(background, settings, timeAt(times.first()));
    int partialDraws = 0;
    for (qsizetype i = 1; i < times.size(); ++i) {
        const ClockTime time = timeAt(times[i]);
        // The repeated second has index 140, a multiple of 7, so with smooth at 2 it is drawn with
        // the setting switched and only the look differs.
        const bool switched = smooth == 2 && i % 7 == 0;
        if (switched)
            settings.smooth = 1 - settings.smooth;
        // Taken before the draw, which changes the image the face holds.
        const QImage before = face.image().copy();
        const QRect area = face.draw(background, settings, time);

        const QImage whole = ClockRenderer::withHands(background, settings, time);
        // Checked on its own, because comparing two images looks at their size, format and pixels,
        // not at their ratio.
        QCOMPARE(face.image().devicePixelRatio(), ratio);
        if (face.image() != whole)
            QFAIL(qPrintable(QStringLiteral("the face at %1:%2:%3 is not the whole draw")
                                 .arg(time.hour)
                                 .arg(time.minute)
                                 .arg(time.second)));

        // The area is in device pixels here, as x and y are. It may be larger than what changed,
        // but a changed pixel outside it would stay stale on the screen.
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                if (!area.contains(x, y) && whole.pixel(x, y) != before.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) changed outside the area at %3:%4:%5")
                                         .arg(x)
                                         .arg(y)
                                         .arg(time.hour)
                                         .arg(time.minute)
                                         .arg(time.second)));
            }
        }
        if ((times[i] == times[i - 1] && !switched) || hideHandsAndDial != 0)
            QVERIFY2(area.isEmpty(), "nothing moved, so nothing is reported as changed");
        // Counts draws that report something, but less than the whole face. With 291 times, more
        // than 145 draws must be partial; the 139 one-second steps cannot reach that alone, so
        // some of the jumps must be partial as well.
        if (!area.isEmpty() && area != whole.rect())
            ++partialDraws;
    }
    // The point of keeping the face: a tick that moves a hand redraws only around it.
    if (hideHandsAndDial == 0)
        QVERIFY2(partialDraws > times.size() / 2, qPrintable(QString::number(partialDraws)));
}

void TestClockFace::drawsAllOfItWhenTheLookChanges_data()
{
    QTest::addColumn<bool>("newBackground");
    QTest::addColumn<bool>("newColour");
    QTest::addColumn<QRect>("area");

    // Side serves as the device size too, since this test runs at ratio 1.
    const QRect all(0, 0, ClockRenderer::Side, ClockRenderer::Side);
    QTest::newRow("same background, same colour: nothing") << false << false << QRect();
    QTest::newRow("another background") << true << false << all;
    QTest::newRow("another hand colour") << false << true << all;
}

void TestClockFace::drawsAllOfItWhenTheLookChanges()
{
    QFETCH(bool, newBackground);
    QFETCH(bool, newColour);
    QFETCH(QRect, area);

    QImage background = patternedBackground(1);
    Settings settings = handSettings(0, 0);
    const ClockTime time{10, 8, 30};
    ClockFace face;
    // A new face has nothing to keep, so its first draw reports all of it.
    QCOMPARE(face.draw(background, settings, time), QRect(0, 0, ClockRenderer::Side, ClockRenderer::Side));

    if (newBackground) {
        background = background.copy();
        background.fill(Qt::white);
    }
    // Green sits in the middle byte, so this value reads the same in RGB and BGR order.
    if (newColour)
        settings.handColour = 0x00ff00;
    // The time is the one already drawn, so only the background or the colour can cause a redraw;
    // with neither changed the area must be QRect().
    QCOMPARE(face.draw(background, settings, time), area);
    QCOMPARE(face.image(), ClockRenderer::withHands(background, settings, time));
}

void TestClockFace::seeThroughFaceHasOpaqueHands_data()
{
    QTest::addColumn<qint32>("opacity");
    QTest::addColumn<int>("alpha"); // of the background's pixels
    QTest::newRow("100: opaque as ever") << 100 << 255;
    QTest::newRow("80") << 80 << 204;
    // Half of 255 is 127.5, so the alpha is rounded to the nearest, not cut off.
    QTest::newRow("50") << 50 << 128;
    QTest::newRow("20, the least") << 20 << 51;
}

// Where the desktop shows through the face, it shows through the picture and the dial alike, at
// the face's opacity, and never through the hands: every hand pixel is the hand colour, opaque.
void TestClockFace::seeThroughFaceHasOpaqueHands()
{
    QFETCH(qint32, opacity);
    QFETCH(int, alpha);

    // The opaque pattern serves twice: seen through, it is the background under test, and drawn
    // with opaque hands it shows where the hands lie.
    const QImage opaque = patternedBackground(1);
    const Settings settings = handSettings(0, 0);
    const ClockTime time{10, 8, 30};
    ClockFace face;
    face.draw(ClockRenderer::seeThrough(opaque, opacity), settings, time);
    const QImage &drawn = face.image();
    const QImage opaqueHands = ClockRenderer::withHands(opaque, settings, time);
    const QRgb hand = qRgb(255, 0, 0);
    int handPixels = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // The see-through image stores its colours multiplied by alpha, so they are divided
            // back before they are compared with opaque ones.
            const QRgb pixel = qUnpremultiply(drawn.pixel(x, y));
            // A pixel that the hands changed on the opaque face belongs to a hand; the others must
            // show the background.
            if (opaqueHands.pixel(x, y) != opaque.pixel(x, y)) {
                ++handPixels;
                QCOMPARE(pixel, hand);
                continue;
            }
            // Unpremultiplied, the background as it was, within the rounding of its alpha.
            QCOMPARE(qAlpha(pixel), alpha);
            const QRgb under = opaque.pixel(x, y);
            // Premultiplied at alpha 51, a channel has only 52 levels, 5 apart once divided back,
            // so the tolerance is 255 / 51 + 1 = 6. At alpha 128 it is 2.
            const auto near = [alpha](int seen, int was) { return qAbs(seen - was) <= 255 / alpha + 1; };
            if (!near(qRed(pixel), qRed(under)) || !near(qGreen(pixel), qGreen(under))
                || !near(qBlue(pixel), qBlue(under)))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4 seen through")
                                     .arg(x)
                                     .arg(y)
                                     .arg(pixel, 8, 16)
                                     .arg(under, 8, 16)));
        }
    }
    // Without this the test would pass on a face with no hands at all, as each pixel would then be
    // checked as background.
    QVERIFY(handPixels > 100);
}

QTEST_GUILESS_MAIN(TestClockFace)
#include "tst_clockface.moc"
