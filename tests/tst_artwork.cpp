/*
 * Guards the clock's pictures from three sides: the committed files against a fresh run of the
 * generator, the image lists loaded from them pixel by pixel, and the icons against one another.
 * The file tests read raw bytes, and the dial tests go through Artwork and ImageList, checking ink
 * against tables of boxes, colours and pixel counts. A change to a drawing therefore needs new
 * committed files and, where shape or colour moves, new numbers in these tables. Tests that alter
 * a list work on one they fetch themselves. Larger icons are compared by mean difference, since
 * smoothing rules out equality.
 */
#include "art/Artwork.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void regeneratesByteForByte();
    // A function ending in _data fills the table for the test of the same name, which then runs
    // once for each row.
    void stripFilesHaveTheirFormat_data();
    void stripFilesHaveTheirFormat();
    void numeralDials();
    void numeralsFillTheirBoxes_data();
    void numeralsFillTheirBoxes();
    void blackFaceOverWhite();
    void originalDials_data();
    void originalDials();
    void appendFromFile_data();
    void appendFromFile();
    void appendUnreadableFileChangesNothing();
    void drawMakesAWhiteBitmapAndIgnoresMissingDials();
    void removeShiftsTheRest();
    void iconAndGlyphs();
    void themeIconsAreTheProgramIcon_data();
    void themeIconsAreTheProgramIcon();
    void renderedIconsAreTheSameDrawing_data();
    void renderedIconsAreTheSameDrawing();
};

static const QString artFolder = QStringLiteral(VELMORA_SOURCE_DIR "/src/art");
static const QString themeIconFolder = QStringLiteral(VELMORA_SOURCE_DIR "/data/icons");
// The theme icons are not named here: their list is taken from what the generator writes.
static const QStringList generatedFiles = {"ColourDials.bmp",       "ColourDialsMask.bmp", "OriginalDials.bmp",
                                           "OriginalDialsMask.bmp", "velmora.ico",         "velmora.png",
                                           "GlyphLoad.bmp",         "GlyphErase.bmp"};

// A file that cannot be opened gives the same empty result as an empty one, so callers have to
// rule that out themselves.
static QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check returns from this helper only, not from the test that called it; the failure is
// recorded all the same, and a later call still compares its own files.
static void compareWithCommitted(const QString &generatedFolder, const QString &committedFolder,
                                 const QStringList &names)
{
    for (const QString &name : names) {
        const QByteArray committed = fileBytes(committedFolder + '/' + name);
        // Without this, a file absent from both folders would compare as equal, empty against
        // empty.
        QVERIFY2(!committed.isEmpty(), qPrintable(name));
        QVERIFY2(fileBytes(generatedFolder + '/' + name) == committed,
                 qPrintable(name + " differs from what tools/art draws: run the art target"));
    }
}

void TestArtwork::regeneratesByteForByte()
{
    QTemporaryDir output;
    QTemporaryDir themeOutput;
    QProcess generator;
    // The generator draws into temporary folders, one for the program's pictures and one for the
    // theme icons, so a run never touches the committed files.
    generator.start(QStringLiteral(VELMORA_ARTGEN),
                    {QStringLiteral(VELMORA_SOURCE_DIR "/tools/art"), output.path(), themeOutput.path()});
    // This is also false when the generator could not be started, so the exit code is read only
    // from a run that ended.
    QVERIFY(generator.waitForFinished(60000));
    QCOMPARE(generator.exitCode(), 0);
    compareWithCommitted(output.path(), artFolder, generatedFiles);

    // The installed pixel icons are whatever the generator draws: no size missing, none left over.
    const QStringList themeIcons = QDir(themeOutput.path()).entryList(QDir::Files, QDir::Name);
    // Both lists are sorted by name, so they can be compared as they are. The committed side is
    // filtered to PNG files, which lets the folder hold other kinds; the generated side is not
    // filtered.
    QCOMPARE(QDir(themeIconFolder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name), themeIcons);
    compareWithCommitted(themeOutput.path(), themeIconFolder, themeIcons);
}

