// Decoding only what the face shows: fit, centre and top-left, in formats that can clip or scale
// while decoding and in formats that can only be read whole; big photos, orientation and bounds.

#include "PictureFiles.h"

#include "bmp/BmpPlugin.h"
#include "core/PictureDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The CRC of a PNG chunk, over its type and data.
quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// An EXIF block that gives only an orientation (1 to 8), as a camera writes it.
QByteArray exifOrientation(quint8 orientation)
{
    return QByteArray("II*\0\x08\0\0\0", 8)                      // little-endian, first IFD at 8
        + QByteArray("\x01\0", 2)                                // one entry
        + QByteArray("\x12\x01\x03\0\x01\0\0\0", 8)              // orientation, SHORT, count 1
        + QByteArray(1, char(orientation)) + QByteArray(3, '\0') // its value
        + QByteArray(4, '\0');                                   // no next IFD
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char(value >> shift);
    return out;
}

QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i));
    return out;
}

// `stored` in `format`, with an orientation stored where the format keeps it: a JPEG's APP1
// segment, a PNG's eXIf chunk, a WebP's EXIF chunk (in the extended form), a TIFF's own tag.
QByteArray withOrientation(const QImage &stored, const QByteArray &format, quint8 orientation)
{
    const QByteArray exif = exifOrientation(orientation);
    if (format == "jpeg") {
        const QByteArray payload = QByteArray("Exif\0\0", 6) + exif;
        const int length = int(payload.size()) + 2;
        // Just after the start-of-image marker.
        return encoded(stored, "jpeg")
            .insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload);
    }
    if (format == "png") {
        const QByteArray chunk = QByteArray("eXIf") + exif;
        // Just after the header chunk, which ends 33 bytes in.
        return encoded(stored, "png")
            .insert(33, bigEndian32(quint32(exif.size())) + chunk + bigEndian32(pngCrc(chunk)));
    }
    if (format == "webp") {
        // A simple lossless WebP made extended: VP8X (EXIF flag, canvas size), its picture, EXIF.
        const QByteArray simple = encoded(stored, "webp");
        const QByteArray vp8x = QByteArray("VP8X") + littleEndian(10, 4) + char(0x08) + QByteArray(3, '\0')
            + littleEndian(quint32(stored.width() - 1), 3) + littleEndian(quint32(stored.height() - 1), 3);
        QByteArray exifChunk = QByteArray("EXIF") + littleEndian(quint32(exif.size()), 4) + exif;
        if (exif.size() % 2)
            exifChunk += '\0';
        const QByteArray body = QByteArray("WEBP") + vp8x + simple.mid(12) + exifChunk;
        return QByteArray("RIFF") + littleEndian(quint32(body.size()), 4) + body;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(orientation == 6 ? QImageIOHandler::TransformationRotate90
                                              : QImageIOHandler::TransformationNone);
    writer.write(stored);
    return bytes;
}

PlacedPicture decodeBytes(QByteArray bytes, PicturePlacement placement, QString *error = nullptr)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PictureDecoder::decode(&buffer, placement, 128, error);
}

// The bytes written to a file of that name, then read as the clock reads a listed picture.
PlacedPicture decodeFile(const QString &name, const QByteArray &bytes, PicturePlacement placement, QString *error)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    return PictureDecoder::decode(file.fileName(), placement, 128, error);
}

