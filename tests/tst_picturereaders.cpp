// The program's own readers (PNG, GIF, WebP, TIFF) against the whole picture as Qt reads it:
// every kind of file of each format, read whole, clipped, scaled and both, pixel for pixel; and
// broken or cut files refused with a reason.

#include "PictureFiles.h"

#include "core/PictureSource.h"

#include <QImageReader>
#include <QPainter>
#include <QTest>

namespace {

// A picture with few colours (a GIF keeps 256), different along both axes, with a transparent
// corner where `alpha` asks and half-transparent pixels where `soft` does.
QImage patternPicture(QSize size, bool alpha, bool soft)
{
    // Rows and columns are kept apart by their colours: 37 has no factor in common with 200, so
    // red repeats only after 200 columns, and green only after 180 rows. In a picture of 97 x 61 a
    // pixel fetched from a neighbouring row or column therefore shows as a wrong colour.
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            QRgb colour = qRgb((x * 37) % 200 + 20, (y * 23) % 180 + 40, ((x + y) * 11) % 160 + 60);
            // For 97 x 61 the corner is x 0 to 31 and y 0 to 19. Soft alpha starts at 0 in the
            // very corner and wraps past 255 inside it, so clear, partial and opaque pixels all
            // occur.
            if (alpha && x < size.width() / 3 && y < size.height() / 3)
                colour = soft ? qRgba(qRed(colour), qGreen(colour), qBlue(colour), (x * 9 + y * 5) % 256) : 0;
            picture.setPixel(x, y, colour);
        }
    }
    // Without alpha the picture gets a format that has no alpha channel, so files made from it do
    // not carry one that is merely full.
    return alpha ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

// Gives the picture as QImageReader decodes it, unclipped and unscaled, or a null image on
// failure. The flag matters as much as the picture: the caller must reject a reference that came
// from the program's own plugin.
QImage readWhole(const QByteArray &bytes, bool *qtsOwn)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // No format is named, so the reader picks its plugin from the bytes themselves.
    QImageReader reader(&buffer);
    // Qt's plugin for the format, not the program's: it neither clips nor scales.
    *qtsOwn = !reader.supportsOption(QImageIOHandler::ClipRect);
    return reader.read();
}

// Compared where it shows: premultiplied, so that the colour of what is fully transparent does
// not count, at 16 bits a channel where either has more than 8.
QImage comparable(const QImage &image, bool deep)
{
    return image.convertToFormat(deep ? QImage::Format_RGBA64_Premultiplied : QImage::Format_ARGB32_Premultiplied);
}

// An empty string means the pictures are alike. Sizes are compared first, because the loops index
// both pictures by the size of the first.
QString firstDifference(const QImage &got, const QImage &wanted)
{
    if (got.size() != wanted.size())
        return QStringLiteral("size %1 x %2, wanted %3 x %4")
            .arg(got.width())
            .arg(got.height())
            .arg(wanted.width())
            .arg(wanted.height());
    // pixelColor keeps 16 bits a channel but the printed name only 8, so for deep pictures a
    // reported pair can read the same and still differ.
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixelColor(x, y) != wanted.pixelColor(x, y))
                return QStringLiteral("(%1, %2) is %3, wanted %4")
                    .arg(x)
                    .arg(y)
                    .arg(got.pixelColor(x, y).name(QColor::HexArgb), wanted.pixelColor(x, y).name(QColor::HexArgb));
    return {};
}

} // namespace

class TestPictureReaders : public QObject
{
    Q_OBJECT

private slots:
    void readsAsQtReadsWhole_data();
    void readsAsQtReadsWhole();
    void brokenFileIsRefused_data();
    void brokenFileIsRefused();
};

