#include "art/Artwork.h"
#include "core/ClockRenderer.h"
#include "core/SettingsStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using ClockRenderer::handEnd;

namespace {

// The settings as the store gives them to the clock for these stored lines.
Settings storedSettings(const QByteArray &storeLines)
{
    Settings settings;
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QDir().mkpath(dir.filePath("Kestrune"));
    QFile store(dir.filePath("Kestrune/0021.conf"));
    store.open(QIODevice::WriteOnly);
    store.write("[Locate]\n" + storeLines);
    store.close();
    SettingsStore::load(settings);
    return settings;
}

ClockRenderer::Dials builtInDials()
{
    static const ImageList colour = Artwork::colourDials();
    static const ImageList original = Artwork::originalDials();
    return {colour, original};
}

// The picture as the decoder places it for these settings on a face of `side` device pixels.
PlacedPicture placed(const QImage &picture, const Settings &settings, int side)
{
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    picture.save(&buffer, "PNG");
    buffer.seek(0);
    return PictureDecoder::decode(&buffer, ClockRenderer::placement(settings), side);
}

// Draws the clock from stored lines, as the store would give them to the clock, at `ratio`
// device pixels to a logical pixel.
QImage renderStored(const QByteArray &storeLines, QTime time, const QImage &picture = {}, qreal ratio = 1)
{
    const Settings settings = storedSettings(storeLines);
    return ClockRenderer::render(settings, {time.hour(), time.minute(), time.second()},
                                 placed(picture, settings, ClockRenderer::deviceSide(ratio)), builtInDials(), ratio);
}

QString at(QPoint p)
{
    return QString("(%1, %2)").arg(p.x()).arg(p.y());
}

} // namespace

class TestRenderer : public QObject
{
    Q_OBJECT

private slots:
    void handEnds_data();
    void handEnds();
    void handsOverWhiteFace_data();
    void handsOverWhiteFace();
    void handsAreNotEnlarged();
    void pictureModes_data();
    void pictureModes();
    void dialFace_data();
    void dialFace();
    void dialFaceAsPixelArt_data();
    void dialFaceAsPixelArt();
    void pictureForAnotherRatioStandsIn_data();
    void pictureForAnotherRatioStandsIn();
};

void TestRenderer::handEnds_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("length");
    QTest::addColumn<QPoint>("end");

    QTest::newRow("0:00:00 second") << 0 << 45 << QPoint(64, 19);
    QTest::newRow("0:00:00 minute") << 0 << 40 << QPoint(64, 24);
    QTest::newRow("0:00:00 hour") << 0 << 30 << QPoint(64, 34);
    QTest::newRow("3:00 hour") << 15 << 30 << QPoint(94, 64);
    QTest::newRow("15:00 hour repeats 3:00") << 75 << 30 << QPoint(94, 64);
    QTest::newRow("6:30 hour") << 32 << 30 << QPoint(58, 93);
    QTest::newRow("1:30 hour") << 7 << 30 << QPoint(84, 42);
    QTest::newRow("9:45:30 hour") << 48 << 30 << QPoint(35, 55);
    QTest::newRow("9:45:30 minute") << 45 << 40 << QPoint(24, 64);
    QTest::newRow("9:45:30 second") << 30 << 45 << QPoint(64, 109);
    QTest::newRow("23:59 hour") << 119 << 30 << QPoint(61, 34);
}

void TestRenderer::handEnds()
{
    QFETCH(int, value);
    QFETCH(int, length);
    QFETCH(QPoint, end);
    QCOMPARE(handEnd(value, length, {64, 64}), end);
}

