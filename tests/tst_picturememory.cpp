// A picture of 16384 × 16384 pixels shows with the process's peak resident memory at most 100 MB
// above what it held before, in each format the program reads itself and in each placement. Each
// read is measured by tools/picturepeak in a process of its own. The pictures are written a row at
// a time, so that making them takes little memory too.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <vector>

namespace {

constexpr int Side = 16384;
constexpr qint64 BoundKb = 100 * 1000;

// Row `y` of a picture with gradients, stripes and a little noise, as 8-bit RGB, or as indices
// into a 256-colour table for GIF.
void pictureRow(int y, std::vector<uchar> *rgb)
{
    for (int x = 0; x < Side; ++x) {
        const quint32 noise = (quint32(x) * 2654435761u ^ quint32(y) * 2246822519u) >> 29;
        (*rgb)[size_t(x) * 3 + 0] = uchar((x >> 6) + noise);
        (*rgb)[size_t(x) * 3 + 1] = uchar((y >> 6) + noise);
        (*rgb)[size_t(x) * 3 + 2] = uchar(((x ^ y) >> 8) * 16);
    }
}

bool writePng(const QString &path, bool interlaced)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uchar> row(size_t(Side) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, Side, Side, 8, PNG_COLOR_TYPE_RGB, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Each pass takes every row again and keeps its own pixels of it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < Side; ++y) {
            pictureRow(y, &row);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool writeGif(const QString &path)
{
    int code = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &code);
    if (!gif)
        return false;
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[size_t(i)] = {GifByteType(i), GifByteType(255 - i), GifByteType((i * 7) & 255)};
    ColorMapObject *map = GifMakeMapObject(256, colours.data());
    bool written = EGifPutScreenDesc(gif, Side, Side, 8, 0, map) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, Side, Side, false, nullptr) == GIF_OK;
    std::vector<uchar> rgb(size_t(Side) * 3);
    std::vector<GifPixelType> line(static_cast<size_t>(Side));
    for (int y = 0; y < Side && written; ++y) {
        pictureRow(y, &rgb);
        for (int x = 0; x < Side; ++x)
            line[size_t(x)] = rgb[size_t(x) * 3];
        written = EGifPutLine(gif, line.data(), Side) == GIF_OK;
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &code) == GIF_OK && written;
}

bool writeTiff(const QString &path)
{
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, Side);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, Side);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<uchar> row(size_t(Side) * 3);
    bool written = true;
    for (int y = 0; y < Side && written; ++y) {
        pictureRow(y, &row);
        written = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}

} // namespace

class TestPictureMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bigPictureShowsInLittleMemory_data();
    void bigPictureShowsInLittleMemory();

private:
    QTemporaryDir m_dir;
};

void TestPictureMemory::initTestCase()
{
    QVERIFY(writePng(m_dir.filePath("big.png"), false));
    QVERIFY(writePng(m_dir.filePath("interlaced.png"), true));
    QVERIFY(writeGif(m_dir.filePath("big.gif")));
    QVERIFY(writeTiff(m_dir.filePath("big.tif")));
}

void TestPictureMemory::bigPictureShowsInLittleMemory_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("placement");
    for (const char *file : {"big.png", "interlaced.png", "big.gif", "big.tif"}) {
        for (const char *placement : {"fit", "centre", "top-left", "fill"})
            QTest::addRow("%s, %s", file, placement) << QString::fromLatin1(file) << QString::fromLatin1(placement);
    }
}

void TestPictureMemory::bigPictureShowsInLittleMemory()
{
    QFETCH(QString, file);
    QFETCH(QString, placement);

    QProcess probe;
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer holds up to 256 MB of freed memory back to catch its use, and a reader that
    // takes a buffer a row at a time would show all of it as resident. A small hold keeps the
    // measure about what the reader keeps.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=8"));
    probe.setProcessEnvironment(environment);
#endif
    probe.start(QStringLiteral(VELMORA_PICTUREPEAK), {m_dir.filePath(file), placement, QStringLiteral("256")});
    QVERIFY(probe.waitForFinished(120000));
    const QString said = QString::fromUtf8(probe.readAllStandardOutput());
    QCOMPARE(probe.exitCode(), 0);
    QVERIFY2(said.contains("shown 256x256"), qPrintable(said));
    qint64 idle = -1;
    qint64 peak = -1;
    for (const QString &line : said.split('\n')) {
        const QStringList words = line.split(' ');
        if (words.value(0) == QLatin1String("idle"))
            idle = words.value(1).toLongLong();
        else if (words.value(0) == QLatin1String("peak"))
            peak = words.value(1).toLongLong();
    }
    QVERIFY2(idle > 0 && peak >= idle, qPrintable(said));
    qInfo("%s, %s: %lld kB above %lld kB idle", qPrintable(file), qPrintable(placement), peak - idle, idle);
    QVERIFY2(peak - idle <= BoundKb, qPrintable(said));
}

QTEST_GUILESS_MAIN(TestPictureMemory)
#include "tst_picturememory.moc"
