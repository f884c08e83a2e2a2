// Phone and web pictures on the clock's face, as their formats' own decoders (heif-convert,
// dwebp) show them over white, and a truncated file of each told in a message while the hands go
// on. The pictures are made here with the formats' own encoders (heif-enc, cwebp).

#include "ClockFixture.h"
#include "HeifEditor.h"
#include "ModalWatcher.h"
#include "RunTool.h"
#include "core/PictureDecoder.h"

#include <QImageReader>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr QSize PictureSize(96, 64);

// A picture with edges, gradients and, if asked, an alpha ramp: what a decoder gets wrong shows.
QImage sourcePicture(bool alpha)
{
    QImage picture(PictureSize, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int opacity = alpha ? 255 - (x + y) * 255 / (PictureSize.width() + PictureSize.height()) : 255;
            picture.setPixel(x, y,
                             qRgba(x * 255 / PictureSize.width(), y * 255 / PictureSize.height(),
                                   ((x / 8 + y / 8) % 2) * 200, opacity));
        }
    }
    return picture;
}

// What a face shows of a decoded picture: its colours over white.
QImage overWhite(const QImage &picture)
{
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter(&shown).drawImage(0, 0, picture);
    return shown;
}

// The first pixel further than `tolerance` from the reference in any channel, or empty.
QString difference(const QImage &face, const QImage &expected, int tolerance)
{
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = face.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > tolerance || qAbs(qGreen(a) - qGreen(b)) > tolerance
                || qAbs(qBlue(a) - qBlue(b)) > tolerance)
                return QStringLiteral("(%1, %2): face %3, reference %4")
                    .arg(x)
                    .arg(y)
                    .arg(a & 0xffffff, 6, 16, QLatin1Char('0'))
                    .arg(b & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFacePictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsAsItsOwnDecoderDoes_data();
    void showsAsItsOwnDecoderDoes();
    void truncatedFileIsToldAndTheHandsGoOn_data();
    void truncatedFileIsToldAndTheHandsGoOn();
    void pictureBeyondTheDecodeLimitIsToldSo();

private:
    // The picture written by the format's encoder ("heic", "avif", "webp"), or empty.
    QString encode(const QString &format, bool alpha);
    // What the format's own decoder makes of the file.
    QImage reference(const QString &path);

    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestFacePictures::initTestCase()
{
    QCoreApplication::addLibraryPath(QStringLiteral(VELMORA_PLUGINS));
    for (const char *tool : {"heif-enc", "heif-convert", "cwebp", "dwebp"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP("heif-enc, heif-convert (libheif-examples), cwebp and dwebp (webp) make and check the pictures");
    }
}

QString TestFacePictures::encode(const QString &format, bool alpha)
{
    const QString stem = m_dir.filePath(QStringLiteral("picture-%1").arg(m_files++));
    if (!sourcePicture(alpha).save(stem + QLatin1String(".png"), "PNG"))
        return {};
    const QString output = stem + QLatin1Char('.') + format;
    const bool written = format == QLatin1String("webp")
        ? runTool(QStringLiteral("cwebp"),
                  {QStringLiteral("-quiet"), QStringLiteral("-q"), QStringLiteral("80"), stem + QLatin1String(".png"),
                   QStringLiteral("-o"), output})
        : runTool(QStringLiteral("heif-enc"),
                  QStringList{QStringLiteral("-q"), QStringLiteral("90")}
                      + (format == QLatin1String("avif") ? QStringList{QStringLiteral("-A")} : QStringList{})
                      + QStringList{stem + QLatin1String(".png"), QStringLiteral("-o"), output});
    return written ? output : QString();
}

QImage TestFacePictures::reference(const QString &path)
{
    const QString png = path + QLatin1String(".reference.png");
    const bool decoded = path.endsWith(QLatin1String(".webp"))
        ? runTool(QStringLiteral("dwebp"), {QStringLiteral("-quiet"), path, QStringLiteral("-o"), png})
        : runTool(QStringLiteral("heif-convert"), {QStringLiteral("--quiet"), path, png});
    return decoded ? QImage(png, "PNG") : QImage();
}

void TestFacePictures::showsAsItsOwnDecoderDoes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<int>("quarterTurns"); // written into the file as HEIF's rotation

    QTest::newRow("HEIC") << "heic" << false << 0;
    QTest::newRow("HEIC with alpha") << "heic" << true << 0;
    QTest::newRow("HEIC turned a quarter") << "heic" << false << 1;
    QTest::newRow("AVIF") << "avif" << false << 0;
    QTest::newRow("AVIF with alpha") << "avif" << true << 0;
    QTest::newRow("WebP") << "webp" << false << 0;
    QTest::newRow("WebP with alpha") << "webp" << true << 0;
}

void TestFacePictures::showsAsItsOwnDecoderDoes()
{
    QFETCH(QString, format);
    QFETCH(bool, alpha);
    QFETCH(int, quarterTurns);

    QString path = encode(format, alpha);
    QVERIFY(!path.isEmpty());
    if (quarterTurns) {
        HeifEditor editor(readAll(path));
        QVERIFY(editor.isValid());
        for (const quint32 item : editor.codedImages())
            editor.addProperty(item, HeifEditor::rotation(quarterTurns));
        path += QLatin1String(".turned.heic");
        QFile turned(path);
        QVERIFY(turned.open(QIODevice::WriteOnly));
        QVERIFY(turned.write(editor.bytes()) > 0);
    }
    const QImage expected = overWhite(reference(path));
    QVERIFY(!expected.isNull());
    QCOMPARE(expected.size(), quarterTurns % 2 ? PictureSize.transposed() : PictureSize);

    // From the top-left at its own scale, with neither hands nor dial over it.
    ClockFixture clock;
    clock.start(QStringLiteral("NoPrint=1\nFiles=1\nFile1=%1\n").arg(path).toUtf8());
    clock.tickAt({10, 0, 31});
    // Decoded apart from each other, the two may round a colour differently by a step.
    QTRY_COMPARE_WITH_TIMEOUT(difference(clock.face(), expected, 2), QString(), 10000);
    // White beyond the picture.
    const QImage face = clock.face();
    QCOMPARE(face.pixel(face.width() - 1, face.height() - 1), qRgb(255, 255, 255));
}

void TestFacePictures::truncatedFileIsToldAndTheHandsGoOn_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("kind");

    QTest::newRow("HEIC") << "heic"
                          << "HEIC";
    QTest::newRow("AVIF") << "avif"
                          << "AVIF";
    QTest::newRow("WebP") << "webp"
                          << "WebP";
}

