/*
 * Tests the TForm7 dialog, in which one of four dial faces is chosen and a face of the user's can
 * be loaded or cleared. Each test first starts a ClockFixture, because the dialog takes no
 * arguments and its state shows up in the global ClockSettings and in the clock form's ImageList2.
 * Loading and clearing change both at once, while the chosen face number is stored only by OK. The
 * image list holds three built-in faces, and the user's tiles follow from index 3, so its count
 * tells what a load or clear has done.
 */
#include "ClockFixture.h"
#include "DialogDriver.h"

#include "ui_OrgMojiban.h"

#include "dialogs/OrgMojiban.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

// The checks reach straight into the dialog's `ui`, `previews` and `choices`, so renaming a widget
// in the form breaks compilation here rather than a lookup at run time.
class TestOriginalDialDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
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

// Returns the index of the first checked button, or -1 if none is, so that a dialog without any
// selection fails a comparison instead of passing as face 0.
static int checkedChoice(const TForm7 &dialog)
{
    for (int i = 0; i < 4; ++i)
        if (dialog.choices[i]->isChecked())
            return i;
    return -1;
}

// Loads `path` through the load button, answering the file chooser.
static void load(TForm7 &dialog, const QString &path)
{
    // The answers must exist before the click and stay in scope until the chooser has been dealt
    // with. The comparison then proves that it was asked exactly once and with the dialog's own
    // filters.
    const ChooserAnswers chooser({path});
    click(dialog.ui->BitBtn1);
    QCOMPARE(chooser.asked, QList<QStringList>{TForm7::nameFilters()});
}

// A face of the user's: a red mark at (10, 10) on `background`, 128 pixels wide per tile.
static QString makeFace(ClockFixture &clock, const QString &name, QColor background, int width = 128)
{
    // The red mark makes the picture recognisable, and the pixel beside it at (11, 10) has the
    // plain background, which the mask tests rely on. A width of 384 gives three tiles, with the
    // mark in the first one only.
    QImage face(width, 128, QImage::Format_RGB32);
    face.fill(background);
    face.setPixel(10, 10, qRgb(255, 0, 0));
    const QString path = clock.store.path(name);
    face.save(path, "BMP");
    return path;
}

void TestOriginalDialDialog::form()
{
    ClockFixture clock;
    // The clock has to be started before the dialog is constructed, since the dialog reads the
    // running clock's faces and settings.
    clock.start();
    TForm7 dialog;
    QCOMPARE(dialog.windowTitle(), "オリジナル文字盤");
    QCOMPARE(dialog.size(), QSize(544, 231));
    QCOMPARE(dialog.pos(), QPoint(561, 453));
    QVERIFY(dialog.minimumSize() != dialog.maximumSize()); // an ordinary window that can be resized
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(dialog.ui->GroupBox1->title(), "Mask Color");
    QCOMPARE(dialog.ui->RadioButton1->text(), "Black");
    QCOMPARE(dialog.ui->RadioButton2->text(), "White");
    QVERIFY(dialog.ui->RadioButton2->width() >= dialog.ui->RadioButton2->sizeHint().width());
    // Four panels of 136 pixels stand side by side, and each radio button sits 8 pixels in from
    // its panel's left edge: 8, 144, 280 and 416.
    const QList<int> panelLefts = {0, 136, 272, 408};
    for (int face = 0; face < 4; ++face) {
        QCOMPARE(dialog.previews[face]->parentWidget()->geometry(), QRect(panelLefts[face], 0, 136, 136));
        QCOMPARE(dialog.choices[face]->pos(), QPoint(panelLefts[face] + 8, 144));
    }
    QCOMPARE(TForm7::nameFilters().size(), 5);
    QVERIFY(TForm7::nameFilters().first().startsWith("すべてのﾌｧｲﾙ"));

    // The three built-in faces on white; no user face, so the fourth preview is empty.
    const QImage disc = dialog.previews[0]->pixmap().toImage();
    // One pixel of the drawing and one corner are enough to tell that the face was painted over
    // white and not left transparent or black.
    QCOMPARE(disc.pixel(65, 9), qRgb(255, 0, 0));
    QCOMPARE(disc.pixel(0, 0), qRgb(255, 255, 255));
    QVERIFY(!dialog.previews[1]->pixmap().isNull());
    QVERIFY(!dialog.previews[2]->pixmap().isNull());
    QVERIFY(dialog.previews[3]->pixmap().isNull());
}

