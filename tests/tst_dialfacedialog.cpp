/*
 * Checks the dialog that chooses among three built-in dial faces and one of the user's own. Two
 * kinds of change are kept apart: loading or clearing a user face reaches the clock's faces and
 * settings at once and survives cancel, while the chosen face number is stored by OK. Most tests
 * open the dialog from a running clock through withDialFace, make picture files with makeFace and
 * load them with load, which answers the file chooser. The layout, placement and preselection
 * tests need no clock.
 */
#include "ClockFixture.h"
#include "DialogDriver.h"

#include "ui_DialFaceDialog.h"

#include "art/Artwork.h"
#include "core/ScreenPlace.h"
#include "ui/DialFaceDialog.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

class TestDialFaceDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void placedWhollyOnTheScreen_data();
    void placedWhollyOnTheScreen();
    void selection_data();
    void selection();
    void clickingAPreviewChoosesIt();
    void okStoresTheChoice();
    void loadWithWhiteThenCancel();
    void loadAgainReplacesTheFace();
    void loadAPictureOfSeveralTiles();
    void loadAMetafile();
    void clearWhileTheUserFaceIsChosen();
    void maskRadioAloneStoresNothing();
    void escPressesLoad();
};

// Opens the dialog from the clock's menu and lets `use` work it.
template <typename Use>
static void withDialFace(ClockWindow &form, Use use)
{
    // `use` is captured by reference, so the dialog has to be answered before chooseDialFace
    // returns and this function ends.
    answerNextModal<DialFaceDialog>([&use](DialFaceDialog *dialog) { use(*dialog); });
    form.chooseDialFace();
}

// Gives the index of the checked choice, 0 to 3, or -1 if none is checked.
static int checkedChoice(const DialFaceDialog &dialog)
{
    for (int i = 0; i < 4; ++i)
        if (dialog.choices[i]->isChecked())
            return i;
    return -1;
}

// Loads `path` through the load button, answering the file chooser.
static void load(DialFaceDialog &dialog, const QString &path)
{
    // Must exist before the click, because the chooser opens during it.
    const ChooserAnswers chooser({path});
    click(dialog.ui->loadButton);
    // A list with one element: the chooser was opened exactly once, with the dialog's own filters.
    QCOMPARE(chooser.asked, QList<QStringList>{DialFaceDialog::nameFilters()});
}

// A face of the user's: a red mark at (10, 10) on `background`, 128 pixels wide per tile.
static QString makeFace(ClockFixture &clock, const QString &name, QColor background, int width = 128)
{
    // RGB32 has no transparency, so transparent pixels found later come from the mask and not from
    // the file.
    QImage face(width, 128, QImage::Format_RGB32);
    face.fill(background);
    // The mark differs from the backgrounds used, so a test can tell the drawn part from the
    // masked part. In a wide picture it lies in the first tile.
    face.setPixel(10, 10, qRgb(255, 0, 0));
    const QString path = clock.store.path(name);
    face.save(path, "BMP");
    return path;
}

