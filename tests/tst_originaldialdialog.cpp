/*
 * Tests OriginalDialDialog, where one of four dials is chosen and a picture of the user's can be
 * loaded or cleared. Some tests build the dialog directly from a Settings value and the built-in
 * dials; the others start a ClockFixture and open it from the menu, so that the clock's settings,
 * dials and draws can be compared. A load or clear reaches the clock while the dialog is still
 * open, whereas the chosen dial is stored only by OK. Widgets are looked up by object name, and
 * waits are used where a dialog may appear after the click has returned.
 */
#include "ClockFixture.h"
#include "DialogDriver.h"

#include "art/Artwork.h"
#include "core/ScreenPlace.h"
#include "ui/OriginalDialDialog.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

// Tests that need no stored state skip the fixture; those about what the clock keeps go through
// withDial(), which returns once the dialog has been worked, so settings can be compared right
// after it.
class TestOriginalDialDialog : public QObject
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
    void chooserStartsAtTheFileChosenLast();
};

// Opens the dialog from the clock's menu and lets `use` work it.
template <typename Use>
static void withDial(ClockWindow &form, Use use)
{
    // Must come before the menu action, since the dialog is modal and something has to be waiting
    // to work it. Every `use` presses OK or cancel itself. The lambda holds `use` by reference,
    // which is valid because the dialog is finished before this function returns.
    answerNextModal<OriginalDialDialog>([&use](OriginalDialDialog *dialog) { use(*dialog); });
    chooseAndWait(form, "originalDialAction");
}

// The preview and the choice of dial `dial`, found by their names in the form.
static QLabel *preview(const OriginalDialDialog &dialog, int dial)
{
    // For dial 3 the name is "face3Preview". The text made by qPrintable lasts until the end of
    // the full expression, which covers the lookup, but the pointer must not be kept beyond it.
    return part<QLabel>(&dialog, qPrintable(QStringLiteral("face%1Preview").arg(dial)));
}

static QRadioButton *choice(const OriginalDialDialog &dialog, int dial)
{
    // Names follow the same pattern, such as "face2Choice", so renaming a button in the form makes
    // this lookup fail at run time and not at compile time.
    return part<QRadioButton>(&dialog, qPrintable(QStringLiteral("face%1Choice").arg(dial)));
}

// Returns -1 when no button is checked, so an empty selection cannot be mistaken for dial 0.
static int checkedChoice(const OriginalDialDialog &dialog)
{
    for (int i = 0; i < 4; ++i)
        if (choice(dialog, i)->isChecked())
            return i;
    return -1;
}

// Loads `path` through the load button, answering the file chooser.
static void load(OriginalDialDialog &dialog, const QString &path)
{
    // Has to stay in scope until the wait below has ended, because it both supplies the answer and
    // records what was asked.
    const ChooserAnswers chooser({path});
    click(part<QToolButton>(&dialog, "loadButton"));
    // Polls instead of comparing once, as the chooser may be asked only after the click has
    // returned. The expected list has a single entry, so a second chooser would fail too.
    QTRY_COMPARE(chooser.asked, QList<QStringList>{pictureNameFilters()});
}

// A dial of the user's: a red mark at (10, 10) on `background`, 128 pixels wide per tile.
static QString makeDial(ClockFixture &clock, const QString &name, QColor background, int width = 128)
{
    // The mark at (10, 10) identifies the picture, and its neighbour at (11, 10) shows how the
    // background was masked. With a width of 384 the picture spans three tiles, of which the first
    // carries the mark.
    QImage dial(width, 128, QImage::Format_RGB32);
    dial.fill(background);
    dial.setPixel(10, 10, qRgb(255, 0, 0));
    const QString path = clock.store.path(name);
    dial.save(path, "BMP");
    return path;
}