void TestRenderer::handsOverWhiteFace_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("secPrint");
    QTest::addColumn<QList<QPoint>>("handPixels");
    QTest::addColumn<QList<QPoint>>("whitePixels");
    QTest::addColumn<qreal>("ratio"); // device pixels to a logical pixel; the points are device pixels

    QTest::newRow("0:00:00") << QTime(0, 0, 0) << 0 << QList<QPoint>{{64, 20}, {64, 30}, {64, 40}, {64, 63}}
                             << QList<QPoint>{{64, 17}, {70, 40}, {30, 64}} << 1.0;
    QTest::newRow("9:45:30") << QTime(9, 45, 30) << 0 << QList<QPoint>{{36, 55}, {25, 64}, {64, 108}, {50, 64}}
                             << QList<QPoint>{{64, 30}, {100, 64}, {64, 112}} << 1.0;
    QTest::newRow("second hand hidden") << QTime(9, 45, 30) << 1 << QList<QPoint>{{36, 55}, {25, 64}}
                                        << QList<QPoint>{{64, 108}, {64, 90}} << 1.0;
    // Centre (128, 128); the hands 90, 80 and 60 device pixels long, 2, 4 and 4 wide. The second
    // hand ends at y = 38 and covers x = 127 and 128; the minute hand ends at y = 48.
    QTest::newRow("0:00:00 at 2") << QTime(0, 0, 0) << 0
                                  << QList<QPoint>{{128, 38}, {127, 38}, {127, 47}, {126, 48}, {129, 48}, {129, 120}}
                                  << QList<QPoint>{{128, 37}, {126, 40}, {129, 40}, {125, 60}, {130, 60}} << 2.0;
    // The hour hand ends at x = 188 and covers y = 126 to 129; the second hand ends at x = 38 and
    // covers y = 127 and 128. A flat end covers the end pixel only on the side the line comes from.
    QTest::newRow("3:00:45 at 2") << QTime(3, 0, 45) << 0
                                  << QList<QPoint>{{187, 128}, {187, 126}, {187, 129}, {38, 128}, {38, 127}, {128, 48}}
                                  << QList<QPoint>{{188, 128}, {187, 125}, {187, 130}, {37, 128},
                                                   {38, 126},  {38, 129},  {128, 47}}
                                  << 2.0;
    // Centre (96, 96); the second hand 67.5 long, whose end rounds to the even 68 (y = 28), and
    // 2 wide (x = 95 and 96); the minute hand 60 long and 3 wide (x = 95 to 97).
    QTest::newRow("0:00:00 at 1.5") << QTime(0, 0, 0) << 0 << QList<QPoint>{{96, 28}, {95, 28}, {95, 36}, {97, 36}}
                                    << QList<QPoint>{{96, 27}, {94, 30}, {97, 30}, {94, 40}, {98, 40}} << 1.5;
    // A clock of 150, 200 or 300 % is drawn as at that many times the screen's ratio: at 1 and 2
    // that is 1.5 (above), 2 (above), 3, 4 and 6. The second hand is 45 times the ratio long and
    // as many whole pixels wide as the ratio rounds to, on either side of the centre as at 1.5 and 2.
    QTest::newRow("0:00:00 at 3: 300 % at 1, 150 % at 2")
        << QTime(0, 0, 0) << 0 << QList<QPoint>{{192, 57}, {191, 57}, {193, 57}}
        << QList<QPoint>{{192, 56}, {190, 57}, {194, 57}} << 3.0;
    QTest::newRow("0:00:00 at 4: 200 % at 2") << QTime(0, 0, 0) << 0 << QList<QPoint>{{256, 76}, {254, 76}, {257, 76}}
                                              << QList<QPoint>{{256, 75}, {253, 76}, {258, 76}} << 4.0;
    QTest::newRow("0:00:00 at 6: 300 % at 2")
        << QTime(0, 0, 0) << 0 << QList<QPoint>{{384, 114}, {381, 114}, {386, 114}}
        << QList<QPoint>{{384, 113}, {380, 114}, {387, 114}} << 6.0;
}

void TestRenderer::handsOverWhiteFace()
{
    QFETCH(QTime, time);
    QFETCH(int, secPrint);
    QFETCH(QList<QPoint>, handPixels);
    QFETCH(QList<QPoint>, whitePixels);
    QFETCH(qreal, ratio);

    const QImage surface = renderStored("Color=255\nSec_Print=" + QByteArray::number(secPrint) + '\n', time, {}, ratio);
    // 128 logical pixels, drawn in device pixels.
    const int side = qRound(128 * ratio);
    QCOMPARE(surface.size(), QSize(side, side));
    QCOMPARE(surface.devicePixelRatio(), ratio);
    for (QPoint p : handPixels)
        QVERIFY2(surface.pixel(p) == qRgb(255, 0, 0), qPrintable(at(p)));
    for (QPoint p : whitePixels)
        QVERIFY2(surface.pixel(p) == qRgb(255, 255, 255), qPrintable(at(p)));

    // Lines are not smoothed: every pixel is either the face or the hand colour.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            QVERIFY(surface.pixel(x, y) == qRgb(255, 255, 255) || surface.pixel(x, y) == qRgb(255, 0, 0));
}