// What the face shows of `picture`, placed as the clock places it: white where it shows nothing.
QImage expectedFace(const QImage &picture, PicturePlacement placement)
{
    QImage face(128, 128, QImage::Format_RGB32);
    face.fill(Qt::white);
    if (placement == PicturePlacement::Fit)
        return picture.scaled(128, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (placement == PicturePlacement::Fill) {
        const int side = qMin(picture.width(), picture.height());
        return picture.copy((picture.width() - side) / 2, (picture.height() - side) / 2, side, side)
            .scaled(128, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    const QPoint offset = placement == PicturePlacement::Centre
        ? QPoint((picture.width() - 128) / 2, (picture.height() - 128) / 2)
        : QPoint();
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (picture.valid(QPoint(x, y) + offset))
                face.setPixel(x, y, picture.pixel(QPoint(x, y) + offset));
    return face;
}

QImage shownFace(const PlacedPicture &placed)
{
    QImage face(128, 128, QImage::Format_RGB32);
    face.fill(Qt::white);
    for (int y = 0; y < placed.image.height(); ++y)
        for (int x = 0; x < placed.image.width(); ++x)
            face.setPixel(placed.at + QPoint(x, y), placed.image.pixel(x, y));
    return face;
}

} // namespace

class TestPictureDecoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { importBmpPlugin(); }
    void placesWhatShows_data();
    void placesWhatShows();
    void bigPhotoShowsInEveryPlacement_data();
    void bigPhotoShowsInEveryPlacement();
    void photoIsTurnedUpright_data();
    void photoIsTurnedUpright();
    void fillShowsTheMiddleUnsquashed_data();
    void fillShowsTheMiddleUnsquashed();
    void drawingIsDrawnAtTheFacesResolution_data();
    void drawingIsDrawnAtTheFacesResolution();
    void drawingShowsItsUnitsAsPixels_data();
    void drawingShowsItsUnitsAsPixels();
    void animationShowsItsFirstFrame_data();
    void animationShowsItsFirstFrame();
    void wholeReadIsBounded_data();
    void wholeReadIsBounded();
    void tooLargeIsRefusedWithAReason();
    void unreadableSaysWhy();
    void hostileFile_data();
    void hostileFile();
};

void TestPictureDecoder::placesWhatShows_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<PicturePlacement>("placement");

    // The program's own readers clip and scale while decoding; Qt's TIFF reader and WebP reader are
    // not the ones that read here.
    for (const char *format : {"bmp", "png", "tiff", "webp"}) {
        QTest::addRow("%s, top-left, smaller", format)
            << QByteArray(format) << QSize(100, 60) << PicturePlacement::TopLeft;
        QTest::addRow("%s, top-left, larger", format)
            << QByteArray(format) << QSize(300, 200) << PicturePlacement::TopLeft;
        QTest::addRow("%s, centre 300 x 200", format)
            << QByteArray(format) << QSize(300, 200) << PicturePlacement::Centre;
        QTest::addRow("%s, centre 101 wide", format)
            << QByteArray(format) << QSize(101, 200) << PicturePlacement::Centre;
        QTest::addRow("%s, centre smaller both ways", format)
            << QByteArray(format) << QSize(50, 31) << PicturePlacement::Centre;
        QTest::addRow("%s, fit 640 x 480", format) << QByteArray(format) << QSize(640, 480) << PicturePlacement::Fit;
        QTest::addRow("%s, fit enlarges 50 x 30", format)
            << QByteArray(format) << QSize(50, 30) << PicturePlacement::Fit;
        QTest::addRow("%s, fill 640 x 480", format) << QByteArray(format) << QSize(640, 480) << PicturePlacement::Fill;
        QTest::addRow("%s, fill 301 x 640", format) << QByteArray(format) << QSize(301, 640) << PicturePlacement::Fill;
        QTest::addRow("%s, fill enlarges 50 x 31", format)
            << QByteArray(format) << QSize(50, 31) << PicturePlacement::Fill;
    }
}

void TestPictureDecoder::placesWhatShows()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(PicturePlacement, placement);

    const QImage picture = sourcePicture(size);
    QString error;
    const PlacedPicture placed = decodeBytes(encoded(picture, format), placement, &error);
    QVERIFY2(!placed.image.isNull(), qPrintable(error));
    QCOMPARE(placed.fullSize, size);
    // Never more than the face.
    QVERIFY(QRect(0, 0, 128, 128).contains(QRect(placed.at, placed.image.size())));
    QCOMPARE(shownFace(placed), expectedFace(picture, placement));
}

void TestPictureDecoder::bigPhotoShowsInEveryPlacement_data()
{
    QTest::addColumn<PicturePlacement>("placement");
    QTest::newRow("fit") << PicturePlacement::Fit;
    QTest::newRow("fill") << PicturePlacement::Fill;
    QTest::newRow("centre") << PicturePlacement::Centre;
    QTest::newRow("top-left") << PicturePlacement::TopLeft;
}