void TestArtwork::stripFilesHaveTheirFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("colours");

    // The sizes follow from the format: 512 * 640 * 3 bytes of pixels and 54 of headers make
    // 983094. With one bit a pixel a row takes 64 bytes, so the mask has 64 * 640 + 54 + 8 for two
    // palette entries = 41022. A glyph has 24 * 24 + 54 + 256 * 4 = 1654. These widths need no
    // padding, as each row is already a multiple of four bytes.
    QTest::newRow("dials, colour") << "ColourDials.bmp" << 983094 << 512 << 640 << 24 << 0;
    QTest::newRow("dials, mask") << "ColourDialsMask.bmp" << 41022 << 512 << 640 << 1 << 2;
    QTest::newRow("originals, colour") << "OriginalDials.bmp" << 147510 << 384 << 128 << 24 << 0;
    QTest::newRow("originals, mask") << "OriginalDialsMask.bmp" << 6206 << 384 << 128 << 1 << 2;
    QTest::newRow("load glyph") << "GlyphLoad.bmp" << 1654 << 24 << 24 << 8 << 256;
    QTest::newRow("erase glyph") << "GlyphErase.bmp" << 1654 << 24 << 24 << 8 << 256;
}

void TestArtwork::stripFilesHaveTheirFormat()
{
    QFETCH(QString, name);
    QFETCH(int, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bits);
    QFETCH(int, colours);

    const QByteArray file = fileBytes(artFolder + '/' + name);
    // BMP numbers are little-endian and partly at odd alignments, so they are read through
    // qFromLittleEndian rather than by a cast.
    const auto u32 = [&file](int at) { return qFromLittleEndian<qint32>(file.constData() + at); };
    const auto u16 = [&file](int at) { return int(qFromLittleEndian<quint16>(file.constData() + at)); };
    // Comes before the header checks: a missing file is empty and fails here, before the lambdas
    // would read beyond its end.
    QCOMPARE(file.size(), bytes);
    QVERIFY(file.startsWith("BM"));
    QCOMPARE(u32(2), bytes);
    QCOMPARE(u32(14), 40);
    QCOMPARE(u32(18), width);
    QCOMPARE(u32(22), height); // positive: rows bottom-up
    QCOMPARE(u16(28), bits);
    QCOMPARE(u32(30), 0); // no compression
    QCOMPARE(u32(46), colours);
    QCOMPARE(u32(50), colours);
    // The pixels start right after the headers of 14 and 40 bytes and the palette of four bytes an
    // entry: 54, 62 or 1078 for 0, 2 or 256 colours.
    QCOMPARE(u32(10), 54 + colours * 4);
    if (bits == 1) {
        // An entry is blue, green, red and a zero byte, so white reads as 0xFFFFFF and not as
        // 0xFFFFFFFF. The order of the two entries decides which mask bit means which colour.
        QCOMPARE(u32(54), 0x000000); // entry 0 black
        QCOMPARE(u32(58), 0xFFFFFF); // entry 1 white
    }
}

// Where each numeral's box stands, from twelve o'clock on: left, top, right, bottom (inclusive).
static const QList<QRect> numeralBoxes = {
    QRect(QPoint(57, 2), QPoint(70, 14)),     QRect(QPoint(86, 10), QPoint(90, 22)),
    QRect(QPoint(108, 26), QPoint(116, 38)),  QRect(QPoint(115, 57), QPoint(125, 69)),
    QRect(QPoint(106, 89), QPoint(118, 101)), QRect(QPoint(83, 106), QPoint(93, 118)),
    QRect(QPoint(57, 113), QPoint(70, 125)),  QRect(QPoint(33, 105), QPoint(46, 117)),
    QRect(QPoint(9, 89), QPoint(22, 101)),    QRect(QPoint(3, 58), QPoint(14, 70)),
    QRect(QPoint(12, 26), QPoint(22, 38)),    QRect(QPoint(33, 10), QPoint(44, 22)),
};