// Each row carries a whole file as bytes, and the reference says what to compare it with. The
// sizes are odd on purpose of the arithmetic below: halves, strips, tiles and packed bits do not
// come out even.
void TestPictureReaders::readsAsQtReadsWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("reference"); // null: Qt's own reader of the format is the reference
    QTest::addColumn<bool>("deep");

    const QImage opaque = patternPicture(QSize(97, 61), false, false);
    const QImage cutOut = patternPicture(QSize(97, 61), true, false);
    const QImage soft = patternPicture(QSize(97, 61), true, true);
    // Red and green stay within 16 bits (70 * 911 = 63770, 52 * 1213 = 63076) while blue wraps.
    // Alpha falls only to 65535 - 70 * 300 = 44535, so no pixel is fully transparent and every
    // colour counts.
    QImage deep(71, 53, QImage::Format_RGBA64);
    for (int y = 0; y < deep.height(); ++y)
        for (int x = 0; x < deep.width(); ++x)
            deep.setPixelColor(x, y,
                               QColor::fromRgba64(quint16(x * 911), quint16(y * 1213), quint16((x * y) * 37),
                                                  quint16(65535 - x * 300)));
    // Written through the row pointer to keep all 16 bits. Rows differ by 17, less than one step
    // of 8 bits (257), so a reader that drops the low byte is caught. The largest value, 70 * 900
    // + 52 * 17 = 63884, does not wrap.
    QImage deepGrey(71, 53, QImage::Format_Grayscale16);
    for (int y = 0; y < deepGrey.height(); ++y)
        for (int x = 0; x < deepGrey.width(); ++x)
            reinterpret_cast<quint16 *>(deepGrey.scanLine(y))[x] = quint16(x * 900 + y * 17);
    QString error;
    // A failed conversion only warns here and leaves the bytes empty. The row is still added, and
    // the test fails on it by name instead of leaving it out unnoticed.
    const auto convert = [&error](const QList<QImage> &inputs, const QStringList &options, const QString &out) {
        const QByteArray bytes = converted(inputs, options, out, &error);
        if (bytes.isEmpty())
            qWarning("%ls", qUtf16Printable(error));
        return bytes;
    };

    // PNG: the picture written is the reference, exactly.
    QTest::newRow("png, RGB") << encoded(opaque, "png") << opaque << false;
    QTest::newRow("png, RGBA") << encoded(soft, "png") << soft << false;
    // Going down to a palette loses colours, so the reduced picture is both what is written and
    // what is expected. The grey and one-bit rows do the same.
    QTest::newRow("png, palette with transparency") << encoded(cutOut.convertToFormat(QImage::Format_Indexed8), "png")
                                                    << cutOut.convertToFormat(QImage::Format_Indexed8) << false;
    QTest::newRow("png, grey") << encoded(opaque.convertToFormat(QImage::Format_Grayscale8), "png")
                               << opaque.convertToFormat(QImage::Format_Grayscale8) << false;
    QTest::newRow("png, one bit") << encoded(opaque.convertToFormat(QImage::Format_Mono), "png")
                                  << opaque.convertToFormat(QImage::Format_Mono) << false;
    QTest::newRow("png, 16-bit RGBA") << encoded(deep, "png") << deep << true;
    QTest::newRow("png, 16-bit grey") << encoded(deepGrey, "png") << deepGrey << true;
    QTest::newRow("png, interlaced") << convert({soft}, {"-interlace", "PNG"}, "out.png") << soft << false;
    // The source has 8 bits a channel, so widening it to 16 adds nothing and the comparison at 8
    // bits is enough.
    QTest::newRow("png, interlaced, 16-bit")
        << convert({opaque}, {"-interlace", "PNG", "-depth", "16"}, "out.png") << opaque << false;
    // So small that some of the seven interlace passes hold no pixels: the second starts at column
    // 4, the third at row 4 and the fifth at row 2. A reader has to step over these.
    QTest::newRow("png, interlaced, 3 x 2")
        << convert({opaque.copy(0, 0, 3, 2)}, {"-interlace", "PNG", "-define", "png:color-type=2"}, "out.png")
        << opaque.copy(0, 0, 3, 2) << false;

    // From here on the reference is null, because the file need not hold the picture that went in:
    // a palette or lossy coding changes colours. Qt's reading of the same bytes is compared
    // instead.
    QTest::newRow("gif") << convert({opaque}, {}, "out.gif") << QImage() << false;
    QTest::newRow("gif, interlaced") << convert({opaque}, {"-interlace", "GIF"}, "out.gif") << QImage() << false;
    QTest::newRow("gif, transparent colour") << convert({cutOut}, {}, "out.gif") << QImage() << false;
    // The 97 x 61 frame lies at (20, 10) on a screen of 140 x 90, which leaves a border on all
    // four sides.
    QTest::newRow("gif, frame inside a larger screen")
        << convert({opaque}, {"-page", "140x90+20+10", "--"}, "out.gif") << QImage() << false;
    // The second frame is turned both ways, so taking it for the first, or drawing it over the
    // first, shows at once.
    QTest::newRow("gif, animated: the first frame")
        << convert({opaque, opaque.mirrored(true, true)}, {"-delay", "10", "--"}, "out.gif") << QImage() << false;

    QTest::newRow("webp, lossy") << convert({opaque}, {"-quality", "80"}, "out.webp") << QImage() << false;
    QTest::newRow("webp, lossy with alpha") << convert({soft}, {"-quality", "80"}, "out.webp") << QImage() << false;
    QTest::newRow("webp, lossless") << convert({soft}, {"-define", "webp:lossless=true"}, "out.webp") << QImage()
                                    << false;
    QTest::newRow("webp, animated: the first frame")
        << convert({opaque, opaque.mirrored(true, true)}, {"-delay", "10", "--", "-quality", "90"}, "out.webp")
        << QImage() << false;

    QTest::newRow("tiff, RGB") << convert({opaque}, {}, "out.tif") << QImage() << false;
    QTest::newRow("tiff, RGBA") << convert({soft}, {}, "out.tif") << QImage() << false;
    QTest::newRow("tiff, grey") << convert({opaque}, {"-colorspace", "Gray"}, "out.tif") << QImage() << false;
    QTest::newRow("tiff, palette") << convert({opaque}, {"-type", "Palette"}, "out.tif") << QImage() << false;
    QTest::newRow("tiff, 16-bit") << convert({opaque}, {"-depth", "16"}, "out.tif") << QImage() << false;
    // 61 rows make eight strips of 7 and a last one of 5.
    QTest::newRow("tiff, 7 rows a strip, LZW")
        << convert({soft}, {"-compress", "LZW", "-define", "tiff:rows-per-strip=7"}, "out.tif") << QImage() << false;
    // Four tiles across and four down, the last ones mostly padding: 97 = 3 * 32 + 1 columns and
    // 61 = 3 * 16 + 13 rows.
    QTest::newRow("tiff, tiled, deflate")
        << convert({opaque}, {"-compress", "Zip", "-define", "tiff:tile-geometry=32x16"}, "out.tif") << QImage()
        << false;
    QTest::newRow("tiff, one strip") << convert({opaque}, {"-define", "tiff:rows-per-strip=61"}, "out.tif") << QImage()
                                     << false;
}