void TestPictureDecoder::bigPhotoShowsInEveryPlacement()
{
    QFETCH(PicturePlacement, placement);

    // A 48-megapixel photo: more than Qt's reader takes whole by default.
    static const QByteArray photo = [] {
        QImage picture(8000, 6000, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 160));
        return encoded(picture, "jpeg");
    }();
    QString error;
    const PlacedPicture placed = decodeBytes(photo, placement, &error);
    QVERIFY2(!placed.image.isNull(), qPrintable(error));
    QCOMPARE(placed.fullSize, QSize(8000, 6000));
    QCOMPARE(placed.image.size(), QSize(128, 128));
    const QColor middle = placed.image.pixelColor(64, 64);
    QVERIFY(qAbs(middle.blue() - 160) < 8 && qAbs(middle.red() - 40) < 8);
}

void TestPictureDecoder::photoIsTurnedUpright_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<PicturePlacement>("placement");
    for (const char *format : {"jpeg", "png", "webp", "tiff"}) {
        QTest::addRow("%s, fit", format) << QByteArray(format) << PicturePlacement::Fit;
        QTest::addRow("%s, fill", format) << QByteArray(format) << PicturePlacement::Fill;
        QTest::addRow("%s, top-left", format) << QByteArray(format) << PicturePlacement::TopLeft;
        QTest::addRow("%s, centre", format) << QByteArray(format) << PicturePlacement::Centre;
    }
}

void TestPictureDecoder::photoIsTurnedUpright()
{
    QFETCH(QByteArray, format);
    QFETCH(PicturePlacement, placement);

    // Upright, 300 × 400: red along the top quarter, blue below. The camera stored it on its side
    // and wrote orientation 6: turn a quarter clockwise to show.
    QImage upright(300, 400, QImage::Format_RGB32);
    upright.fill(Qt::blue);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            upright.setPixel(x, y, qRgb(255, 0, 0));
    const QImage stored = upright.transformed(QTransform().rotate(-90));
    QCOMPARE(stored.size(), QSize(400, 300));
    const QByteArray bytes = withOrientation(stored, format, 6);

    QString error;
    const PlacedPicture placed = decodeBytes(bytes, placement, &error);
    QVERIFY2(!placed.image.isNull(), qPrintable(error));
    QCOMPARE(placed.fullSize, QSize(300, 400));
    const QImage face = shownFace(placed);
    const QImage expected = expectedFace(upright, placement);
    for (const QPoint p : {QPoint(10, 10), QPoint(64, 64), QPoint(120, 20), QPoint(64, 120)}) {
        const QColor shown = face.pixelColor(p);
        const QColor wanted = expected.pixelColor(p);
        QVERIFY2(qAbs(shown.red() - wanted.red()) < 40 && qAbs(shown.blue() - wanted.blue()) < 40,
                 qPrintable(QString("(%1, %2)").arg(p.x()).arg(p.y())));
    }
}

void TestPictureDecoder::fillShowsTheMiddleUnsquashed_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("side");

    // The program's own readers cut and scale while decoding; Qt's JPEG reader and drawings do
    // both their own way; PPM is read whole and cut after.
    for (const char *format : {"bmp", "png", "tiff", "webp", "jpeg", "svg", "ppm"}) {
        for (const QSize size : {QSize(400, 300), QSize(300, 400), QSize(300, 300), QSize(80, 60)}) {
            for (const int side : {128, 384})
                QTest::addRow("%s, %d x %d on %d", format, size.width(), size.height(), side)
                    << QByteArray(format) << size << side;
        }
    }
}

