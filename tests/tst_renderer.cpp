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

// Draws the clock from stored lines, as the store would give them to the clock.
QImage renderStored(const QByteArray &storeLines, QTime time, const QImage &picture = {})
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
    static const ImageList colour = Artwork::colourDialFaces();
    static const ImageList original = Artwork::originalDialFaces();
    // The picture comes to the renderer as the decoder places it for these settings.
    PlacedPicture placed;
    if (!picture.isNull()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        picture.save(&buffer, "PNG");
        buffer.seek(0);
        placed = PictureDecoder::decode(&buffer, ClockRenderer::placement(settings), ClockRenderer::Side);
    }
    return ClockRenderer::render(settings, {time.hour(), time.minute(), time.second()}, placed,
                                 {colour, original});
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
    void pictureModes_data();
    void pictureModes();
    void dialFace_data();
    void dialFace();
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

    QTest::newRow("0:00:00") << QTime(0, 0, 0) << 0
                             << QList<QPoint>{{64, 20}, {64, 30}, {64, 40}, {64, 63}}
                             << QList<QPoint>{{64, 17}, {70, 40}, {30, 64}};
    QTest::newRow("9:45:30") << QTime(9, 45, 30) << 0
                             << QList<QPoint>{{36, 55}, {25, 64}, {64, 108}, {50, 64}}
                             << QList<QPoint>{{64, 30}, {100, 64}, {64, 112}};
    QTest::newRow("second hand hidden") << QTime(9, 45, 30) << 1
                                        << QList<QPoint>{{36, 55}, {25, 64}}
                                        << QList<QPoint>{{64, 108}, {64, 90}};
}

void TestRenderer::handsOverWhiteFace()
{
    QFETCH(QTime, time);
    QFETCH(int, secPrint);
    QFETCH(QList<QPoint>, handPixels);
    QFETCH(QList<QPoint>, whitePixels);

    const QImage surface = renderStored("Color=255\nSec_Print=" + QByteArray::number(secPrint) + '\n', time);
    QCOMPARE(surface.size(), QSize(128, 128));
    for (QPoint p : handPixels)
        QVERIFY2(surface.pixel(p) == qRgb(255, 0, 0), qPrintable(QString("(%1, %2)").arg(p.x()).arg(p.y())));
    for (QPoint p : whitePixels)
        QVERIFY2(surface.pixel(p) == qRgb(255, 255, 255), qPrintable(QString("(%1, %2)").arg(p.x()).arg(p.y())));

    // Lines are not smoothed: every pixel is either the face or the hand colour.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            QVERIFY(surface.pixel(x, y) == qRgb(255, 255, 255) || surface.pixel(x, y) == qRgb(255, 0, 0));
}

// Every pixel of the picture tells where it came from, and none is white.
static QRgb sourceColor(int x, int y)
{
    return qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256);
}

static QPoint sourceOf(QRgb color)
{
    return {qRed(color) + (qBlue(color) / 16) * 256, qGreen(color) + (qBlue(color) % 16) * 256};
}

void TestRenderer::pictureModes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fit");
    QTest::addColumn<int>("centre");
    QTest::addColumn<QPoint>("offset"); // where surface (0, 0) reads the picture; unused for fit

    QTest::newRow("top-left, smaller picture leaves white") << QSize(100, 60) << 0 << 0 << QPoint(0, 0);
    QTest::newRow("top-left, larger picture is cut") << QSize(300, 200) << 0 << 0 << QPoint(0, 0);
    QTest::newRow("centre 300 x 200") << QSize(300, 200) << 0 << 1 << QPoint(86, 36);
    QTest::newRow("centre 101 wide truncates toward zero") << QSize(101, 200) << 0 << 1 << QPoint(-13, 36);
    QTest::newRow("fit 640 x 480") << QSize(640, 480) << 1 << 0 << QPoint();
    QTest::newRow("fit wins over centre") << QSize(640, 480) << 1 << 1 << QPoint();
    QTest::newRow("fit enlarges 50 x 30") << QSize(50, 30) << 1 << 0 << QPoint();
}

void TestRenderer::pictureModes()
{
    QFETCH(QSize, size);
    QFETCH(int, fit);
    QFETCH(int, centre);
    QFETCH(QPoint, offset);

    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, sourceColor(x, y));

    const QImage surface = renderStored(QString("NoPrint=1\nFiles=1\nFile1=/any\nG_Size=%1\nCenter=%2\n")
                                            .arg(fit).arg(centre).toUtf8(), {10, 0, 0}, picture);

    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const QRgb shown = surface.pixel(x, y);
            if (fit) {
                // Nearest rows and columns, never a blend of neighbours.
                const QPoint from = sourceOf(shown);
                QVERIFY(shown != qRgb(255, 255, 255));
                QVERIFY2(from.x() >= x * size.width() / 128 - 1 && from.x() <= (x + 1) * size.width() / 128,
                         qPrintable(QString("column %1 from %2").arg(x).arg(from.x())));
                QVERIFY2(from.y() >= y * size.height() / 128 - 1 && from.y() <= (y + 1) * size.height() / 128,
                         qPrintable(QString("row %1 from %2").arg(y).arg(from.y())));
                QCOMPARE(shown, sourceColor(from.x(), from.y()));
            } else {
                const QPoint from = QPoint(x, y) + offset;
                const QRgb expected = QRect(QPoint(), size).contains(from) ? sourceColor(from.x(), from.y())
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
    QTest::newRow("MColor past the faces") << QByteArray("Moji=1\nMColor=18\n") << red << 0;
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

QTEST_GUILESS_MAIN(TestRenderer)
#include "tst_renderer.moc"
