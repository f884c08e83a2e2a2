/*
 * Works the hand colour dialog TForm2 through real button clicks and checks what it leaves in the
 * shared state: the pen colour of Form1->Image2, ClockSettings.MColor and
 * ClockSettings.RedrawRequest. The clock fixture is started before a dialog is built, and the
 * settings text given to it sets the starting colours. The _data functions supply rows to the test
 * of the same name. The last test opens the dialog from the menu of a ticking clock and counts the
 * pixels that result.
 */
#include "ClockFixture.h"
#include "ColorDialogForm.h"
#include "DialogDriver.h"

#include "ui_ColorChg1.h"

#include "art/ColorTable.h"
#include "dialogs/ColorChg1.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

class TestHandColourDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void preselection_data();
    void preselection();
    void apply_data();
    void apply();
    void cancelKeepsAnEarlierApply();
    void openedFromTheMenuWhileTheClockTicks();
};

void TestHandColourDialog::form()
{
    ClockFixture clock;
    clock.start();
    TForm2 dialog;
    checkColorForm(dialog, {305, 235});
}

void TestHandColourDialog::preselection_data()
{
    QTest::addColumn<int>("handColour");
    QTest::addColumn<int>("checked"); // -1: none

    // Colours are stored as 0x00BBGGRR, so 0x0000FF is pure red. The second number is both the
    // button's id and the index of the colour.
    QTest::newRow("red") << 0x0000FF << 2;
    QTest::newRow("grey opens on 灰色, not 灰色(暗)") << 0x808080 << 8;
    QTest::newRow("silver opens on 銀色, not 灰色(明)") << 0xC0C0C0 << 15;
    QTest::newRow("black, the default") << 0 << 5;
    QTest::newRow("a colour in no entry") << 0x123456 << -1;
}

void TestHandColourDialog::preselection()
{
    QFETCH(int, handColour);
    QFETCH(int, checked);

    ClockFixture clock;
    clock.start();
    Form1->Image2.penColor = handColour;
    TForm2 dialog;
    // checkedId() gives -1 when no button is checked, so the -1 rows compare directly.
    QCOMPARE(dialog.colors->checkedId(), checked);
    // Checking from code counts as choosing.
    QCOMPARE(dialog.ChosenIndex, checked < 0 ? 0 : checked);
    // With no match the dialog keeps index 0 and colour 0. That colour is black, although index 0
    // is not the black entry.
    QCOMPARE(dialog.ChosenColor, checked < 0 ? 0 : handColour);
}

void TestHandColourDialog::apply_data()
{
    QTest::addColumn<int>("handColour");
    QTest::addColumn<int>("colorX");
    QTest::addColumn<int>("clickIndex"); // -1: no click
    QTest::addColumn<bool>("finish");    // 終了 instead of 適用
    QTest::addColumn<int>("newHand");
    QTest::addColumn<int>("newMColor"); // MColor starts at 7

    QTest::newRow("apply without a click keeps the colour") << 0x0000FF << 0 << -1 << false << 0x0000FF << 7;
    // 0x808080 preselects index 8, and with ColorX=1 applying writes that index to MColor.
    QTest::newRow("with ColorX, the dial follows: 7 becomes 8") << 0x808080 << 1 << -1 << false << 0x808080 << 8;
    QTest::newRow("colour in no entry gives black") << 0x123456 << 0 << -1 << false << 0 << 7;
    QTest::newRow("colour in no entry with ColorX gives dial 0") << 0x123456 << 1 << -1 << false << 0 << 0;
    QTest::newRow("赤色 and apply") << 0 << 0 << 2 << false << 0x0000FF << 7;
    QTest::newRow("赤色 and 終了") << 0 << 0 << 2 << true << 0x0000FF << 7;
    QTest::newRow("赤色 with ColorX") << 0 << 1 << 2 << true << 0x0000FF << 2;
    QTest::newRow("ColorX 2 counts as off") << 0 << 2 << 2 << true << 0x0000FF << 7;
}

void TestHandColourDialog::apply()
{
    QFETCH(int, handColour);
    QFETCH(int, colorX);
    QFETCH(int, clickIndex);
    QFETCH(bool, finish);
    QFETCH(int, newHand);
    QFETCH(int, newMColor);

    ClockFixture clock;
    // %1 is written in decimal, so 0x0000FF reaches the settings as Color=255.
    clock.start(QString("Color=%1\nColorX=%2\nMColor=7\n").arg(handColour).arg(colorX).toUtf8());
    TForm2 dialog;
    dialog.show();
    // No button has the id -1, so button() would return null for the rows without a click.
    if (clickIndex >= 0)
        click(dialog.colors->button(clickIndex));
    click(finish ? dialog.ui->Button2 : dialog.ui->Button1);

    QCOMPARE(Form1->Image2.penColor, newHand);
    QCOMPARE(ClockSettings.MColor, newMColor);
    QCOMPARE(ClockSettings.RedrawRequest, 1);
    QCOMPARE(dialog.isVisible(), !finish);
}

void TestHandColourDialog::cancelKeepsAnEarlierApply()
{
    ClockFixture clock;
    clock.start();
    TForm2 dialog;
    dialog.show();
    click(dialog.ui->RadioButton3); // 赤色
    click(dialog.ui->Button1);
    // Clears the request left by 適用, so that one raised by the cancel button would show up below.
    ClockSettings.RedrawRequest = 0;
    click(dialog.ui->RadioButton2); // 青色, not applied
    click(dialog.ui->Button3);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(Form1->Image2.penColor, 0x0000FF);
    QCOMPARE(ClockSettings.RedrawRequest, 0);
}

void TestHandColourDialog::openedFromTheMenuWhileTheClockTicks()
{
    ClockFixture clock;
    TForm1 &form = clock.start();
    // Real time makes the second change during the waits below.
    form.setTimeSource([] { return QTime::currentTime(); });
    // An interval of 0 fires whenever the event loop is idle, so a new second is noticed promptly.
    form.Timer1->start(0);
    int drawsWhileOpen = 0;
    QObject::connect(&form, &TForm1::clockDrawn, [&] { ++drawsWhileOpen; });

    // Must be set up before the trigger below, which opens the dialog; the pen colour is checked
    // right after it.
    answerNextModal<TForm2>([&](TForm2 *dialog) {
        click(dialog->ui->RadioButton3);
        // The face stays current behind the dialog.
        QTest::qWait(1200);
        // A wait of 1200 ms spans at least one change of second, so at least one draw is due.
        QVERIFY(drawsWhileOpen >= 1);
        click(dialog->ui->Button2);
    });
    form.N1->trigger();
    QCOMPARE(form.Image2.penColor, 0x0000FF);
    // The hands turn red within a second.
    QTRY_COMPARE_WITH_TIMEOUT(ClockSettings.RedrawRequest, 0, 1500);
    int red = 0;
    int black = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Each comparison adds 0 or 1, which makes these pixel counts.
            red += form.Image2.bitmap.pixel(x, y) == qRgb(255, 0, 0);
            black += form.Image2.bitmap.pixel(x, y) == qRgb(0, 0, 0);
        }
    }
    QVERIFY(red > 0);
    // The hands start black, so a single black pixel would mean that part of the old colour was
    // still drawn.
    QCOMPARE(black, 0);
}

QTEST_MAIN(TestHandColourDialog)
#include "tst_colorchg1.moc"