void TestOriginalDialDialog::selection_data()
{
    QTest::addColumn<int>("faceNumber");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("white");

    QTest::newRow("face 0, black") << 0 << 0 << 0 << false;
    QTest::newRow("face 2, white") << 2 << 1 << 2 << true;
    // A missing user face does not move the selection: the stored 3 is shown as it is.
    QTest::newRow("face 3 with no user face") << 3 << 0 << 3 << false;
    // A number beyond the four choices falls back to face 0, so the dialog opens with a button
    // checked.
    QTest::newRow("face 7 selects the first") << 7 << 0 << 0 << false;
    // Among the mask values tried here, only 1 selects white; 2 is treated like 0.
    QTest::newRow("mask 2 selects black") << 1 << 2 << 1 << false;
}

void TestOriginalDialDialog::selection()
{
    QFETCH(int, faceNumber);
    QFETCH(int, mask);
    QFETCH(int, choice);
    QFETCH(bool, white);

    ClockFixture clock;
    // Builds the settings text for the row; the fourth row, for instance, gives O_Moji_Num=7 and
    // O_Moji_Mask=0.
    clock.start(QString("O_Moji_Num=%1\nO_Moji_Mask=%2\n").arg(faceNumber).arg(mask).toUtf8());
    TForm7 dialog;
    QCOMPARE(checkedChoice(dialog), choice);
    QCOMPARE(dialog.ui->RadioButton2->isChecked(), white);
}

void TestOriginalDialDialog::clickingAPreviewChoosesIt()
{
    ClockFixture clock;
    clock.start();
    TForm7 dialog;
    dialog.show();
    click(dialog.previews[3]); // the user's face is missing; it is chosen all the same
    QCOMPARE(checkedChoice(dialog), 3);
    click(dialog.previews[1]);
    QCOMPARE(checkedChoice(dialog), 1);
    QCOMPARE(ClockSettings.O_Moji_Num, 1); // the stored default, not the click: only OK stores
}

void TestOriginalDialDialog::okStoresTheChoice()
{
    ClockFixture clock;
    // Starts at 0, which differs both from the default of 1 and from the 2 clicked below, so the
    // stored result can only come from OK.
    clock.start("O_Moji_Num=0\n");
    TForm7 dialog;
    dialog.show();
    click(dialog.ui->CheckBox3);
    click(dialog.ui->Button1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ClockSettings.O_Moji_Num, 2);
    // OK also asks the clock to redraw; without that the new face would be stored but not yet
    // shown.
    QCOMPARE(ClockSettings.RedrawRequest, 1);
}

void TestOriginalDialDialog::loadWithWhiteThenCancel()
{
    ClockFixture clock;
    TForm1 &form = clock.start("O_Moji_Num=1\n");
    const QString face = makeFace(clock, "face.bmp", Qt::white);
    TForm7 dialog;
    dialog.show();
    // White has to be chosen before the load, because the mask is applied and stored as the file
    // is loaded.
    click(dialog.ui->RadioButton2);
    load(dialog, face);

    // Three built-in faces and one tile from the user make 4.
    QCOMPARE(form.ImageList2.count(), 4);
    QCOMPARE(ClockSettings.O_Moji_File, face);
    QCOMPARE(ClockSettings.O_Moji_Mask, 1);
    // The preview looks like the file: its white is transparent over white.
    const QImage preview = dialog.previews[3]->pixmap().toImage();
    QCOMPARE(preview.pixel(10, 10), qRgb(255, 0, 0));
    QCOMPARE(preview.pixel(11, 10), qRgb(255, 255, 255));
    // Checks the mask in the image list itself, since the preview over white cannot tell a
    // transparent pixel from a white one.
    QCOMPARE(qAlpha(form.ImageList2.image(3).pixel(11, 10)), 0);

    click(dialog.ui->Button2);
    // Cancel does not undo a load: the face, its path and its mask all stay. The face number is
    // still 1, and no redraw has been requested.
    QCOMPARE(form.ImageList2.count(), 4);
    QCOMPARE(ClockSettings.O_Moji_File, face);
    QCOMPARE(ClockSettings.O_Moji_Mask, 1);
    QCOMPARE(ClockSettings.O_Moji_Num, 1);
    QCOMPARE(ClockSettings.RedrawRequest, 0);
}

void TestOriginalDialDialog::loadAgainReplacesTheFace()
{
    ClockFixture clock;
    TForm1 &form = clock.start();
    TForm7 dialog;
    dialog.show();
    load(dialog, makeFace(clock, "one.bmp", Qt::black));
    // The second picture differs in colour from the first, so the pixel below shows which of the
    // two ended up at index 3.
    load(dialog, makeFace(clock, "two.bmp", Qt::blue));
    QCOMPARE(form.ImageList2.count(), 4);
    QCOMPARE(form.ImageList2.image(3).pixel(50, 50), qRgb(0, 0, 255)); // black is the mask, blue shows
    QCOMPARE(ClockSettings.O_Moji_File, clock.store.path("two.bmp"));
}