// Filled, a face of any size shows the disc in the photo's middle round and in its middle,
// three quarters of the face across, the photo reaching every edge.
void TestPictureDecoder::fillShowsTheMiddleUnsquashed()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(int, side);

    QByteArray bytes = format == "svg" ? discDrawing(size) : encoded(discPicture(size), format);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const PlacedPicture placed = PictureDecoder::decode(&buffer, PicturePlacement::Fill, side, &error);
    QVERIFY2(!placed.image.isNull(), qPrintable(error));
    QCOMPARE(placed.fullSize, size);
    QCOMPARE(placed.at, QPoint());
    QCOMPARE(placed.image.size(), QSize(side, side));

    // Enlarged, a pixel of the disc's blended edge grows to a block: that much is allowed.
    const int edge = 2 + side / qMin(size.width(), size.height());
    const QRect disc = discExtent(placed.image);
    QVERIFY2(qAbs(disc.width() - side * 0.75) <= edge && qAbs(disc.height() - side * 0.75) <= edge
                 && qAbs(disc.center().x() - side / 2) <= 1 && qAbs(disc.center().y() - side / 2) <= 1,
             qPrintable(
                 QString("disc at %1, %2, %3 x %4").arg(disc.x()).arg(disc.y()).arg(disc.width()).arg(disc.height())));
    for (const QPoint corner : {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1), QPoint(side - 1, side - 1)})
        QVERIFY(qBlue(placed.image.pixel(corner)) < 64 && qRed(placed.image.pixel(corner)) > 192); // yellow
}

void TestPictureDecoder::drawingIsDrawnAtTheFacesResolution_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("1x") << 128;
    QTest::newRow("2x") << 256;
}

void TestPictureDecoder::drawingIsDrawnAtTheFacesResolution()
{
    QFETCH(int, side);

    // A drawing 16 units wide that calls itself 16 × 16, of one-pixel stripes at the face's
    // resolution: drawn at the face's size they stay one device pixel wide, where a 16 × 16
    // rendering scaled up would blur or block them.
    QByteArray svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' "
                                    "viewBox='0 0 %1 %1' shape-rendering='crispEdges'>"
                                    "<rect width='%1' height='%1' fill='white'/>")
                         .arg(side)
                         .toUtf8();
    for (int x = 0; x < side; x += 2)
        svg += QStringLiteral("<rect x='%1' y='0' width='1' height='%2' fill='black'/>").arg(x).arg(side).toUtf8();
    svg += "</svg>";

    QBuffer buffer(&svg);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const PlacedPicture placed = PictureDecoder::decode(&buffer, PicturePlacement::Fit, side, &error);
    QVERIFY2(!placed.image.isNull(), qPrintable(error));
    QCOMPARE(placed.fullSize, QSize(16, 16));
    QCOMPARE(placed.image.size(), QSize(side, side));
    for (const int y : {0, side / 2, side - 1}) {
        for (int x = 0; x < side; ++x) {
            const QRgb wanted = x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            QVERIFY2(placed.image.pixel(x, y) == wanted, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        }
    }
}

void TestPictureDecoder::drawingShowsItsUnitsAsPixels_data()
{
    QTest::addColumn<PicturePlacement>("placement");
    QTest::newRow("centre") << PicturePlacement::Centre;
    QTest::newRow("top-left") << PicturePlacement::TopLeft;
}

void TestPictureDecoder::drawingShowsItsUnitsAsPixels()
{
    QFETCH(PicturePlacement, placement);

    // At its own size a drawing shows one unit on each device pixel, as a picture shows its
    // pixels: what shows is what the whole drawing rendered at its own size shows there.
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200'>"
                     "<rect width='300' height='200' fill='#2040c0'/>"
                     "<circle cx='150' cy='100' r='70' fill='#e03020'/>"
                     "<rect x='10' y='10' width='40' height='30' fill='#20a040'/></svg>";
    QBuffer whole(&svg);
    whole.open(QIODevice::ReadOnly);
    const QImage rendered = QImageReader(&whole).read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(rendered.size(), QSize(300, 200));

    QString error;
    const PlacedPicture placed = decodeBytes(svg, placement, &error);
    QVERIFY2(!placed.image.isNull(), qPrintable(error));
    QCOMPARE(placed.fullSize, QSize(300, 200));
    QCOMPARE(placed.image.size(), QSize(128, 128));
    QCOMPARE(shownFace(placed), expectedFace(rendered, placement));
}

