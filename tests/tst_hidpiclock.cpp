#include "ClockFixture.h"
#include "DialogDriver.h"

#include "art/Artwork.h"
#include "core/ClockRenderer.h"
#include "core/PictureDecoder.h"
#include "ui/OriginalDialDialog.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// The clock on a high-resolution screen. CMake runs this program under QT_SCALE_FACTOR=2 and
// again under 1.5; the offscreen platform is given two screens, the second at 144 dpi (as Xft.dpi
// would set it), which multiplies the ratio by another 1.5.

namespace {

qreal scale()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
}

int deviceSide(qreal ratio)
{
    return qRound(128 * ratio);
}

// Two offscreen screens side by side, at 96 and at 144 dpi. The platform makes them in the order of
// their names, and the first is the primary screen.
QByteArray screenConfiguration()
{
    const auto screen = [](const char *name, int x, int dpi) {
        return QJsonObject{{"name", name},        {"x", x},        {"y", 0},
                           {"width", 1000},       {"height", 800}, {"logicalDpi", dpi},
                           {"logicalBaseDpi", 96}};
    };
    return QJsonDocument(QJsonObject{{"screens", QJsonArray{screen("first", 0, 96), screen("second", 1000, 144)}}})
        .toJson();
}

QRgb checker(int x, int y)
{
    return (x + y) % 2 ? qRgb(0, 0, 255) : qRgb(0, 255, 0);
}

// Every pixel tells where it came from.
QRgb sourceColour(int x, int y)
{
    return qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256);
}

int sourceColumn(QRgb colour)
{
    return qRed(colour) + (qBlue(colour) / 16) * 256;
}

QString savePicture(const ClockFixture &clock, QSize size, QRgb (*colour)(int, int))
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, colour(x, y));
    const QString path = clock.store.path("picture.png");
    picture.save(path, "PNG");
    return path;
}

// The clock at 0:00:00 over `picture`, fitted.
ClockWindow &showClock(ClockFixture &clock, const QString &picture)
{
    ClockWindow &form = clock.start(QString("Color=255\nMoji=0\nFiles=1\nFile1=%1\nG_Size=1\n").arg(picture).toUtf8());
    clock.now = {0, 0, 0};
    QTest::mouseDClick(&form, Qt::LeftButton, {}, {60, 60}); // the one picture again, drawn now
    return form;
}

// The clock as the renderer draws it at 0:00:00 over `picture`, fitted, at `ratio`.
QImage drawnFace(const ClockFixture &clock, const QString &picture, qreal ratio)
{
    const PlacedPicture placed = PictureDecoder::decode(picture, PicturePlacement::Fit, deviceSide(ratio));
    const ImageList colour = Artwork::colourDials();
    const ImageList original = Artwork::originalDials();
    QImage face = ClockRenderer::render(clock.settings(), {}, placed, {colour, original}, ratio)
                      .convertToFormat(QImage::Format_RGB32);
    face.setDevicePixelRatio(ratio);
    return face;
}

} // namespace

class TestHiDpiClock : public QObject
{
    Q_OBJECT

private slots:
    void faceIsDrawnAtDeviceResolution();
    void faceIsDrawnAgainOnAScreenOfAnotherRatio();
    void dialPreviewsAreTheClocksDials();
};