void TestOriginalDialDialog::loadAPictureOfSeveralTiles()
{
    ClockFixture clock;
    TForm1 &form = clock.start();
    TForm7 dialog;
    dialog.show();
    load(dialog, makeFace(clock, "wide.bmp", Qt::blue, 384));
    // 384 / 128 = 3 tiles, which added to the three built-in faces makes 6.
    QCOMPARE(form.ImageList2.count(), 6);
    QVERIFY(!dialog.previews[3]->pixmap().isNull());
    // A later load or clear takes every earlier face of the user's away.
    load(dialog, makeFace(clock, "one.bmp", Qt::black));
    // 3 + 1 = 4. Had only one of the three older tiles been removed, the count would be 6.
    QCOMPARE(form.ImageList2.count(), 4);
    load(dialog, makeFace(clock, "wide-again.bmp", Qt::blue, 384));
    QCOMPARE(form.ImageList2.count(), 6);
    click(dialog.ui->BitBtn2);
    QCOMPARE(form.ImageList2.count(), 3);
}

void TestOriginalDialDialog::loadAMetafile()
{
    ClockFixture clock;
    TForm1 &form = clock.start();
    const QString metafile = clock.store.path("drawing.wmf");
    QFile file(metafile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 64 bytes of 0x01 are no drawing at all; the load is expected to yield no face.
    file.write(QByteArray(64, '\x01'));
    file.close();

    TForm7 dialog;
    dialog.show();
    // Loading a proper face first shows that the metafile also removes the earlier one; otherwise
    // a count of 3 would prove nothing.
    load(dialog, makeFace(clock, "one.bmp", Qt::black));
    click(dialog.ui->RadioButton2);
    load(dialog, metafile);
    // No face, but the path and the mask are stored, and the preview is plain white.
    QCOMPARE(form.ImageList2.count(), 3);
    QCOMPARE(ClockSettings.O_Moji_File, metafile);
    QCOMPARE(ClockSettings.O_Moji_Mask, 1);
    const QImage preview = dialog.previews[3]->pixmap().toImage();
    // A white pixmap of full size, unlike the null pixmap that is left after a clear.
    QCOMPARE(preview.size(), QSize(128, 128));
    QCOMPARE(preview.pixel(10, 10), qRgb(255, 255, 255));
}

void TestOriginalDialDialog::clearWhileTheUserFaceIsChosen()
{
    ClockFixture clock;
    // The file is written before the clock starts, because its path goes into the settings text
    // and the face is loaded during the start.
    const QString face = makeFace(clock, "face.bmp", Qt::black);
    TForm1 &form = clock.start(QString("O_Moji_Num=3\nO_Moji_File=%1\n").arg(face).toUtf8());
    QCOMPARE(form.ImageList2.count(), 4);
    TForm7 dialog;
    dialog.show();
    QCOMPARE(checkedChoice(dialog), 3);
    QVERIFY(!dialog.previews[3]->pixmap().isNull());

    click(dialog.ui->BitBtn2);
    // The chosen face has just gone, so the selection moves to the first one. This changes the
    // buttons only; the stored number is still 3 until OK.
    QCOMPARE(checkedChoice(dialog), 0);
    QVERIFY(ClockSettings.O_Moji_File.isEmpty());
    QVERIFY(dialog.previews[3]->pixmap().isNull());
    QCOMPARE(form.ImageList2.count(), 3);

    click(dialog.ui->Button2);
    QCOMPARE(ClockSettings.O_Moji_Num, 3); // cancel: the clock shows no dial until another is chosen
}

void TestOriginalDialDialog::maskRadioAloneStoresNothing()
{
    ClockFixture clock;
    clock.start("O_Moji_Mask=0\n");
    TForm7 dialog;
    dialog.show();
    click(dialog.ui->RadioButton2);
    click(dialog.ui->Button1);
    // The mask belongs to a loaded file. Without a load, not even OK stores the radio button's new
    // state.
    QCOMPARE(ClockSettings.O_Moji_Mask, 0);
}

void TestOriginalDialDialog::escPressesLoad()
{
    ClockFixture clock;
    clock.start();
    TForm7 dialog;
    dialog.show();
    // An empty path stands for a chooser that was closed without a choice.
    const ChooserAnswers chooser({QString()}); // cancelled
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // Esc is expected to open the chooser once and leave the dialog open, with the three built-in
    // faces unchanged.
    QCOMPARE(chooser.asked.size(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(Form1->ImageList2.count(), 3);
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestOriginalDialDialog)
#include "tst_orgmojiban.moc"