void TestDialFaceDialog::form()
{
    DialFaceDialog dialog(Settings{}, Artwork::originalDialFaces());
    QCOMPARE(dialog.windowTitle(), "オリジナル文字盤");
    QCOMPARE(dialog.size(), QSize(544, 231));
    // The expected place is computed for the actual screen, since its size depends on the machine
    // running the test.
    QCOMPARE(dialog.pos(), ScreenPlace::placedOn(QRect(DialFaceDialog::DesignedPlace, dialog.size()),
                                                QGuiApplication::primaryScreen()->availableGeometry()));
    // A window of fixed size would have equal minimum and maximum sizes.
    QVERIFY(dialog.minimumSize() != dialog.maximumSize()); // an ordinary window that can be resized
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(dialog.ui->maskGroup->title(), "Mask Color");
    QCOMPARE(dialog.ui->maskBlack->text(), "Black");
    QCOMPARE(dialog.ui->maskWhite->text(), "White");
    // Narrower than its size hint, the caption would be cut off.
    QVERIFY(dialog.ui->maskWhite->width() >= dialog.ui->maskWhite->sizeHint().width());
    const QList<int> panelLefts = {0, 136, 272, 408};
    for (int face = 0; face < 4; ++face) {
        // Four panels of 136 pixels side by side fill the dialog's width of 544.
        QCOMPARE(dialog.previews[face]->parentWidget()->geometry(), QRect(panelLefts[face], 0, 136, 136));
        // Each choice sits 8 pixels in from its panel's left edge and 8 below its bottom: 136 + 8
        // = 144.
        QCOMPARE(dialog.choices[face]->pos(), QPoint(panelLefts[face] + 8, 144));
    }
    QCOMPARE(DialFaceDialog::nameFilters().size(), 5);
    QVERIFY(DialFaceDialog::nameFilters().first().startsWith("すべてのﾌｧｲﾙ"));

    // The three built-in faces on white; no user face, so the fourth preview is empty.
    const QImage disc = dialog.previews[0]->pixmap().toImage();
    QCOMPARE(disc.pixel(65, 9), qRgb(255, 0, 0));
    // The corner lies outside the disc, so the white behind the face shows there.
    QCOMPARE(disc.pixel(0, 0), qRgb(255, 255, 255));
    QVERIFY(!dialog.previews[1]->pixmap().isNull());
    QVERIFY(!dialog.previews[2]->pixmap().isNull());
    QVERIFY(dialog.previews[3]->pixmap().isNull());
    // The four choices have no caption; each has a name of its own for a screen reader.
    QSet<QString> names;
    for (const QRadioButton *choice : dialog.choices)
        names << choice->accessibleName();
    // A set drops duplicates, so four names left means that all four differ.
    QCOMPARE(names.size(), 4);
    QVERIFY(!names.contains(QString()));
}

void TestDialFaceDialog::placedWhollyOnTheScreen_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("place");

    // The dialog is 544 × 231, meant for (561, 453).
    QTest::newRow("fits: where it was designed") << QRect(0, 0, 1280, 1024) << QPoint(561, 453);
    // Moved back until it just fits: 1024 - 544 = 480 and 600 - 231 = 369.
    QTest::newRow("too far right and down") << QRect(0, 0, 1024, 600) << QPoint(480, 369);
    // The right edge of this screen is at x = 0, so the dialog starts at 0 - 544 = -544. Its
    // height fits, as 453 + 231 = 684 is below 1024, so y stays.
    QTest::newRow("a screen to the left of the primary") << QRect(-1280, 0, 1280, 1024) << QPoint(-544, 453);
    // 400 - 544 would put the left edge off the screen; the top-left corner takes precedence over
    // showing the far edges.
    QTest::newRow("smaller than the dialog: its top-left corner") << QRect(0, 0, 400, 200) << QPoint(0, 0);
}

void TestDialFaceDialog::placedWhollyOnTheScreen()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, place);
    QCOMPARE(ScreenPlace::placedOn(QRect(QPoint(561, 453), QSize(544, 231)), screen), place);
}

void TestDialFaceDialog::selection_data()
{
    QTest::addColumn<int>("faceNumber");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("white");

    QTest::newRow("face 0, black") << 0 << 0 << 0 << false;
    QTest::newRow("face 2, white") << 2 << 1 << 2 << true;
    // The fourth choice can be selected even though there is no face to preview.
    QTest::newRow("face 3 with no user face") << 3 << 0 << 3 << false;
    QTest::newRow("face 7 selects the first") << 7 << 0 << 0 << false;
    // 1 means white; another value, such as 2 here, falls back to black.
    QTest::newRow("mask 2 selects black") << 1 << 2 << 1 << false;
}

void TestDialFaceDialog::selection()
{
    QFETCH(int, faceNumber);
    QFETCH(int, mask);
    QFETCH(int, choice);
    QFETCH(bool, white);

    Settings settings;
    settings.originalDialIndex = faceNumber;
    settings.userDialMask = mask;
    DialFaceDialog dialog(settings, Artwork::originalDialFaces());
    QCOMPARE(checkedChoice(dialog), choice);
    QCOMPARE(dialog.ui->maskWhite->isChecked(), white);
}