void TestRenderer::handsAreNotEnlarged()
{
    // Slanted hands drawn at the device's resolution step by single device pixels, where an
    // enlarged 1x drawing would repeat each pixel as a 2 x 2 block.
    const QImage twice = renderStored("Color=255\n", {1, 7, 7}, {}, 2);
    int steps = 0;
    for (int y = 0; y < 256; y += 2)
        for (int x = 0; x < 256; x += 2)
            steps += twice.pixel(x, y) != twice.pixel(x + 1, y + 1);
    QVERIFY(steps > 0);
}

// Every pixel of the picture tells where it came from, and none is white.
static QRgb sourceColour(int x, int y)
{
    return qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256);
}

static QPoint sourceOf(QRgb colour)
{
    return {qRed(colour) + (qBlue(colour) / 16) * 256, qGreen(colour) + (qBlue(colour) % 16) * 256};
}

void TestRenderer::pictureModes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fit");
    QTest::addColumn<int>("centre");
    QTest::addColumn<QPoint>("offset"); // where surface (0, 0) reads the picture; unused for fit
    QTest::addColumn<qreal>("ratio");   // device pixels to a logical pixel; offsets are device pixels

    QTest::newRow("top-left, smaller picture leaves white") << QSize(100, 60) << 0 << 0 << QPoint(0, 0) << 1.0;
    QTest::newRow("top-left, larger picture is cut") << QSize(300, 200) << 0 << 0 << QPoint(0, 0) << 1.0;
    QTest::newRow("centre 300 x 200") << QSize(300, 200) << 0 << 1 << QPoint(86, 36) << 1.0;
    QTest::newRow("centre 101 wide truncates toward zero") << QSize(101, 200) << 0 << 1 << QPoint(-13, 36) << 1.0;
    QTest::newRow("fit 640 x 480") << QSize(640, 480) << 1 << 0 << QPoint() << 1.0;
    QTest::newRow("fit wins over centre") << QSize(640, 480) << 1 << 1 << QPoint() << 1.0;
    QTest::newRow("fit enlarges 50 x 30") << QSize(50, 30) << 1 << 0 << QPoint() << 1.0;
    // A picture pixel is a device pixel, as an image viewer shows a picture at 100 %.
    QTest::newRow("top-left at 2, larger picture is cut") << QSize(300, 200) << 0 << 0 << QPoint(0, 0) << 2.0;
    QTest::newRow("centre 300 x 200 at 2") << QSize(300, 200) << 0 << 1 << QPoint(22, -28) << 2.0;
    QTest::newRow("centre 101 wide at 1.5") << QSize(101, 200) << 0 << 1 << QPoint(-45, 4) << 1.5;
    // Read at the device's resolution: every pixel of a picture the face's device size shows.
    QTest::newRow("fit 256 square at 2") << QSize(256, 256) << 1 << 0 << QPoint() << 2.0;
    QTest::newRow("fit 192 square at 1.5") << QSize(192, 192) << 1 << 0 << QPoint() << 1.5;
    QTest::newRow("fit 640 x 480 at 2") << QSize(640, 480) << 1 << 0 << QPoint() << 2.0;
    QTest::newRow("fit 640 x 480 at 1.5") << QSize(640, 480) << 1 << 0 << QPoint() << 1.5;
    // The picture is read at a larger clock's size, a picture pixel to a device pixel.
    QTest::newRow("fit 384 square at 3: 300 % at 1") << QSize(384, 384) << 1 << 0 << QPoint() << 3.0;
    QTest::newRow("fit 640 x 480 at 4: 200 % at 2") << QSize(640, 480) << 1 << 0 << QPoint() << 4.0;
    QTest::newRow("centre 300 x 200 at 3") << QSize(300, 200) << 0 << 1 << QPoint(-42, -92) << 3.0;
    QTest::newRow("top-left at 6: 300 % at 2") << QSize(1000, 900) << 0 << 0 << QPoint(0, 0) << 6.0;
}