void TestOriginalDialDialog::form()
{
    // Settings and dials are handed in, so the dialog can be examined without a running clock.
    OriginalDialDialog dialog(Settings{}, Artwork::originalDials());
    QCOMPARE(dialog.windowTitle(), "オリジナル文字盤");
    QCOMPARE(dialog.size(), QSize(544, 231));
    dialog.show(); // placed as it opens
    // The expected place is computed from the real screen, so the test holds on a small display as
    // well, where the designed place would not fit.
    QCOMPARE(dialog.pos(),
             ScreenPlace::placedOn(QRect(OriginalDialDialog::DesignedPlace, dialog.size()),
                                   QGuiApplication::primaryScreen()->availableGeometry()));
    QVERIFY(dialog.minimumSize() != dialog.maximumSize()); // an ordinary window that can be resized
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Not minimised: the window manager would take the clock, which is off the task bar, along.
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(part<QGroupBox>(&dialog, "maskGroup")->title(), "Mask Color");
    QCOMPARE(part<QRadioButton>(&dialog, "maskBlack")->text(), "Black");
    QCOMPARE(part<QRadioButton>(&dialog, "maskWhite")->text(), "White");
    QVERIFY(part<QRadioButton>(&dialog, "maskWhite")->width()
            >= part<QRadioButton>(&dialog, "maskWhite")->sizeHint().width());
    // Each panel starts where the one before it ends, 136 pixels on; the buttons follow at 8
    // pixels from the panel's left edge.
    const QList<int> panelLefts = {0, 136, 272, 408};
    for (int dial = 0; dial < 4; ++dial) {
        QCOMPARE(preview(dialog, dial)->parentWidget()->geometry(), QRect(panelLefts[dial], 0, 136, 136));
        QCOMPARE(choice(dialog, dial)->pos(), QPoint(panelLefts[dial] + 8, 144));
    }

    // The three built-in dials on white; no user dial, so the fourth preview is empty.
    const QImage disc = preview(dialog, 0)->pixmap().toImage();
    // A red pixel of the drawing and a white corner show that the dial was painted over white.
    QCOMPARE(disc.pixel(65, 9), qRgb(255, 0, 0));
    QCOMPARE(disc.pixel(0, 0), qRgb(255, 255, 255));
    QVERIFY(!preview(dialog, 1)->pixmap().isNull());
    QVERIFY(!preview(dialog, 2)->pixmap().isNull());
    QVERIFY(preview(dialog, 3)->pixmap().isNull());
    // The four choices have no caption; each has a name of its own for a screen reader.
    QSet<QString> names;
    // A set drops duplicates, so four entries mean four different names. A single empty name would
    // still leave four, hence the separate check for it.
    for (int dial = 0; dial < 4; ++dial)
        names << choice(dialog, dial)->accessibleName();
    QCOMPARE(names.size(), 4);
    QVERIFY(!names.contains(QString()));
}

void TestOriginalDialDialog::placedWhollyOnTheScreen_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("place");

    // The dialog is 544 × 231, meant for (561, 453).
    QTest::newRow("fits: where it was designed") << QRect(0, 0, 1280, 1024) << QPoint(561, 453);
    // Pushed back by the dialog's own size: 1024 - 544 = 480 and 600 - 231 = 369.
    QTest::newRow("too far right and down") << QRect(0, 0, 1024, 600) << QPoint(480, 369);
    // The screen's right edge is at x = 0, so x becomes 0 - 544 = -544. The height fits (453 + 231
    // = 684, below 1024), so y stays at 453.
    QTest::newRow("a screen to the left of the primary") << QRect(-1280, 0, 1280, 1024) << QPoint(-544, 453);
    // Aligning the right edge would give 400 - 544 = -144, off the screen to the left. The
    // top-left corner takes precedence, which keeps the title and the first dials in reach.
    QTest::newRow("smaller than the dialog: its top-left corner") << QRect(0, 0, 400, 200) << QPoint(0, 0);
}

void TestOriginalDialDialog::placedWhollyOnTheScreen()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, place);
    // The calculation is called with made-up screens, so no second monitor is needed to check the
    // negative coordinates.
    QCOMPARE(ScreenPlace::placedOn(QRect(QPoint(561, 453), QSize(544, 231)), screen), place);
}

