/*
 * Works the dial colour dialog TForm6 through button clicks and checks ClockSettings.MColor, the
 * hands' pen colour and the redraw request. The dial is stored as an index, whereas the hands hold
 * a colour value, so with ColorX on the dialog has to translate one into the other. Rows from the
 * _data functions cover indexes inside and outside the table, and the last test goes through the
 * menu.
 */
#include "ClockFixture.h"
#include "ColorDialogForm.h"
#include "DialogDriver.h"

#include "ui_ColorChg2.h"

#include "art/ColorTable.h"
#include "dialogs/ColorChg2.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

class TestDialColourDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void preselection_data();
    void preselection();
    void apply_data();
    void apply();
    void cancelKeepsAnEarlierApply();
    void openedFromTheMenu();
};

void TestDialColourDialog::form()
{
    ClockFixture clock;
    clock.start();
    TForm6 dialog;
    checkColorForm(dialog, {306, 235});
}

void TestDialColourDialog::preselection_data()
{
    QTest::addColumn<int>("mColor");
    QTest::addColumn<int>("checked"); // -1: none

    // Index 7 and index 8 have the same grey value. Starting from the index keeps them apart,
    // which a look-up by colour could not do.
    QTest::newRow("灰色(暗) stays apart from 灰色") << 7 << 7;
    QTest::newRow("灰色(明) stays apart from 銀色") << 9 << 9;
    QTest::newRow("black") << 5 << 5;
    QTest::newRow("past the table") << 18 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void TestDialColourDialog::preselection()
{
    QFETCH(int, mColor);
    QFETCH(int, checked);

    ClockFixture clock;
    clock.start(QString("MColor=%1\n").arg(mColor).toUtf8());
    TForm6 dialog;
    QCOMPARE(dialog.colors->checkedId(), checked);
    QCOMPARE(dialog.ChosenIndex, checked < 0 ? 0 : checked);
    // HandIndex follows the preselected entry just as ChosenIndex does, and both are 0 when
    // nothing is checked.
    QCOMPARE(dialog.HandIndex, checked < 0 ? 0 : checked);
}

void TestDialColourDialog::apply_data()
{
    QTest::addColumn<int>("mColor");
    QTest::addColumn<int>("colorX");
    QTest::addColumn<int>("clickIndex"); // -1: no click
    QTest::addColumn<int>("newMColor");
    QTest::addColumn<int>("newHand"); // the hands start red

    QTest::newRow("no click keeps the dial") << 3 << 0 << -1 << 3 << 0x0000FF;
    // Index 3 is the green 0x008000, so the red hands turn green while the dial stays at 3.
    QTest::newRow("no click, ColorX: hands take the dial's colour") << 3 << 1 << -1 << 3 << 0x008000;
    QTest::newRow("灰色(暗) with ColorX") << 3 << 1 << 7 << 7 << 0x808080;
    QTest::newRow("銀色 with ColorX") << 3 << 1 << 15 << 15 << 0xC0C0C0;
    QTest::newRow("without ColorX the hands stay") << 3 << 0 << 15 << 15 << 0x0000FF;
    QTest::newRow("out of range, then apply: dial 0") << 40 << 0 << -1 << 0 << 0x0000FF;
    // 40 checks no button, so the chosen index is 0. Applying stores dial 0, and ColorX gives the
    // hands the white of entry 0.
    QTest::newRow("out of range with ColorX: white hands") << 40 << 1 << -1 << 0 << 0xFFFFFF;
}

void TestDialColourDialog::apply()
{
    QFETCH(int, mColor);
    QFETCH(int, colorX);
    QFETCH(int, clickIndex);
    QFETCH(int, newMColor);
    QFETCH(int, newHand);

    ClockFixture clock;
    // Color=255 is 0x0000FF, the red that the rows without ColorX expect to find unchanged.
    clock.start(QString("Color=255\nMColor=%1\nColorX=%2\n").arg(mColor).arg(colorX).toUtf8());
    TForm6 dialog;
    dialog.show();
    if (clickIndex >= 0)
        click(dialog.colors->button(clickIndex));
    click(dialog.ui->Button1);
    QCOMPARE(ClockSettings.MColor, newMColor);
    QCOMPARE(Form1->Image2.penColor, newHand);
    QCOMPARE(ClockSettings.RedrawRequest, 1);
    QVERIFY(dialog.isVisible());

    // Without this reset, the 1 left by 適用 would satisfy the next check even if 終了 applied
    // nothing.
    ClockSettings.RedrawRequest = 0;
    click(dialog.ui->Button2); // 終了 applies again, then closes
    QCOMPARE(ClockSettings.RedrawRequest, 1);
    QVERIFY(!dialog.isVisible());
}

void TestDialColourDialog::cancelKeepsAnEarlierApply()
{
    ClockFixture clock;
    clock.start("MColor=5\n");
    TForm6 dialog;
    dialog.show();
    // The radio buttons are numbered from 1 and the indexes from 0, so this one stands for index
    // 12.
    click(dialog.ui->RadioButton13);
    click(dialog.ui->Button1);
    click(dialog.ui->RadioButton1);
    click(dialog.ui->Button3);
    // The applied 12 stays; the later click on index 0 was not applied and is dropped.
    QCOMPARE(ClockSettings.MColor, 12);
}

void TestDialColourDialog::openedFromTheMenu()
{
    ClockFixture clock;
    TForm1 &form = clock.start("Moji=1\nMColor=5\n");
    answerNextModal<TForm6>([](TForm6 *dialog) {
        click(dialog->ui->RadioButton2);
        click(dialog->ui->Button2);
    });
    form.N6->trigger();
    QCOMPARE(ClockSettings.MColor, 1);
}

QTEST_MAIN(TestDialColourDialog)
#include "tst_colorchg2.moc"