void TestDialFaceDialog::clickingAPreviewChoosesIt()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    withDialFace(form, [](DialFaceDialog &dialog) {
        click(dialog.previews[3]); // the user's face is missing; it is chosen all the same
        QCOMPARE(checkedChoice(dialog), 3);
        click(dialog.previews[1]);
        QCOMPARE(checkedChoice(dialog), 1);
        click(dialog.ui->cancelButton);
    });
    QCOMPARE(clock.settings.originalDialIndex, 1); // the stored default, not the click: only OK stores
}

void TestDialFaceDialog::okStoresTheChoice()
{
    ClockFixture clock;
    // Starts at 0 so that the 2 expected below can come from the click alone.
    ClockWindow &form = clock.start("O_Moji_Num=0\n");
    withDialFace(form, [](DialFaceDialog &dialog) {
        click(dialog.ui->face2Choice);
        click(dialog.ui->okButton);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(clock.settings.originalDialIndex, 2);
    QCOMPARE(clock.draws.size(), 1); // shown at once
}

void TestDialFaceDialog::loadWithWhiteThenCancel()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("O_Moji_Num=1\n");
    const QString face = makeFace(clock, "face.bmp", Qt::white);
    withDialFace(form, [&](DialFaceDialog &dialog) {
        // The mask has to be chosen before loading, because the load applies and stores the mask
        // that is checked at that moment.
        click(dialog.ui->maskWhite);
        load(dialog, face);

        // The load takes effect at once.
        QCOMPARE(form.originalFaces().count(), 4);
        // The path and the mask are already stored here, while the dialog is open and before any
        // OK.
        QCOMPARE(clock.settings.userDialFile, face);
        QCOMPARE(clock.settings.userDialMask, 1);
        // The preview looks like the file: its white is transparent over white.
        const QImage preview = dialog.previews[3]->pixmap().toImage();
        QCOMPARE(preview.pixel(10, 10), qRgb(255, 0, 0));
        QCOMPARE(preview.pixel(11, 10), qRgb(255, 255, 255));
        // On a white preview, transparent and white look the same, so the alpha is read from the
        // clock's own copy of the face.
        QCOMPARE(qAlpha(form.originalFaces().image(3).pixel(11, 10)), 0);
        click(dialog.ui->cancelButton);
    });

    // Cancel keeps the face loaded.
    QCOMPARE(form.originalFaces().count(), 4);
    QCOMPARE(clock.settings.userDialFile, face);
    QCOMPARE(clock.settings.userDialMask, 1);
    // The chosen number is still the 1 from the start; loading a face does not select it in the
    // settings.
    QCOMPARE(clock.settings.originalDialIndex, 1);
    // Face 1 is still the one shown, and neither the load nor the cancel draws the clock again.
    QVERIFY(clock.draws.isEmpty());
}

void TestDialFaceDialog::loadAgainReplacesTheFace()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    withDialFace(form, [&](DialFaceDialog &dialog) {
        load(dialog, makeFace(clock, "one.bmp", Qt::black));
        load(dialog, makeFace(clock, "two.bmp", Qt::blue));
        click(dialog.ui->okButton);
    });
    // Three built-in faces and one of the user's: the second load replaced the first instead of
    // adding a fifth.
    QCOMPARE(form.originalFaces().count(), 4);
    QCOMPARE(form.originalFaces().image(3).pixel(50, 50), qRgb(0, 0, 255)); // black is the mask, blue shows
    QCOMPARE(clock.settings.userDialFile, clock.store.path("two.bmp"));
}

void TestDialFaceDialog::loadAPictureOfSeveralTiles()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    withDialFace(form, [&](DialFaceDialog &dialog) {
        load(dialog, makeFace(clock, "wide.bmp", Qt::blue, 384));
        // 384 pixels make three tiles of 128, each a face of its own: 3 + 3 = 6.
        QCOMPARE(form.originalFaces().count(), 6);
        QVERIFY(!dialog.previews[3]->pixmap().isNull());
        // A later load or clear takes every earlier face of the user's away.
        load(dialog, makeFace(clock, "one.bmp", Qt::black));
        // All three tiles are gone and one new face is there. Removing just one would have left 6.
        QCOMPARE(form.originalFaces().count(), 4);
        load(dialog, makeFace(clock, "wide-again.bmp", Qt::blue, 384));
        QCOMPARE(form.originalFaces().count(), 6);
        click(dialog.ui->clearButton);
        // Clearing takes away the three tiles and leaves the built-in faces.
        QCOMPARE(form.originalFaces().count(), 3);
        click(dialog.ui->cancelButton);
    });
}