void TestOriginalDialDialog::selection_data()
{
    QTest::addColumn<int>("faceNumber");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("white");

    QTest::newRow("dial 0, black") << 0 << 0 << 0 << false;
    QTest::newRow("dial 2, white") << 2 << 1 << 2 << true;
    // The choice stays on 3 although no user dial exists, and its preview is simply empty.
    QTest::newRow("dial 3 with no user dial") << 3 << 0 << 3 << false;
    // A number outside 0 to 3 selects dial 0, so one button is checked whatever was stored.
    QTest::newRow("dial 7 selects the first") << 7 << 0 << 0 << false;
    // In these rows only a mask of 1 checks white; 2 counts as black.
    QTest::newRow("mask 2 selects black") << 1 << 2 << 1 << false;
}

void TestOriginalDialDialog::selection()
{
    QFETCH(int, faceNumber);
    QFETCH(int, mask);
    QFETCH(int, choice);
    QFETCH(bool, white);

    // The values are set directly, because the subject here is how the dialog reads Settings and
    // not how the stored text is parsed.
    Settings settings;
    settings.originalDialIndex = faceNumber;
    settings.userDialMask = mask;
    OriginalDialDialog dialog(settings, Artwork::originalDials());
    QCOMPARE(checkedChoice(dialog), choice);
    QCOMPARE(part<QRadioButton>(&dialog, "maskWhite")->isChecked(), white);
}

void TestOriginalDialDialog::clickingAPreviewChoosesIt()
{
    ClockFixture clock;
    // O_Moji=1 is needed in each test that goes through the menu, since the action that opens this
    // dialog is enabled only while original dials are in use.
    ClockWindow &form = clock.start("O_Moji=1\n");
    withDial(form, [](OriginalDialDialog &dialog) {
        click(preview(dialog, 3)); // the user's dial is missing; it is chosen all the same
        QCOMPARE(checkedChoice(dialog), 3);
        // A second click shows that a preview moves the selection away from another one, and not
        // only from the initial state.
        click(preview(dialog, 1));
        QCOMPARE(checkedChoice(dialog), 1);
        click(part<QPushButton>(&dialog, "cancelButton"));
    });
    QCOMPARE(clock.settings().originalDialIndex, 1); // the stored default, not the click: only OK stores
}