// Counts only full alpha; a half-transparent pixel adds nothing.
static int opaqueCount(const QImage &dial)
{
    int count = 0;
    for (int y = 0; y < dial.height(); ++y)
        for (int x = 0; x < dial.width(); ++x)
            count += qAlpha(dial.pixel(x, y)) == 255;
    return count;
}

void TestArtwork::numeralDials()
{
    const ImageList dials = Artwork::colourDials();
    QCOMPARE(dials.count(), 18);
    // In the order of the dials: the index in this list is the index in the image list.
    const QList<QRgb> colours = {
        qRgb(255, 255, 255), qRgb(0, 0, 255),   qRgb(255, 0, 0),     qRgb(0, 132, 0),     qRgb(255, 255, 0),
        qRgb(0, 0, 0),       qRgb(0, 255, 255), qRgb(132, 132, 132), qRgb(165, 165, 165), qRgb(198, 198, 198),
        qRgb(0, 255, 0),     qRgb(132, 0, 0),   qRgb(0, 0, 132),     qRgb(99, 173, 0),    qRgb(132, 0, 132),
        qRgb(255, 255, 247), qRgb(0, 132, 132), qRgb(255, 0, 255),
    };
    // The shape of dial 0 is the measure for the rest.
    const QImage first = dials.image(0);
    for (int i = 0; i < 18; ++i) {
        const QImage dial = dials.image(i);
        QCOMPARE(dial.size(), QSize(128, 128));
        // The same number serves blackFaceOverWhite(), where these pixels are counted after
        // drawing.
        QCOMPARE(opaqueCount(dial), 564);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const QRgb p = dial.pixel(x, y);
                // One drawing for all: the same pixels are ink in every dial, in the dial's colour.
                QCOMPARE(qAlpha(p), qAlpha(first.pixel(x, y)));
                if (qAlpha(p) == 255) {
                    // qRgb() colours carry alpha 255, so this compares all four channels.
                    QCOMPARE(p, colours[i]);
                    const bool inABox = std::any_of(numeralBoxes.begin(), numeralBoxes.end(),
                                                    [x, y](const QRect &box) { return box.contains(x, y); });
                    QVERIFY2(inABox, qPrintable(QString("(%1, %2)").arg(x).arg(y)));
                } else {
                    // Pixels of partial alpha come here too and fail, so a dial's alpha is either
                    // 0 or 255.
                    QCOMPARE(p, qRgba(0, 0, 0, 0)); // transparent pixels are black in the colour data
                }
            }
        }
    }
}

