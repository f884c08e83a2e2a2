// The file chooser that both the picture list and the dial-face dialog open: which filters it
// offers, which one it opens on, and the pictures a user then sees.
#include "DialogDriver.h"

#include "ui/PictureChooser.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The patterns of a filter entry, "Description (*.a *.b)".
QStringList patternsOf(const QString &filter)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\(([^()]*)\\)$")).match(filter);
    return match.hasMatch() ? match.captured(1).split(u' ') : QStringList();
}

QStringList readablePatterns()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.sort();
    return patterns;
}

} // namespace

class TestPictureChooser : public QObject
{
    Q_OBJECT

private slots:
    void filtersOfferEveryReadableFormat();
    void opensOnEveryPicture();
};

void TestPictureChooser::filtersOfferEveryReadableFormat()
{
    const QStringList filters = pictureNameFilters();
    const QStringList readable = readablePatterns();
    QVERIFY(readable.contains("*.png"));
    QVERIFY(readable.contains("*.jpg"));
    QVERIFY(filters.size() >= 4);

    // First, all pictures: every format the reader has, and only those.
    QVERIFY(filters.first().startsWith("すべての画像 ("));
    QStringList all = patternsOf(filters.first());
    all.sort();
    QCOMPARE(all, readable);

    // Then one entry a format: each readable pattern in exactly one of them, jpg and jpeg together.
    QStringList perFormat;
    for (const QString &filter : filters.mid(1, filters.size() - 2)) {
        QVERIFY2(filter.contains(" 画像 ("), qPrintable(filter));
        const QStringList patterns = patternsOf(filter);
        QVERIFY2(!patterns.isEmpty(), qPrintable(filter));
        perFormat << patterns;
    }
    perFormat.sort();
    QCOMPARE(perFormat, readable);
    QVERIFY(filters.contains("JPEG 画像 (*.jpeg *.jpg)"));
    QVERIFY(filters.contains("PNG 画像 (*.png)"));
    // Phone and web pictures, through the project's own reader on libheif.
    QVERIFY(filters.contains("HEIC 画像 (*.heic)"));
    QVERIFY(filters.contains("HEIF 画像 (*.heif *.hif)"));
    QVERIFY(filters.contains("AVIF 画像 (*.avif)"));

    // Last, all files.
    QCOMPARE(filters.last(), "すべてのファイル (*)");
    // Metafiles can't be read here, so they are offered nowhere.
    QVERIFY(!filters.join(u' ').contains("*.emf"));
    QVERIFY(!filters.join(u' ').contains("*.wmf"));
}

void TestPictureChooser::opensOnEveryPicture()
{
    QTemporaryDir folder;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const char *name : {"photo.jpg", "drawing.png", "old.bmp"})
        QVERIFY(picture.save(folder.filePath(name)));
    QFile metafile(folder.filePath("clip.wmf"));
    QVERIFY(metafile.open(QIODevice::WriteOnly));
    metafile.write("not a picture");
    metafile.close();

    QString selectedFilter;
    QStringList shown;
    bool answered = false;
    answerNextModal<QFileDialog>([&](QFileDialog *chooser) {
        selectedFilter = chooser->selectedNameFilter();
        const auto *view = chooser->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        QVERIFY(view);
        const QModelIndex root = view->rootIndex();
        QTRY_COMPARE(view->model()->rowCount(root), 3);
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            shown << view->model()->index(row, 0, root).data().toString();
        chooser->reject();
        answered = true;
    });
    QString chosen;
    choosePictureFile(nullptr, folder.filePath("old.bmp"), [&chosen](const QString &path) { chosen = path; });
    QTRY_VERIFY(answered);
    QCOMPARE(chosen, QString());

    QCOMPARE(selectedFilter, pictureNameFilters().first());
    shown.sort();
    QCOMPARE(shown, (QStringList{"drawing.png", "old.bmp", "photo.jpg"}));
}

QTEST_MAIN(TestPictureChooser)
#include "tst_picturechooser.moc"