void TestFacePictures::truncatedFileIsToldAndTheHandsGoOn()
{
    QFETCH(QString, format);
    QFETCH(QString, kind);

    const QString whole = encode(format, false);
    QVERIFY(!whole.isEmpty());
    const QByteArray bytes = readAll(whole);
    const QString path = whole + QLatin1String(".cut.") + format;
    QFile cut(path);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    QVERIFY(cut.write(bytes.left(bytes.size() * 2 / 3)) > 0);
    cut.close();

    ModalWatcher watcher;
    ClockFixture clock;
    clock.start(QStringLiteral("Files=1\nFile1=%1\n").arg(path).toUtf8());
    clock.tickAt({10, 0, 31});
    QTRY_COMPARE_WITH_TIMEOUT(watcher.boxes.size(), 1, 10000);
    const QString text = watcher.boxes.first().text;
    QVERIFY2(text.contains(path) && text.contains(kind), qPrintable(text));
    // Told once, not wrapped in a second telling.
    QCOMPARE(text.count(QStringLiteral("壊れている")), 1);

    // The next second is drawn, hands and all, on white.
    clock.draws.clear();
    clock.tickAt({10, 0, 32});
    QCOMPARE(clock.draws.size(), 1);
    const QImage face = clock.face();
    int hands = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x)
            hands += face.pixel(x, y) != qRgb(255, 255, 255);
    }
    QVERIFY2(hands > 50, qPrintable(QString::number(hands)));
    QCOMPARE(face.pixel(2, 2), qRgb(255, 255, 255));
}

void TestFacePictures::pictureBeyondTheDecodeLimitIsToldSo()
{
    const QString path = m_dir.filePath(QStringLiteral("large.png"));
    QImage large(600, 500, QImage::Format_RGB32);
    large.fill(Qt::darkCyan);
    QVERIFY(large.save(path, "PNG"));
    const QString heic = m_dir.filePath(QStringLiteral("large.heic"));
    QVERIFY(runTool(QStringLiteral("heif-enc"), {path, QStringLiteral("-o"), heic}));

    // HEIC is decoded whole inside libheif, so Qt's allocation limit bounds it.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    QString error;
    const PlacedPicture placed = PictureDecoder::decode(heic, PicturePlacement::Fit, 128, &error);
    QImageReader::setAllocationLimit(limit);
    QVERIFY(placed.image.isNull());
    QVERIFY2(error.startsWith(QStringLiteral("画像が大きすぎます（600 × 500 ピクセル）。")), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("壊れている")), qPrintable(error));
}

QTEST_MAIN(TestFacePictures)
#include "tst_facepictures.moc"