void TestArtwork::numeralsFillTheirBoxes_data()
{
    QTest::addColumn<int>("hour");
    // Columns count from the left edge of the box. For II the box spans 108 to 116, so stems 2 and
    // 6 are the columns 110 and 114 of the dial. An empty list skips the check.
    QTest::addColumn<QList<int>>("stems"); // box columns of full-height strokes, where it matters
    const QStringList names = {"XII", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI"};
    for (int hour = 0; hour < 12; ++hour) {
        QList<int> stems;
        if (hour == 2)
            stems = {2, 6};
        else if (hour == 3)
            stems = {2, 5, 8};
        QTest::addRow("%s", qPrintable(names[hour])) << hour << stems;
    }
}

void TestArtwork::numeralsFillTheirBoxes()
{
    QFETCH(int, hour);
    QFETCH(QList<int>, stems);

    // Any dial would do, as numeralDials() holds them all to the same ink.
    const QImage dial = Artwork::colourDials().image(5);
    const QRect box = numeralBoxes[hour];
    const auto ink = [&dial](int x, int y) { return qAlpha(dial.pixel(x, y)) == 255; };
    // Ink on every edge of the box: it fills exactly this box.
    const auto rowHasInk = [&](int y) {
        // The edges of a QRect built from two points are inclusive, hence <= here and in the loops
        // below.
        for (int x = box.left(); x <= box.right(); ++x)
            if (ink(x, y))
                return true;
        return false;
    };
    const auto columnHasInk = [&](int x) {
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (ink(x, y))
                return true;
        return false;
    };
    // numeralDials() shows that no ink lies outside the boxes; these four checks show that no box
    // is larger than its numeral.
    QVERIFY(rowHasInk(box.top()));
    QVERIFY(rowHasInk(box.bottom()));
    QVERIFY(columnHasInk(box.left()));
    QVERIFY(columnHasInk(box.right()));
    // Also what the stem check below relies on: a column with 13 inked pixels is inked from top to
    // bottom.
    QCOMPARE(box.height(), 13);

    if (!stems.isEmpty()) {
        QList<int> fullColumns;
        for (int x = box.left(); x <= box.right(); ++x) {
            int run = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                run += ink(x, y);
            if (run == 13)
                fullColumns << x - box.left();
        }
        // Compares the whole list, so an extra full-height column fails just as a missing one
        // does.
        QCOMPARE(fullColumns, stems);
    }
}

void TestArtwork::blackFaceOverWhite()
{
    // Left null on purpose: draw() makes the white bitmap itself.
    QImage white;
    Artwork::colourDials().draw(white, 5);
    QCOMPARE(white.size(), QSize(128, 128));
    int black = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const QRgb p = white.pixel(x, y);
            // No third colour may appear: the dial is laid on without blending at its edges.
            QVERIFY(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255));
            if (p == qRgb(0, 0, 0)) {
                ++black;
                QVERIFY(std::any_of(numeralBoxes.begin(), numeralBoxes.end(),
                                    [x, y](const QRect &box) { return box.contains(x, y); }));
            }
        }
    }
    // Equal to the opaque pixels of the dial, so drawing neither loses nor adds ink.
    QCOMPARE(black, 564);

    // Over black, the black dial leaves the picture as it was.
    QImage dark(128, 128, QImage::Format_RGB32);
    // Black ink cannot be seen on black, so any change would come from pixels that should have
    // been transparent.
    dark.fill(Qt::black);
    const QImage before = dark;
    Artwork::colourDials().draw(dark, 5);
    QCOMPARE(dark, before);
}

void TestArtwork::originalDials_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("opaque");
    QTest::addColumn<QList<QRect>>("marks");
    QTest::addColumn<QList<QRgb>>("colours");

    // The four numbers are left, right, top, bottom, unlike the order in numeralBoxes: {60, 67, 0,
    // 15} is 8 pixels wide and 16 high, at the top edge.
    const auto boxes = [](std::initializer_list<std::array<int, 4>> list) {
        QList<QRect> result;
        for (const auto &b : list)
            result << QRect(QPoint(b[0], b[2]), QPoint(b[1], b[3]));
        return result;
    };
    // The opaque counts here and in the next row agree with 37 pixels to a disc of 7 by 7: 12 * 37
    // = 444, and 8 * 37 + 4 * 8 * 16 = 808.
    QTest::newRow("discs") << 0 << 444
                           << boxes({{61, 67, 5, 11},
                                     {93, 99, 13, 19},
                                     {109, 115, 37, 43},
                                     {117, 123, 61, 67},
                                     {109, 115, 85, 91},
                                     {93, 99, 109, 115},
                                     {61, 67, 117, 123},
                                     {29, 35, 109, 115},
                                     {13, 19, 85, 91},
                                     {5, 11, 61, 67},
                                     {13, 19, 37, 43},
                                     {29, 35, 13, 19}})
                           << QList<QRgb>{qRgb(140, 0, 0), qRgb(255, 0, 0), qRgb(255, 255, 255)};
    QTest::newRow("bars and discs") << 1 << 808
                                    << boxes({{60, 67, 0, 15},
                                              {85, 91, 13, 19},
                                              {109, 115, 37, 43},
                                              {112, 127, 60, 67},
                                              {109, 115, 85, 91},
                                              {85, 91, 109, 115},
                                              {60, 67, 112, 127},
                                              {37, 43, 109, 115},
                                              {13, 19, 85, 91},
                                              {0, 15, 60, 67},
                                              {13, 19, 37, 43},
                                              {37, 43, 13, 19}})
                                    << QList<QRgb>{qRgb(198, 165, 0), qRgb(255, 255, 0)};
    // The large marks are not mirror images, 58 to 70 at the top but 57 to 69 at the bottom, so
    // each box has to be given by itself.
    QTest::newRow("flowers and rings") << 2 << 516
                                       << boxes({{58, 70, 2, 14},
                                                 {85, 91, 13, 19},
                                                 {109, 115, 37, 43},
                                                 {114, 126, 57, 69},
                                                 {109, 115, 85, 91},
                                                 {85, 91, 109, 115},
                                                 {57, 69, 114, 126},
                                                 {37, 43, 109, 115},
                                                 {13, 19, 85, 91},
                                                 {2, 14, 58, 70},
                                                 {13, 19, 37, 43},
                                                 {37, 43, 13, 19}})
                                       << QList<QRgb>{qRgb(255, 255, 255), qRgb(173, 222, 255), qRgb(198, 165, 0),
                                                      qRgb(255, 255, 0)};
}