void TestPictureReaders::readsAsQtReadsWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, reference);
    QFETCH(bool, deep);
    QVERIFY2(!bytes.isEmpty(), "the test picture could not be made");
    if (reference.isNull()) {
        bool qtsOwn = false;
        reference = readWhole(bytes, &qtsOwn);
        // Otherwise the program's reader would be compared with itself and agree whatever it did.
        QVERIFY2(qtsOwn, "Qt's reader of the format is not the one QImageReader took");
        QVERIFY(!reference.isNull());
    }

    // A default clip or size is invalid and means that the step is left out.
    struct Read
    {
        const char *name;
        QRect clip;
        QSize scaled;
    };
    const QSize size = reference.size();
    const QList<Read> reads = {
        {"whole", {}, {}},
        {"clipped", QRect(13, 7, size.width() / 2, size.height() / 2), {}},
        {"clipped past the edge", QRect(size.width() - 20, size.height() - 9, 50, 40), {}},
        {"reduced", {}, QSize(37, 29)},
        {"enlarged", {}, QSize(200, 131)},
        {"squeezed one way, stretched the other", {}, QSize(size.width() / 3, size.height() * 2)},
        {"clipped and reduced", QRect(5, 3, size.width() / 2, size.height() / 2), QSize(19, 23)},
    };
    for (const Read &read : reads) {
        // The fixed corners miss a tiny picture: for 3 x 2 the clips at (13, 7) and (5, 3) lie
        // outside and are skipped, while the one past the edge starts at (-17, -7) and covers it
        // all.
        if (read.clip.isValid() && !read.clip.intersects(QRect(QPoint(), size)))
            continue;
        // Every read starts with a new buffer and source, so no clip, size or file position
        // carries over from the read before.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        PictureSource source(&buffer);
        QVERIFY2(source.isOwn(), "the program's own reader did not take the file");
        // Asked before the clip and scale are set: this is the size of the whole picture.
        QCOMPARE(source.size(), size);
        if (read.clip.isValid())
            source.setClipRect(read.clip);
        if (read.scaled.isValid())
            source.setScaledSize(read.scaled);
        const QImage image = source.read();
        QVERIFY2(!image.isNull(), qPrintable(source.errorString()));

        // The clip is in pixels of the unscaled picture and comes before scaling. It is cut to the
        // picture first, since copy would pad what lies outside: at 97 x 61 the clip past the edge
        // keeps 20 x 9 of its 50 x 40.
        QImage wanted = read.clip.isValid() ? reference.copy(read.clip & QRect(QPoint(), size)) : reference;
        // Fast scaling takes the nearest pixel and blends nothing, so the reader must choose
        // exactly the same rows and columns as Qt does.
        if (read.scaled.isValid())
            wanted = wanted.scaled(read.scaled, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QString difference = firstDifference(comparable(image, deep), comparable(wanted, deep));
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(read.name, difference)));
    }
}

