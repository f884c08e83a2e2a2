// A picture whose reader is missing gets a message that names its format and what would read it,
// the format told by the file's content. Run with none of Qt's shared image plugins: the program
// looks for plugins only in an empty folder, as on a machine without the packages.

#include "PictureFiles.h"

#include "core/PictureDecoder.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QTest>

class TestMissingReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void missingReaderIsNamed_data();
    void missingReaderIsNamed();
    void ownReadersNeedNoPlugin_data();
    void ownReadersNeedNoPlugin();

private:
    // Holds the empty plugin folder and the pictures the rows write; QTemporaryDir removes it with
    // the test object.
    QTemporaryDir m_dir;
};

// QtTest runs this before the _data slots too, so the question about "heic" further down is
// already asked with the empty folder in place.
void TestMissingReaders::initTestCase()
{
    // Before any picture is read, so that Qt never looks anywhere else.
    QVERIFY(QDir(m_dir.path()).mkpath("plugins"));
    // This replaces the whole list of paths, so Qt's usual plugin folders drop out of the search.
    QCoreApplication::setLibraryPaths({m_dir.filePath("plugins")});
    // If JPEG or SVG could still be read, the rows below would get a picture instead of a message,
    // so the run stops here.
    QVERIFY(!QImageReader::supportedImageFormats().contains("jpeg"));
    QVERIFY(!QImageReader::supportedImageFormats().contains("svg"));
}

void TestMissingReaders::missingReaderIsNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // %1 is the format and %2 the package. The second text has only %1, for formats that no
    // package reads.
    const QString package = QStringLiteral("%1 画像を読むには %2 パッケージが必要です。");
    const QString none = QStringLiteral("%1 画像を読めるパッケージはありません。PNG や JPEG に変換してください。");
    // The length is given because the bytes contain zeros: without it QByteArray would stop at the
    // first one, after four bytes.
    QTest::newRow("JPEG") << "photo.jpg" << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)
                          << package.arg("JPEG", "libqt6gui6");
    // The same bytes under a wrong suffix must still be called JPEG.
    QTest::newRow("JPEG named .png") << "photo.png" << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)
                                     << package.arg("JPEG", "libqt6gui6");
    QTest::newRow("SVG") << "drawing.svg"
                         << QByteArray("<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' "
                                       "width='10' height='10'/>")
                         << package.arg("SVG", "libqt6svg6");
    // No suffix, no XML declaration and blanks in front: only the svg element tells the format.
    QTest::newRow("SVG with no name") << "drawing" << QByteArray("  <svg xmlns='http://www.w3.org/2000/svg'/>")
                                      << package.arg("SVG", "libqt6svg6");
    // TGA has no signature at its start, so the header has to make sense by its fields: type 2 is
    // uncompressed true colour, 4 by 4 pixels at 24 bits. That needs 4 * 4 * 3 = 48 bytes of
    // pixels, which the row appends.
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = 4;
    tga[14] = 4;
    tga[16] = 24;
    QTest::newRow("TGA") << "old.tga" << tga + QByteArray(48, '\x40')
                         << package.arg("TGA", "qt6-image-formats-plugins");
    // The header alone: the name and a big-endian length of 8, which counts the header itself.
    QTest::newRow("ICNS") << "icon.icns" << QByteArray("icns\0\0\0\x08", 8)
                          << package.arg("ICNS", "qt6-image-formats-plugins");
    QTest::newRow("JPEG 2000") << "scan.jp2" << QByteArray("\0\0\0\x0CjP  \r\n\x87\n\0\0\0\x14", 16)
                               << none.arg("JPEG 2000");
    QTest::newRow("Photoshop") << "layers.psd" << QByteArray("8BPS\0\x01", 6) << none.arg("Photoshop (PSD)");
    QTest::newRow("JPEG XL") << "new.jxl" << QByteArray("\xFF\x0A\x12\x34", 4) << none.arg("JPEG XL");
    // Text under a picture's name: no format is recognised, so no package is named.
    QTest::newRow("not a picture") << "notes.png" << QByteArray("just some text, no picture")
                                   << QStringLiteral("画像の形式がわかりません。");

    // HEIC and AVIF come from a brand in the file's "ftyp" box. With the program's own HEIF
    // reader built in, these stand-ins are broken files instead.
    const QByteArray heic = QByteArray("\0\0\0\x18"
                                       "ftypheic\0\0\0\0mif1heic",
                                       24);
    // 0x1C is 28, the length of the whole box: 4 for the length, 4 each for "ftyp", "avif" and the
    // zeros, 12 for three more brands. The literal is split after \x1C because the f of "ftyp" is
    // a hex digit and would be read as part of the escape.
    const QByteArray avif = QByteArray("\0\0\0\x1C"
                                       "ftypavif\0\0\0\0mif1miafavif",
                                       28);
    const bool heif = QImageReader::supportedImageFormats().contains("heic");
    const QString missing = QStringLiteral(
        "%1 画像を読む部品（libheif による読み込み）が、この Velmora には組み込まれていません。");
    const QString broken = QStringLiteral("%1 ファイルが壊れているか、途中で切れています。");
    QTest::newRow("HEIC") << "phone.heic" << heic << (heif ? broken : missing).arg("HEIC");
    // The brand decides the name in the message, not the suffix.
    QTest::newRow("AVIF named .heic") << "phone.heic" << avif << (heif ? broken : missing).arg("AVIF");
}

void TestMissingReaders::missingReaderIsNamed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    QFile file(m_dir.filePath(name));
    // WriteOnly empties an existing file, so the two rows named phone.heic don't mix.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QString error;
    const PlacedPicture placed = PictureDecoder::decode(file.fileName(), PicturePlacement::Fit, 128, &error);
    QVERIFY(placed.image.isNull());
    // Only the beginning is compared, so the decoder may add details after it.
    QVERIFY2(error.startsWith(message), qPrintable(error));
}

void TestMissingReaders::ownReadersNeedNoPlugin_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QTest::newRow("PNG") << converted({picture}, {}, "picture.png");
    QTest::newRow("GIF") << converted({picture}, {}, "picture.gif");
    QTest::newRow("WebP") << converted({picture}, {"-quality", "90"}, "picture.webp");
    QTest::newRow("TIFF") << converted({picture}, {}, "picture.tif");
    QTest::newRow("BMP") << converted({picture}, {}, "picture.bmp");
}

void TestMissingReaders::ownReadersNeedNoPlugin()
{
    QFETCH(QByteArray, bytes);
    // With no bytes there would be nothing to decode; failing here points at the making of the
    // picture, not at its reading.
    QVERIFY(!bytes.isEmpty());
    // The other form of decode(), which reads from an open device: there is no file name, so no
    // suffix can help.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const PlacedPicture placed = PictureDecoder::decode(&buffer, PicturePlacement::Fit, 128, &error);
    QVERIFY2(!placed.image.isNull(), qPrintable(error));
    // At 128 across, a 40 by 30 picture is 96 high, and (64, 64) lies inside it. The margin of
    // less than 8 allows for lossy formats such as the WebP row: red may be 193 to 207.
    const QColor shown = placed.image.pixelColor(64, 64);
    QVERIFY2(qAbs(shown.red() - 200) < 8 && qAbs(shown.green() - 40) < 8, qPrintable(shown.name()));
}

QTEST_GUILESS_MAIN(TestMissingReaders)
#include "tst_missingreaders.moc"