void TestArtwork::originalDials()
{
    QFETCH(int, index);
    QFETCH(int, opaque);
    QFETCH(QList<QRect>, marks);
    QFETCH(QList<QRgb>, colours);

    const ImageList dials = Artwork::originalDials();
    QCOMPARE(dials.count(), 3);
    const QImage dial = dials.image(index);
    QCOMPARE(opaqueCount(dial), opaque);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const QRgb p = dial.pixel(x, y);
            // Only full transparency is passed over. Partial alpha goes on to the colour check and
            // fails there, as the listed colours are opaque.
            if (qAlpha(p) == 0)
                continue;
            QVERIFY(colours.contains(p));
            QVERIFY2(std::any_of(marks.begin(), marks.end(), [x, y](const QRect &m) { return m.contains(x, y); }),
                     qPrintable(QString("(%1, %2)").arg(x).arg(y)));
        }
    }
    // Every mark reaches the edges of its box.
    for (const QRect &mark : marks) {
        // The start values lie outside the dial, so a box without ink gives a rectangle that
        // equals no mark.
        int minX = 999, maxX = -1, minY = 999, maxY = -1;
        for (int y = mark.top(); y <= mark.bottom(); ++y) {
            for (int x = mark.left(); x <= mark.right(); ++x) {
                if (qAlpha(dial.pixel(x, y)) == 255) {
                    minX = qMin(minX, x);
                    maxX = qMax(maxX, x);
                    minY = qMin(minY, y);
                    maxY = qMax(maxY, y);
                }
            }
        }
        // The loop above keeps ink inside the boxes; this keeps the boxes tight, so a mark that
        // shrinks or moves within its box is found.
        QCOMPARE(QRect(QPoint(minX, minY), QPoint(maxX, maxY)), mark);
    }
}

void TestArtwork::appendFromFile_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("fill");
    // Pixels of this colour in the file become transparent in the dial.
    QTest::addColumn<QRgb>("maskColour");
    QTest::addColumn<int>("dials");
    QTest::addColumn<int>("opaque"); // of the first dial appended

    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    // One dial for each full 128 columns: 384 gives 3, 300 gives 2 with 44 columns over, and 100
    // gives none.
    QTest::newRow("three tiles") << QSize(384, 128) << QColor(Qt::red) << black << 3 << 128 * 128;
    QTest::newRow("narrower than a tile") << QSize(100, 128) << QColor(Qt::red) << black << 0 << 0;
    QTest::newRow("a rest narrower than a tile is dropped")
        << QSize(300, 128) << QColor(Qt::red) << black << 2 << 128 * 128;
    // The file has only 64 rows, so 128 * 64 = 8192 pixels are opaque and the rest of the tile
    // stays transparent.
    QTest::newRow("lower half transparent") << QSize(128, 64) << QColor(Qt::red) << black << 1 << 128 * 64;
    QTest::newRow("taller: the top 128 rows") << QSize(128, 200) << QColor(Qt::red) << black << 1 << 128 * 128;
    // The same white picture in two rows: with a white mask nothing is opaque, with a black one
    // everything is. The mask colour decides, not the picture's own.
    QTest::newRow("all white, white mask") << QSize(128, 128) << QColor(Qt::white) << white << 1 << 0;
    QTest::newRow("all white, black mask") << QSize(128, 128) << QColor(Qt::white) << black << 1 << 128 * 128;
}