void TestDialFaceDialog::loadAMetafile()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    const QString metafile = clock.store.path("drawing.wmf");
    QFile file(metafile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Filler bytes, not a drawing: the test needs a file with this extension that yields no face.
    file.write(QByteArray(64, '\x01'));
    file.close();

    withDialFace(form, [&](DialFaceDialog &dialog) {
        // Puts a user face in place first, so that the count of 3 at the end proves the metafile
        // load removed it.
        load(dialog, makeFace(clock, "one.bmp", Qt::black));
        click(dialog.ui->maskWhite);
        load(dialog, metafile);
        // No face, but the path and the mask are stored, and the preview is plain white.
        const QImage preview = dialog.previews[3]->pixmap().toImage();
        // A blank picture of full size, unlike after a clear, where the preview has no pixmap at
        // all.
        QCOMPARE(preview.size(), QSize(128, 128));
        QCOMPARE(preview.pixel(10, 10), qRgb(255, 255, 255));
        click(dialog.ui->cancelButton);
    });
    QCOMPARE(form.originalFaces().count(), 3);
    // The path is kept although no face came of it.
    QCOMPARE(clock.settings.userDialFile, metafile);
    QCOMPARE(clock.settings.userDialMask, 1);
}

void TestDialFaceDialog::clearWhileTheUserFaceIsChosen()
{
    ClockFixture clock;
    // The file must be written before the clock starts, because the stored path is loaded at the
    // start; the count of 4 below relies on it.
    const QString face = makeFace(clock, "face.bmp", Qt::black);
    ClockWindow &form = clock.start(QString("O_Moji_Num=3\nO_Moji_File=%1\n").arg(face).toUtf8());
    QCOMPARE(form.originalFaces().count(), 4);
    withDialFace(form, [&](DialFaceDialog &dialog) {
        QCOMPARE(checkedChoice(dialog), 3);
        QVERIFY(!dialog.previews[3]->pixmap().isNull());

        click(dialog.ui->clearButton);
        // The face that was chosen no longer exists, so the choice falls back to the first one.
        QCOMPARE(checkedChoice(dialog), 0);
        // Emptied at once, so the cancel below does not bring the path back.
        QVERIFY(clock.settings.userDialFile.isEmpty());
        QVERIFY(dialog.previews[3]->pixmap().isNull());
        QCOMPARE(form.originalFaces().count(), 3);
        click(dialog.ui->cancelButton);
    });
    QCOMPARE(clock.settings.originalDialIndex, 3); // cancel: the clock shows no dial until another is chosen
}

void TestDialFaceDialog::maskRadioAloneStoresNothing()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("O_Moji_Mask=0\n");
    withDialFace(form, [](DialFaceDialog &dialog) {
        click(dialog.ui->maskWhite);
        click(dialog.ui->okButton);
    });
    // The mask is stored together with a loaded face. OK on its own leaves it at 0, although White
    // was checked.
    QCOMPARE(clock.settings.userDialMask, 0);
}

void TestDialFaceDialog::escPressesLoad()
{
    DialFaceDialog dialog(Settings{}, Artwork::originalDialFaces());
    dialog.show();
    const ChooserAnswers chooser({QString()}); // cancelled
    // Esc would normally reject a dialog and close it. Here it has to open the file chooser and
    // leave the dialog visible.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(chooser.asked.size(), 1);
    QVERIFY(dialog.isVisible());
    // A cancelled chooser changes nothing: the three built-in faces remain.
    QCOMPARE(dialog.faces().count(), 3);
}

QTEST_MAIN(TestDialFaceDialog)
#include "tst_dialfacedialog.moc"