// Makes three damaged files of each good one. If a conversion fails, its rows hold empty bytes and
// the test stops at its check of the length.
void TestPictureReaders::brokenFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cut"); // else scrambled, which a format without checksums may not see

    const QImage picture = patternPicture(QSize(120, 90), false, false);
    const QList<std::pair<const char *, QByteArray>> files = {
        {"png", encoded(picture, "png")},
        {"png, interlaced", converted({picture}, {"-interlace", "PNG"}, "out.png")},
        {"gif", converted({picture}, {}, "out.gif")},
        {"webp, lossy", converted({picture}, {"-quality", "80"}, "out.webp")},
        {"webp, lossless", converted({picture}, {"-define", "webp:lossless=true"}, "out.webp")},
        {"tiff", converted({picture}, {"-compress", "LZW"}, "out.tif")},
    };
    for (const auto &[name, bytes] : files) {
        // For PNG this ends inside the header chunk: 8 bytes of signature, 8 of chunk length and
        // type, then only the width.
        QTest::addRow("%s, cut after 20 bytes", name) << bytes.left(20) << true;
        QTest::addRow("%s, cut in half", name) << bytes.left(bytes.size() / 2) << true;
        // The first 40 bytes and the length stay as they were, so the file is still recognised.
        // After them every seventh byte is changed, since an XOR with a value other than zero
        // alters any byte.
        QByteArray scrambled = bytes;
        for (qsizetype i = 40; i < scrambled.size(); i += 7)
            scrambled[i] = char(scrambled[i] ^ 0x5a);
        QTest::addRow("%s, scrambled after its header", name) << scrambled << false;
    }
}

void TestPictureReaders::brokenFileIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cut);
    QVERIFY(bytes.size() > 8);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PictureSource source(&buffer);
    // The format must be known from the start of the file alone, as 20 bytes are all that some
    // rows have.
    QVERIFY2(source.isOwn(), "the program's own reader did not take the file");
    const QImage image = source.read();
    if (cut)
        QVERIFY(image.isNull());
    // Refused or not, never without a reason.
    if (image.isNull())
        QVERIFY(!source.errorString().isEmpty());
}

// Images are decoded in memory, so the test needs neither a GUI application nor a display.
QTEST_GUILESS_MAIN(TestPictureReaders)
#include "tst_picturereaders.moc"