void TestArtwork::appendFromFile()
{
    QFETCH(QSize, size);
    QFETCH(QColor, fill);
    QFETCH(QRgb, maskColour);
    QFETCH(int, dials);
    QFETCH(int, opaque);

    QTemporaryDir folder;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(fill);
    if (size.height() > 128) // rows past the tile are marked, to show they are cut off
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, 150, qRgb(0, 0, 255));
    const QString path = folder.filePath("dial.bmp");
    QVERIFY(picture.save(path, "BMP"));

    ImageList list = Artwork::originalDials();
    // True even when no tile fits: the file was read, and adding nothing is not a failure.
    QVERIFY(list.appendFromFile(path, maskColour));
    QCOMPARE(list.count(), 3 + dials);
    // Nothing was appended, so the list has no image 3 to look at.
    if (dials == 0)
        return;
    // The list began with the three dials 0 to 2, so the first one appended is number 3.
    const QImage dial = list.image(3);
    QCOMPARE(dial.size(), QSize(128, 128));
    QCOMPARE(opaqueCount(dial), opaque);
    // Where nothing is opaque, the corner does not hold the fill colour to compare.
    if (opaque)
        QCOMPARE(dial.pixel(0, 0), fill.rgb());
    // Drawn over white, the dial looks like the file where it is opaque.
    QImage preview;
    list.draw(preview, 3);
    // Holds for the fully transparent dial as well, since its fill is white and so is the ground.
    // The point lies in the upper half, which the 64-row file covers too.
    QCOMPARE(preview.pixel(5, 5), fill.rgb());
}

void TestArtwork::appendUnreadableFileChangesNothing()
{
    QTemporaryDir folder;
    QFile file(folder.filePath("dial.bmp"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Begins like a bitmap, so the signature alone must not be enough for the file to be accepted.
    file.write("BM not really a bitmap");
    file.close();

    ImageList list = Artwork::originalDials();
    QVERIFY(!list.appendFromFile(file.fileName(), qRgb(0, 0, 0)));
    QVERIFY(!list.appendFromFile(folder.filePath("missing.bmp"), qRgb(0, 0, 0)));
    // Checked after both failures, so neither the broken file nor the missing one left a partial
    // dial behind.
    QCOMPARE(list.count(), 3);
}

void TestArtwork::drawMakesAWhiteBitmapAndIgnoresMissingDials()
{
    const ImageList dials = Artwork::originalDials();
    QImage empty;
    // A null image is given its size and white ground even though there is no dial to put on it.
    dials.draw(empty, 3); // the list holds no image 3
    QCOMPARE(empty.size(), QSize(128, 128));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            QCOMPARE(empty.pixel(x, y), qRgb(255, 255, 255));

    QImage picture(128, 128, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // A picture that already has its size is not cleared, and an index below zero draws nothing.
    dials.draw(picture, -1);
    QCOMPARE(picture.pixel(0, 0), QColor(Qt::darkGreen).rgb());
    dials.draw(picture, 0);
    // The corner lies outside every mark of dial 0, and (65, 9) inside the first box, 61 to 67 by
    // 5 to 11; together they show the dial laid over the old content.
    QCOMPARE(picture.pixel(0, 0), QColor(Qt::darkGreen).rgb()); // kept its content
    QCOMPARE(picture.pixel(65, 9), qRgb(255, 0, 0));            // the disc at twelve
}

void TestArtwork::removeShiftsTheRest()
{
    ImageList list = Artwork::originalDials();
    // Kept by value, so it outlasts the removal that renumbers the list.
    const QImage last = list.image(2);
    list.remove(1);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.image(1), last);
}

void TestArtwork::iconAndGlyphs()
{
    const QIcon icon = Artwork::programIcon();
    // The comparison includes the order, 32 before 16.
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{32, 32}, {16, 16}}));
    const QImage large = icon.pixmap(32, 32).toImage();
    QCOMPARE(qAlpha(large.pixel(0, 0)), 0);          // transparent corner
    QCOMPARE(large.pixel(20, 3), qRgb(255, 255, 0)); // the yellow frame

    // Both glyphs are held to the same points: the bottom left corner is background and (12, 12)
    // is part of the drawing.
    for (const QPixmap &glyph : {Artwork::loadGlyph(), Artwork::eraseGlyph()}) {
        QCOMPARE(glyph.size(), QSize(24, 24));
        const QImage image = glyph.toImage();
        QCOMPARE(qAlpha(image.pixel(0, 23)), 0); // the silver background is transparent
        QCOMPARE(qAlpha(image.pixel(12, 12)), 255);
    }
}