void TestOriginalDialDialog::okStoresTheChoice()
{
    ClockFixture clock;
    // The stored 0 differs from the default of 1 and from the 2 clicked below, so a stored 2 can
    // only be the result of OK.
    ClockWindow &form = clock.start("O_Moji=1\nO_Moji_Num=0\n");
    withDial(form, [](OriginalDialDialog &dialog) {
        click(part<QRadioButton>(&dialog, "face2Choice"));
        click(part<QPushButton>(&dialog, "okButton"));
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(clock.settings().originalDialIndex, 2);
    QCOMPARE(clock.draws.size(), 1); // shown at once
}

void TestOriginalDialDialog::loadWithWhiteThenCancel()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("O_Moji=1\nO_Moji_Num=1\n");
    const QString dial = makeDial(clock, "dial.bmp", Qt::white);
    withDial(form, [&](OriginalDialDialog &dialog) {
        // The mask must be set before the file is loaded; it is applied during the load and stored
        // along with the path.
        click(part<QRadioButton>(&dialog, "maskWhite"));
        load(dialog, dial);

        // The load takes effect at once.
        QCOMPARE(clock.driver()->originalDials().count(), 4);
        QCOMPARE(clock.settings().userDialFile, dial);
        QCOMPARE(clock.settings().userDialMask, 1);
        // The preview looks like the file: its white is transparent over white.
        const QImage shown = preview(dialog, 3)->pixmap().toImage();
        QCOMPARE(shown.pixel(10, 10), qRgb(255, 0, 0));
        QCOMPARE(shown.pixel(11, 10), qRgb(255, 255, 255));
        // Over white the preview looks the same whether the background is white or transparent, so
        // the alpha is read from the clock's own dial.
        QCOMPARE(qAlpha(clock.driver()->originalDials().image(3).pixel(11, 10)), 0);
        click(part<QPushButton>(&dialog, "cancelButton"));
    });

    // Cancel keeps the dial loaded.
    QCOMPARE(clock.driver()->originalDials().count(), 4);
    // Loading is not part of what cancel takes back. Only the choice of dial is, and that was
    // still 1.
    QCOMPARE(clock.settings().userDialFile, dial);
    QCOMPARE(clock.settings().userDialMask, 1);
    QCOMPARE(clock.settings().originalDialIndex, 1);
    // Dial 1 was in use throughout, so loading another one and cancelling gives the clock no
    // reason to draw.
    QVERIFY(clock.draws.isEmpty());
}

void TestOriginalDialDialog::loadAgainReplacesTheFace()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("O_Moji=1\n");
    withDial(form, [&](OriginalDialDialog &dialog) {
        // Black first and blue second: the colour at (50, 50) tells which picture is held in the
        // end, and the count tells that the first was removed.
        load(dialog, makeDial(clock, "one.bmp", Qt::black));
        load(dialog, makeDial(clock, "two.bmp", Qt::blue));
        click(part<QPushButton>(&dialog, "okButton"));
    });
    QCOMPARE(clock.driver()->originalDials().count(), 4);
    QCOMPARE(clock.driver()->originalDials().image(3).pixel(50, 50), qRgb(0, 0, 255)); // black is the mask, blue shows
    QCOMPARE(clock.settings().userDialFile, clock.store.path("two.bmp"));
}

void TestOriginalDialDialog::loadAPictureOfSeveralTiles()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("O_Moji=1\n");
    withDial(form, [&](OriginalDialDialog &dialog) {
        load(dialog, makeDial(clock, "wide.bmp", Qt::blue, 384));
        // 384 / 128 = 3 tiles after the 3 built-in dials, which makes 6.
        QCOMPARE(clock.driver()->originalDials().count(), 6);
        QVERIFY(!preview(dialog, 3)->pixmap().isNull());
        // A later load or clear takes every earlier dial of the user's away.
        load(dialog, makeDial(clock, "one.bmp", Qt::black));
        // All three tiles of the wide picture have to go before the new one is added: 3 + 1 = 4.
        QCOMPARE(clock.driver()->originalDials().count(), 4);
        // Loaded wide once more so that the clear below has several tiles to remove and not just
        // one.
        load(dialog, makeDial(clock, "wide-again.bmp", Qt::blue, 384));
        QCOMPARE(clock.driver()->originalDials().count(), 6);
        click(part<QToolButton>(&dialog, "clearButton"));
        QCOMPARE(clock.driver()->originalDials().count(), 3);
        click(part<QPushButton>(&dialog, "cancelButton"));
    });
}

void TestOriginalDialDialog::loadAMetafile()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("O_Moji=1\n");
    const QString metafile = clock.store.path("drawing.wmf");
    QFile file(metafile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content is filler and not a drawing, so no dial can come out of it.
    file.write(QByteArray(64, '\x01'));
    file.close();

    withDial(form, [&](OriginalDialDialog &dialog) {
        // Gives the metafile something to replace. The final count of 3 then shows that the
        // earlier dial was dropped although no new one took its place.
        load(dialog, makeDial(clock, "one.bmp", Qt::black));
        click(part<QRadioButton>(&dialog, "maskWhite"));
        load(dialog, metafile);
        // No dial, but the path and the mask are stored, and the preview is plain white.
        const QImage shown = preview(dialog, 3)->pixmap().toImage();
        // A pixmap exists here, in contrast to the null one after a clear: a file is stored, even
        // if it shows nothing.
        QCOMPARE(shown.size(), QSize(128, 128));
        QCOMPARE(shown.pixel(10, 10), qRgb(255, 255, 255));
        click(part<QPushButton>(&dialog, "cancelButton"));
    });
    QCOMPARE(clock.driver()->originalDials().count(), 3);
    QCOMPARE(clock.settings().userDialFile, metafile);
    QCOMPARE(clock.settings().userDialMask, 1);
}