void TestPictureDecoder::animationShowsItsFirstFrame_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("gif") << "gif" << QStringList();
    QTest::newRow("webp, lossy") << "webp" << QStringList{"-quality", "90"};
    QTest::newRow("webp, lossless") << "webp" << QStringList{"-define", "webp:lossless=true"};
}

void TestPictureDecoder::animationShowsItsFirstFrame()
{
    QFETCH(QString, suffix);
    QFETCH(QStringList, options);

    // Red first, then blue.
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(64, 48, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QString error;
    const QByteArray animation = converted({red, blue}, QStringList{"-delay", "20", "--"} + options,
                                           "animation." + suffix, &error);
    QVERIFY2(!animation.isEmpty(), qPrintable(error));

    for (const PicturePlacement placement : {PicturePlacement::Fit, PicturePlacement::TopLeft}) {
        const PlacedPicture placed = decodeBytes(animation, placement, &error);
        QVERIFY2(!placed.image.isNull(), qPrintable(error));
        QCOMPARE(placed.fullSize, QSize(64, 48));
        const QColor middle = placed.image.pixelColor(placed.image.width() / 2, placed.image.height() / 2);
        QVERIFY2(middle.red() > 230 && middle.blue() < 30, qPrintable(middle.name()));
    }
}

void TestPictureDecoder::wholeReadIsBounded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refused"); // the format the message names; empty: it shows
    QTest::addColumn<QString>("limit");   // the largest it names, where the format alone sets it

    // Qt's TGA reader reads a picture whole: 4 bytes a pixel, 64 MiB at 4096 × 4096. It takes only
    // TGA 2.0 files, with the footer: uncompressed true colour here, 24 bits, top row first.
    const auto tga = [](int width, int height) {
        QByteArray header(18, '\0');
        header[2] = 2;
        header[12] = char(width & 0xff);
        header[13] = char(width >> 8);
        header[14] = char(height & 0xff);
        header[15] = char(height >> 8);
        header[16] = 24;
        header[17] = 0x20;
        return header + QByteArray(qsizetype(width) * height * 3, '\x60') + QByteArray(8, '\0')
            + QByteArray("TRUEVISION-XFILE.", 18);
    };
    QTest::newRow("TGA, 300 x 200") << "small.tga" << tga(300, 200) << QString() << QString();
    QTest::newRow("TGA, 4096 x 4096") << "bound.tga" << tga(4096, 4096) << QString() << QString();
    QTest::newRow("TGA, 4097 x 4096") << "over.tga" << tga(4097, 4096) << "TGA"
                                      << "4096 × 4096";
    // libwebp decodes a lossless picture whole inside, whatever is kept of it, and holds the file:
    // the limit depends on the file's size too.
    QImage flat(5000, 4000, QImage::Format_RGB32);
    flat.fill(QColor(30, 140, 90));
    QTest::newRow("lossless WebP, 5000 x 4000") << "over.webp" << encoded(flat, "webp", 100) << "WebP" << QString();
    QTest::newRow("lossy WebP, 5000 x 4000") << "big.webp" << encoded(flat, "webp", 80) << QString() << QString();
}

void TestPictureDecoder::wholeReadIsBounded()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refused);
    QFETCH(QString, limit);

    QString error;
    const PlacedPicture placed = decodeFile(name, bytes, PicturePlacement::Fit, &error);
    if (refused.isEmpty()) {
        QVERIFY2(!placed.image.isNull(), qPrintable(error));
        return;
    }
    QVERIFY(placed.image.isNull());
    QVERIFY2(error.startsWith(refused) && error.contains(limit) && error.contains("ピクセル相当まで"),
             qPrintable(error));
}