void TestHiDpiClock::faceIsDrawnAtDeviceResolution()
{
    const qreal ratio = scale();
    const int side = deviceSide(ratio);
    ClockFixture clock;
    // A checkerboard of single device pixels, fitted to the face: read at the device's
    // resolution, it shows as it is; read for 128 pixels and enlarged, it would be one colour.
    const QString picture = savePicture(clock, {side, side}, checker);
    ClockWindow &form = showClock(clock, picture);

    QCOMPARE(form.size(), QSize(128, 128));
    QCOMPARE(form.devicePixelRatioF(), ratio);
    const QPixmap grabbed = form.grab();
    QCOMPARE(grabbed.size(), QSize(side, side));
    QCOMPARE(grabbed.devicePixelRatio(), ratio);
    // The window paints the face drawn at its ratio, pixel for pixel, once the picture is read.
    QTRY_COMPARE(clock.face(), drawnFace(clock, picture, ratio));
    const QImage shown = clock.face();

    const QRgb hand = qRgb(255, 0, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (shown.pixel(x, y) != hand)
                QVERIFY2(shown.pixel(x, y) == checker(x, y), qPrintable(QString("(%1, %2)").arg(x).arg(y)));
        }
    }

    // At 0 seconds the second hand points straight up from the centre, 45 logical pixels long:
    // 90 device pixels at 2, and 67.5 at 1.5, whose end rounds to the even 68.
    const QMap<qreal, int> secondHandTip{{2.0, 128 - 90}, {1.5, 96 - 68}};
    QVERIFY2(secondHandTip.contains(ratio), "runs under QT_SCALE_FACTOR 2 or 1.5");
    const int centre = side / 2;
    QCOMPARE(shown.pixel(centre, secondHandTip[ratio]), hand);
    QVERIFY(shown.pixel(centre, secondHandTip[ratio] - 1) != hand);
}

void TestHiDpiClock::faceIsDrawnAgainOnAScreenOfAnotherRatio()
{
    ClockFixture clock;
    ClockWindow &form = showClock(clock, savePicture(clock, {700, 600}, sourceColour));
    QScreen *dense = QGuiApplication::screens().value(1);
    QVERIFY(dense && form.screen() == QGuiApplication::primaryScreen());

    for (const qreal ratio : {scale(), scale() * 1.5}) {
        if (ratio != scale())
            form.setScreen(dense); // as when the window is moved onto that screen
        QCOMPARE(form.devicePixelRatioF(), ratio);
        // Drawn again at the new ratio, with no tick.
        const int side = deviceSide(ratio);
        QCOMPARE(clock.face().size(), QSize(side, side));
        QCOMPARE(clock.face().devicePixelRatio(), ratio);
        QCOMPARE(form.grab().size(), QSize(side, side));
        // The picture is read again for the new size: no picture pixel shows twice in a row,
        // as it would in the one read for the other screen, enlarged.
        const auto firstRepeatedColumn = [&clock, side] {
            const QImage face = clock.face();
            for (int x = 1; x < side; ++x) {
                if (sourceColumn(face.pixel(x, 3)) <= sourceColumn(face.pixel(x - 1, 3)))
                    return x;
            }
            return 0;
        };
        QTRY_COMPARE(firstRepeatedColumn(), 0);
    }
}

void TestHiDpiClock::dialPreviewsAreTheClocksDials()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("Moji=1\nO_Moji=1\n");
    const ImageList original = Artwork::originalDials();
    OriginalDialDialog dialog(clock.settings(), original, &form);
    const ImageList colour = Artwork::colourDials();
    Settings settings = clock.settings();
    for (int face = 0; face < 3; ++face) {
        settings.originalDialIndex = face;
        const QImage drawn = ClockRenderer::background(settings, {}, {colour, original}, scale());
        const QPixmap preview = part<QLabel>(&dialog, qPrintable(QStringLiteral("face%1Preview").arg(face)))->pixmap();
        QCOMPARE(preview.devicePixelRatio(), scale());
        QCOMPARE(preview.toImage().convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    }
}

int main(int argc, char *argv[])
{
    // The screens are set before the application starts.
    QTemporaryDir dir;
    QFile configuration(dir.filePath("screens.json"));
    if (!configuration.open(QIODevice::WriteOnly) || configuration.write(screenConfiguration()) < 0)
        qFatal("can't write the screen configuration");
    configuration.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration.fileName()));
    QApplication app(argc, argv);
    TestHiDpiClock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpiclock.moc"