void TestRenderer::pictureModes()
{
    QFETCH(QSize, size);
    QFETCH(int, fit);
    QFETCH(int, centre);
    QFETCH(QPoint, offset);
    QFETCH(qreal, ratio);

    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, sourceColour(x, y));

    const QImage surface = renderStored(
        QString("NoPrint=1\nFiles=1\nFile1=/any\nG_Size=%1\nCenter=%2\n").arg(fit).arg(centre).toUtf8(), {10, 0, 0},
        picture, ratio);
    const int side = qRound(128 * ratio);
    QCOMPARE(surface.size(), QSize(side, side));

    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb shown = surface.pixel(x, y);
            if (fit) {
                // Nearest rows and columns, never a blend of neighbours.
                const QPoint from = sourceOf(shown);
                QVERIFY(shown != qRgb(255, 255, 255));
                QVERIFY2(from.x() >= x * size.width() / side - 1 && from.x() <= (x + 1) * size.width() / side,
                         qPrintable(QString("column %1 from %2").arg(x).arg(from.x())));
                QVERIFY2(from.y() >= y * size.height() / side - 1 && from.y() <= (y + 1) * size.height() / side,
                         qPrintable(QString("row %1 from %2").arg(y).arg(from.y())));
                QCOMPARE(shown, sourceColour(from.x(), from.y()));
                // A picture as large as the face in device pixels or larger: no picture pixel
                // shows twice, as it would if it were read for fewer pixels and enlarged.
                if (x > 0 && size.width() >= side)
                    QVERIFY2(from.x() > sourceOf(surface.pixel(x - 1, y)).x(), qPrintable(at({x, y})));
                if (y > 0 && size.height() >= side)
                    QVERIFY2(from.y() > sourceOf(surface.pixel(x, y - 1)).y(), qPrintable(at({x, y})));
            } else {
                const QPoint from = QPoint(x, y) + offset;
                const QRgb expected = QRect(QPoint(), size).contains(from) ? sourceColour(from.x(), from.y())
                                                                           : qRgb(255, 255, 255);
                QVERIFY2(shown == expected, qPrintable(QString("(%1, %2)").arg(x).arg(y)));
            }
        }
    }
}

void TestRenderer::dialFace_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QList<QRgb>>("faceColours");
    QTest::addColumn<int>("facePixels");

    const QList<QRgb> red{qRgb(255, 0, 0)};
    const QList<QRgb> original0{qRgb(140, 0, 0), qRgb(255, 0, 0), qRgb(255, 255, 255)};
    QTest::newRow("red numerals") << QByteArray("Moji=1\nMColor=2\n") << red << 564;
    QTest::newRow("original face 0") << QByteArray("Moji=1\nO_Moji=1\nO_Moji_Num=0\nMColor=2\n") << original0 << 444;
    QTest::newRow("no dial wanted") << QByteArray("Moji=0\nMColor=2\n") << red << 0;
    QTest::newRow("Moji 2 is not 1") << QByteArray("Moji=2\nMColor=2\n") << red << 0;
    QTest::newRow("hands and dial hidden") << QByteArray("Moji=1\nMColor=2\nNoPrint=1\n") << red << 0;
    QTest::newRow("MColor past the dials") << QByteArray("Moji=1\nMColor=18\n") << red << 0;
    QTest::newRow("negative MColor") << QByteArray("Moji=1\nMColor=-1\n") << red << 0;
    QTest::newRow("user face not loaded") << QByteArray("Moji=1\nO_Moji=1\nO_Moji_Num=3\n") << original0 << 0;
}

void TestRenderer::dialFace()
{
    QFETCH(QByteArray, settings);
    QFETCH(QList<QRgb>, faceColours);
    QFETCH(int, facePixels);

    // A grey picture under the face, blue hands over it.
    QImage grey(128, 128, QImage::Format_RGB32);
    grey.fill(QColor(90, 90, 90));
    const QImage surface = renderStored(settings + "Color=0xFF0000\nFiles=1\nFile1=/any\n", {10, 9, 30}, grey);
    int face = 0;
    int hands = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            face += faceColours.contains(surface.pixel(x, y));
            hands += surface.pixel(x, y) == qRgb(0, 0, 255);
        }
    }
    // The hands never reach the numerals or the marks, so the whole face shows under them.
    QCOMPARE(face, facePixels);
    QCOMPARE(hands > 0, !settings.contains("NoPrint=1"));
}

// The face pixels that a device pixel along one axis lies on at `ratio`: one, or two where the
// device pixel straddles them.
static QList<int> facePixelsUnder(int device, qreal ratio)
{
    QList<int> pixels;
    for (int pixel = int(device / ratio); pixel < (device + 1) / ratio; ++pixel)
        pixels.append(pixel);
    return pixels;
}