void TestPictureDecoder::tooLargeIsRefusedWithAReason()
{
    // A PNG whose header claims 20000 × 20000: refused from the header, before any decoding.
    QByteArray png = encoded(QImage(1, 1, QImage::Format_RGB32), "png");
    const qsizetype ihdr = png.indexOf("IHDR") + 4;
    for (int i = 0; i < 2; ++i) {
        png[ihdr + i * 4 + 0] = 0;
        png[ihdr + i * 4 + 1] = 0;
        png[ihdr + i * 4 + 2] = char(20000 >> 8);
        png[ihdr + i * 4 + 3] = char(20000 & 0xFF);
    }
    const quint32 crc = pngCrc(png.mid(ihdr - 4, 4 + 13));
    for (int i = 0; i < 4; ++i)
        png[ihdr + 13 + i] = char(crc >> (24 - 8 * i));
    QString error;
    const PlacedPicture placed = decodeBytes(png, PicturePlacement::Fit, &error);
    QVERIFY(placed.image.isNull());
    QVERIFY2(error.contains("20000") && error.contains("16384"), qPrintable(error));
}

void TestPictureDecoder::unreadableSaysWhy()
{
    QString error;
    QVERIFY(decodeBytes("not a picture at all", PicturePlacement::Fit, &error).image.isNull());
    QVERIFY(!error.isEmpty());
    QTemporaryDir dir;
    error.clear();
    QVERIFY(PictureDecoder::decode(dir.filePath("absent.png"), PicturePlacement::Centre, 128, &error).image.isNull());
    QVERIFY(!error.isEmpty());
}

void TestPictureDecoder::hostileFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PicturePlacement>("placement");
    QTest::addColumn<bool>("shown"); // else refused, with a reason

    // Top half red, bottom half blue.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    const QByteArray png = encoded(picture, "png");
    const QByteArray jpeg = encoded(picture, "jpeg");
    const QByteArray bmp = encoded(picture, "bmp");

    QTest::newRow("zero bytes") << "empty.bmp" << QByteArray() << PicturePlacement::Fit << false;
    QTest::newRow("zero bytes, no extension") << "empty" << QByteArray() << PicturePlacement::TopLeft << false;
    QTest::newRow("PNG named .bmp") << "photo.bmp" << png << PicturePlacement::TopLeft << true;
    QTest::newRow("JPEG named .png") << "photo.png" << jpeg << PicturePlacement::Fit << true;
    QTest::newRow("BMP named .jpg") << "photo.jpg" << bmp << PicturePlacement::Centre << true;
    QTest::newRow("PNG with no extension") << "photo" << png << PicturePlacement::Fit << true;
    QTest::newRow("PNG named .txt") << "photo.txt" << png << PicturePlacement::TopLeft << true;
    QTest::newRow("PNG cut after its header") << "cut.png" << png.left(33) << PicturePlacement::TopLeft << false;
    QTest::newRow("PNG cut in half") << "cut.png" << png.left(png.size() / 2) << PicturePlacement::Fit << false;
    QTest::newRow("JPEG cut after its header")
        << "cut.jpg" << jpeg.left(jpeg.indexOf("\xFF\xDA") + 2) << PicturePlacement::Fit << false;
    QTest::newRow("JPEG cut in half") << "cut.jpg" << jpeg.left(jpeg.size() / 2) << PicturePlacement::TopLeft << false;
}

void TestPictureDecoder::hostileFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(PicturePlacement, placement);
    QFETCH(bool, shown);

    QString error;
    const PlacedPicture placed = decodeFile(name, bytes, placement, &error);
    QCOMPARE(!placed.image.isNull(), shown);
    if (!shown) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Whatever its name, the picture as it is: red above, blue below.
    const QImage face = shownFace(placed);
    const QPoint top = placement == PicturePlacement::Fit ? QPoint(64, 20) : placed.at + QPoint(32, 10);
    const QColor upper = face.pixelColor(top);
    QVERIFY2(upper.red() > 200 && upper.blue() < 60, qPrintable(upper.name()));
    const QColor lower = face.pixelColor(top + QPoint(0, placement == PicturePlacement::Fit ? 90 : 44));
    QVERIFY2(lower.blue() > 200 && lower.red() < 60, qPrintable(lower.name()));
}

QTEST_GUILESS_MAIN(TestPictureDecoder)
#include "tst_picturedecoder.moc"