void TestArtwork::themeIconsAreTheProgramIcon_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 32})
        QTest::addRow("%d", size) << size;
}

void TestArtwork::themeIconsAreTheProgramIcon()
{
    QFETCH(int, size);
    // Both sides are brought to one format because QImage also compares formats, and a pixmap may
    // come back in another one than the file.
    const QImage icon = QImage(themeIconFolder + QStringLiteral("/%1x%1.png").arg(size))
                            .convertToFormat(QImage::Format_ARGB32);
    // A file that cannot be read gives a null image of size 0 by 0 and fails here.
    QCOMPARE(icon.size(), QSize(size, size));
    const QImage drawn = Artwork::programIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon, drawn);
}

// `image` over white, as a launcher shows it on a light background, at `size`.
static QImage overWhite(const QImage &image, int size)
{
    // The white ground turns transparency into visible colour, so icons can be compared by red,
    // green and blue alone.
    QImage result(image.size(), QImage::Format_RGB32);
    result.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the picture is finished before
    // it is scaled.
    QPainter(&result).drawImage(0, 0, image);
    return result.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TestArtwork::renderedIconsAreTheSameDrawing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("size");
    // These sizes come from the folder of rendered icons, not from the committed pixel icons that
    // the tests above cover.
    for (const int size : {48, 64, 128, 256})
        QTest::addRow("%d", size) << QStringLiteral(VELMORA_RENDERED_ICONS "/%1x%1.png").arg(size) << size;
    // What the larger icons were before: the 16-pixel drawing enlarged, a different drawing.
    QTest::newRow("a fixture of another drawing") << themeIconFolder + QStringLiteral("/16x16.png") << 16;
}

void TestArtwork::renderedIconsAreTheSameDrawing()
{
    QFETCH(QString, fileName);
    QFETCH(int, size);
    const QImage icon(fileName);
    QCOMPARE(icon.size(), QSize(size, size));
    // Brought down to 32 pixels, the icon is the window's 32-pixel icon but for the smoothing of
    // its edges: the same shapes in the same colours in the same places.
    const QImage rendered = overWhite(icon, 32);
    // Goes through the same helper as the rendered icon, so both are on white and in the same
    // format.
    const QImage drawn = overWhite(Artwork::programIcon().pixmap(32, 32).toImage(), 32);
    qint64 difference = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb a = rendered.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        }
    }
    // Scaled to a range from 0 for equal pictures to 1 for black against white. The limit of 0.12
    // below is about 31 of 255 levels per channel on average.
    const double meanDifference = double(difference) / (32 * 32 * 3 * 255);
    const bool sameDrawing = meanDifference < 0.12; // the renders differ by about 0.07, another drawing by 0.3
    // Size 16 marks the row that has to fail the comparison, which proves that the limit can tell
    // drawings apart. A further row of that size would be expected to differ too.
    QVERIFY2(sameDrawing == (size != 16), qPrintable(QString::number(meanDifference)));
}

// The main function made here sets up the application object, which the QPixmap and QIcon tests
// need.
QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