void TestRenderer::dialFaceAsPixelArt_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<qreal>("ratio");

    const QByteArray numerals = "Moji=1\nMColor=2\n";
    const QByteArray marks = "Moji=1\nO_Moji=1\nO_Moji_Num=0\n";
    QTest::newRow("numerals at 2") << numerals << 2.0;
    QTest::newRow("marks at 2") << marks << 2.0;
    QTest::newRow("numerals at 3") << numerals << 3.0;
    QTest::newRow("numerals at 1.5") << numerals << 1.5;
    QTest::newRow("marks at 1.5") << marks << 1.5;
    // The sizes of 150, 200 and 300 % at ratios 1 and 2; 1.5 and 2 are above.
    QTest::newRow("numerals at 3: 300 % at 1, 150 % at 2") << numerals << 3.0;
    QTest::newRow("marks at 3") << marks << 3.0;
    QTest::newRow("numerals at 4: 200 % at 2") << numerals << 4.0;
    QTest::newRow("marks at 6: 300 % at 2") << marks << 6.0;
}

void TestRenderer::dialFaceAsPixelArt()
{
    QFETCH(QByteArray, settings);
    QFETCH(qreal, ratio);

    // Over white, where the art's transparent pixels show white.
    const Settings stored = storedSettings(settings);
    const QImage once = ClockRenderer::background(stored, {}, builtInDials());
    const QImage scaled = ClockRenderer::background(stored, {}, builtInDials(), ratio);
    QCOMPARE(scaled.size(), once.size() * ratio);
    QCOMPARE(scaled.devicePixelRatio(), ratio);

    // Every face pixel is a square of `ratio` device pixels: the device pixels wholly inside one
    // show its colour, so at a whole ratio each is a clean block, exactly; and a device pixel that
    // straddles face pixels (at 1.5, one in three) shows their even mix. Reducing by area leaves
    // a unit or two of rounding.
    for (int y = 0; y < scaled.height(); ++y) {
        for (int x = 0; x < scaled.width(); ++x) {
            int red = 0, green = 0, blue = 0, count = 0;
            for (int fy : facePixelsUnder(y, ratio)) {
                for (int fx : facePixelsUnder(x, ratio)) {
                    const QRgb pixel = once.pixel(fx, fy);
                    red += qRed(pixel);
                    green += qGreen(pixel);
                    blue += qBlue(pixel);
                    ++count;
                }
            }
            const QRgb shown = scaled.pixel(x, y);
            const int tolerance = ratio == int(ratio) ? 0 : 2;
            QVERIFY2(qAbs(qRed(shown) - red / count) <= tolerance && qAbs(qGreen(shown) - green / count) <= tolerance
                         && qAbs(qBlue(shown) - blue / count) <= tolerance,
                     qPrintable(at({x, y}) + QString(" shows %1").arg(shown, 8, 16)));
        }
    }
}

void TestRenderer::pictureForAnotherRatioStandsIn_data()
{
    QTest::addColumn<int>("centre");
    QTest::addColumn<QPoint>("offset"); // the picture pixel at the face's top-left

    QTest::newRow("fit") << 0 << QPoint(0, 0);
    QTest::newRow("centre") << 1 << QPoint(86, 36);
}

void TestRenderer::pictureForAnotherRatioStandsIn()
{
    QFETCH(int, centre);
    QFETCH(QPoint, offset);

    // Read for a face of 128 device pixels (the screen the clock was on) and drawn at 2 until the
    // picture is read again: each of its pixels covers 2 x 2 device pixels, where it was.
    const QSize size = centre ? QSize(300, 200) : QSize(128, 128);
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, sourceColour(x, y));
    const Settings settings = storedSettings(
        QString("Files=1\nFile1=/any\nG_Size=%1\nCenter=%2\n").arg(1 - centre).arg(centre).toUtf8());
    const QImage surface = ClockRenderer::background(settings, placed(picture, settings, 128), builtInDials(), 2);

    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            QVERIFY2(sourceOf(surface.pixel(x, y)) == QPoint(x / 2, y / 2) + offset, qPrintable(at({x, y})));
}

QTEST_GUILESS_MAIN(TestRenderer)
#include "tst_renderer.moc"