void TestOriginalDialDialog::clearWhileTheUserFaceIsChosen()
{
    ClockFixture clock;
    // Written before the clock starts, since the start loads the dial named in the settings text,
    // as the count of 4 confirms.
    const QString dial = makeDial(clock, "dial.bmp", Qt::black);
    ClockWindow &form = clock.start(QString("O_Moji=1\nO_Moji_Num=3\nO_Moji_File=%1\n").arg(dial).toUtf8());
    QCOMPARE(clock.driver()->originalDials().count(), 4);
    withDial(form, [&](OriginalDialDialog &dialog) {
        QCOMPARE(checkedChoice(dialog), 3);
        QVERIFY(!preview(dialog, 3)->pixmap().isNull());

        click(part<QToolButton>(&dialog, "clearButton"));
        // The selection falls back to the first dial because the chosen one no longer exists. Only
        // the button moves; nothing is stored for it.
        QCOMPARE(checkedChoice(dialog), 0);
        // The path is emptied in the clock's settings as soon as clear is pressed, so the cancel
        // below has no effect on it.
        QVERIFY(clock.settings().userDialFile.isEmpty());
        QVERIFY(preview(dialog, 3)->pixmap().isNull());
        QCOMPARE(clock.driver()->originalDials().count(), 3);
        click(part<QPushButton>(&dialog, "cancelButton"));
    });
    QCOMPARE(clock.settings().originalDialIndex, 3); // cancel: the clock shows no dial until another is chosen
}

void TestOriginalDialDialog::maskRadioAloneStoresNothing()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("O_Moji=1\nO_Moji_Mask=0\n");
    withDial(form, [](OriginalDialDialog &dialog) {
        // Only the radio button is clicked and no file is loaded, so OK has a choice of dial to
        // store but no mask.
        click(part<QRadioButton>(&dialog, "maskWhite"));
        click(part<QPushButton>(&dialog, "okButton"));
    });
    QCOMPARE(clock.settings().userDialMask, 0);
}

void TestOriginalDialDialog::escPressesLoad()
{
    OriginalDialDialog dialog(Settings{}, Artwork::originalDials());
    dialog.show();
    // The empty string is the answer of a chooser closed without a file, and the dialog must then
    // stay as it was.
    const ChooserAnswers chooser({QString()}); // cancelled
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // The key press may return before the chooser has opened, so the count is polled.
    QTRY_COMPARE(chooser.asked.size(), 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(preview(dialog, 3)->pixmap().isNull()); // nothing loaded
}

void TestOriginalDialDialog::chooserStartsAtTheFileChosenLast()
{
    ClockFixture clock;
    const QString dial = makeDial(clock, "dial.bmp", Qt::black);
    // Built without the clock, so the place where later choosers start does not depend on the
    // clock storing the loaded path.
    OriginalDialDialog dialog(Settings{}, Artwork::originalDials());
    dialog.show();
    const ChooserAnswers chooser({dial, QString(), QString()}); // one load, then two cancels
    for (int opened = 1; opened <= 3; ++opened) {
        click(part<QToolButton>(&dialog, "loadButton"));
        // Waits for each chooser before the next click; otherwise the answers could be used up in
        // a different order from the one listed.
        QTRY_COMPARE(chooser.asked.size(), opened);
    }
    // The first from nowhere in particular, then from the dial loaded; a cancel moves it nowhere.
    QCOMPARE(chooser.starts, (QStringList{QString(), dial, dial}));
}

// Runs the slots under a QApplication, which the widgets need. The moc include has to stay below
// the class, as its generated code refers to the full definition.
QTEST_MAIN(TestOriginalDialDialog)
#include "tst_originaldialdialog.moc"
