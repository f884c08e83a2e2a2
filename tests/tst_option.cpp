/*
 * Checks the options dialog, TForm4, against the settings it edits and the main window it affects.
 * A dialog fills its check boxes from the global ClockSettings when it is built, so each test
 * starts a ClockFixture first. Clicks on the boxes stay inside the dialog until Button1 (OK)
 * writes all eight settings and updates the window's stacking and menu entries; Button2 (cancel)
 * leaves everything as it was. The dialogs are mostly built directly, and the last test goes
 * through the menu.
 */
#include "ClockFixture.h"
#include "DialogDriver.h"

#include "ui_Option.h"

#include "dialogs/Option.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>

class TestOptionDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void filling_data();
    void filling();
    void okWritesAllEight();
    void okWithoutChanges_data();
    void okWithoutChanges();
    void cancelChangesNothing();
    void openedFromTheMenu();
};

// The order matters: the captions and positions in form(), the digits of checkedBoxes() and the
// values in okWithoutChanges() all follow it, from G_Size for CheckBox1 to O_Moji for CheckBox8.
static QList<QCheckBox *> boxes(TForm4 &dialog)
{
    return {dialog.ui->CheckBox1, dialog.ui->CheckBox2, dialog.ui->CheckBox3, dialog.ui->CheckBox4,
            dialog.ui->CheckBox5, dialog.ui->CheckBox6, dialog.ui->CheckBox7, dialog.ui->CheckBox8};
}

// One digit for each box, from CheckBox1 on: "00000100" means that only CheckBox6 is ticked.
static QString checkedBoxes(TForm4 &dialog)
{
    QString result;
    for (QCheckBox *box : boxes(dialog))
        result += box->isChecked() ? '1' : '0';
    return result;
}

void TestOptionDialog::form()
{
    ClockFixture clock;
    clock.start();
    TForm4 dialog;
    QCOMPARE(dialog.windowTitle(), "Option");
    QCOMPARE(dialog.size(), QSize(258, 205));
    QCOMPARE(dialog.ui->GroupBox1->title(), "オプション");
    QCOMPARE(dialog.ui->GroupBox1->backgroundRole(), QPalette::Light);
    const QStringList captions = {"画像サイズをフォームに合わせて表示する", "画像の上に文字盤を出す",
                                  "針と文字盤の色を同じにする", "針と文字盤を消す", "画像の中央を表示",
                                  "常に前に表示", "秒針を表示しない", "オリジナルの文字盤を使う"};
    // The boxes are 16 pixels apart, except the last, which stands 24 below the one before it.
    const QList<int> tops = {24, 40, 56, 72, 88, 104, 120, 144};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(boxes(dialog)[i]->text(), captions[i]);
        QCOMPARE(boxes(dialog)[i]->pos(), QPoint(8, tops[i]));
        // A caption wider than its box would be cut off, and the width it needs depends on the
        // font.
        QVERIFY(boxes(dialog)[i]->width() >= boxes(dialog)[i]->sizeHint().width());
        // The last box has no box after it; its successor, Button1, is checked after the loop.
        if (i < 7)
            QCOMPARE(boxes(dialog)[i]->nextInFocusChain(), boxes(dialog)[i + 1]);
    }
    QCOMPARE(dialog.ui->CheckBox8->nextInFocusChain(), dialog.ui->Button1);
    QCOMPARE(dialog.ui->Button1->text(), "OK");
    QCOMPARE(dialog.ui->Button2->text(), "キャンセル");
    // No default or cancel button: Enter and Esc leave the dialog open.
    dialog.show();
    // A plain QDialog closes on Escape, so the dialog has to keep this key from doing so.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
}

void TestOptionDialog::filling_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("checked");

    QTest::newRow("nothing set") << QByteArray() << "00000000";
    QTest::newRow("all set") << QByteArray("G_Size=1\nMoji=1\nColorX=1\nNoPrint=1\nCenter=1\nFormStyle=1\n"
                                           "Sec_Print=1\nO_Moji=1\n")
                             << "11111111";
    // Seven of the settings tick their box only when they are exactly 1. FormStyle ticks its box
    // for 2 as well, as the window is on top then too.
    QTest::newRow("values of 2: only the window's stacking shows")
        << QByteArray("G_Size=2\nMoji=2\nColorX=2\nNoPrint=2\nCenter=2\nFormStyle=2\nSec_Print=2\nO_Moji=2\n")
        << "00000100";
}

void TestOptionDialog::filling()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, checked);

    ClockFixture clock;
    clock.start(stored);
    // The dialog is never shown here: the boxes are filled by building it.
    TForm4 dialog;
    QCOMPARE(checkedBoxes(dialog), checked);
}

void TestOptionDialog::okWritesAllEight()
{
    ClockFixture clock;
    // Moji and O_Moji start at 1 and the other six at 0, so one click on every box tests both
    // directions: six are ticked and two unticked.
    TForm1 &form = clock.start("Color=0x808080\nMColor=7\nMoji=1\nO_Moji=1\n");
    TForm4 dialog;
    dialog.show();
    // Tick fit, same colour, no hands, centre, on top, no second hand; untick dial and originals.
    for (QCheckBox *box : boxes(dialog))
        click(box);
    click(dialog.ui->Button1);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(ClockSettings.G_Size, 1);
    QCOMPARE(ClockSettings.Moji, 0);
    // The menu entry has to follow at once: N6 was enabled by the stored Moji=1.
    QVERIFY(!form.N6->isEnabled());
    QCOMPARE(ClockSettings.ColorX, 1);
    QCOMPARE(ClockSettings.MColor, 8); // from the grey hands: 灰色, never 灰色(暗)
    QCOMPARE(ClockSettings.NoPrint, 1);
    QCOMPARE(ClockSettings.Center, 1);
    QCOMPARE(ClockSettings.FormStyle, 1);
    QVERIFY(form.isStayOnTop());
    QCOMPARE(ClockSettings.Sec_Print, 1);
    QCOMPARE(ClockSettings.SecToggled, 1);
    QCOMPARE(ClockSettings.O_Moji, 0);
    QVERIFY(!form.N7->isEnabled());
    QCOMPARE(ClockSettings.RedrawRequest, 1);
}

void TestOptionDialog::okWithoutChanges_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("written"); // G_Size Moji ColorX NoPrint Center FormStyle Sec_Print O_Moji
    QTest::addColumn<int>("mColor");
    QTest::addColumn<bool>("onTop");

    QTest::newRow("defaults") << QByteArray() << "0,0,0,0,0,0,0,0" << 5 << false;
    // With ColorX on, OK takes the dial's colour from the hands even if no box was touched: for
    // hands of 255, MColor goes from 7 to 2.
    QTest::newRow("same colour: the dial follows the hands")
        << QByteArray("ColorX=1\nColor=255\nMColor=7\n") << "0,0,1,0,0,0,0,0" << 2 << false;
    // 1193046 is 0x123456, which matches no entry of the colour list, so MColor keeps its 7.
    QTest::newRow("same colour, hands in no entry: the dial stays")
        << QByteArray("ColorX=1\nColor=1193046\nMColor=7\n") << "0,0,1,0,0,0,0,0" << 7 << false;
    // A 2 leaves the box unticked, and an unticked box is written as 0.
    QTest::newRow("Sec_Print 2 is written back as 0") << QByteArray("Sec_Print=2\n") << "0,0,0,0,0,0,0,0" << 5
                                                      << false;
    // Here the box is ticked, so OK writes 1, and the window stays on top.
    QTest::newRow("FormStyle 2 is written back as 1") << QByteArray("FormStyle=2\n") << "0,0,0,0,0,1,0,0" << 5
                                                      << true;
    // ColorX and FormStyle are left out of this row, so the dial keeps its default of 5 and the
    // window isn't put on top.
    QTest::newRow("all on") << QByteArray("G_Size=1\nMoji=1\nNoPrint=1\nCenter=1\nSec_Print=1\nO_Moji=1\n")
                            << "1,1,0,1,1,0,1,1" << 5 << false;
}

void TestOptionDialog::okWithoutChanges()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, written);
    QFETCH(int, mColor);
    QFETCH(bool, onTop);

    ClockFixture clock;
    TForm1 &form = clock.start(stored);
    TForm4 dialog;
    dialog.show();
    click(dialog.ui->Button1);

    const TClockSettings &s = ClockSettings;
    const QList<qint32> values = {s.G_Size, s.Moji, s.ColorX, s.NoPrint, s.Center, s.FormStyle, s.Sec_Print, s.O_Moji};
    QStringList texts;
    for (qint32 value : values)
        texts << QString::number(value);
    QCOMPARE(texts.join(u','), written);
    QCOMPARE(ClockSettings.MColor, mColor);
    // SecToggled takes the value of the box and doesn't tell a change: in the last row it is 1
    // although nothing was clicked.
    QCOMPARE(ClockSettings.SecToggled, ClockSettings.Sec_Print);
    // OK asks for a redraw even when all values stay the same.
    QCOMPARE(ClockSettings.RedrawRequest, 1);
    QCOMPARE(form.isStayOnTop(), onTop);
    // Both entries are compared with the settings as written, not as loaded, so the two can't
    // drift apart.
    QCOMPARE(form.N6->isEnabled(), ClockSettings.Moji == 1);
    QCOMPARE(form.N7->isEnabled(), ClockSettings.O_Moji == 1);
}

void TestOptionDialog::cancelChangesNothing()
{
    ClockFixture clock;
    TForm1 &form = clock.start("Moji=1\nMColor=7\nColor=0x808080\n");
    // This has to be a copy. The reference `after` below shows the live settings, and two
    // references would compare them with themselves.
    const TClockSettings before = ClockSettings;
    TForm4 dialog;
    dialog.show();
    // Every box is changed first, so a click that took effect before OK would show up below.
    for (QCheckBox *box : boxes(dialog))
        click(box);
    click(dialog.ui->Button2);

    QVERIFY(!dialog.isVisible());
    const TClockSettings &after = ClockSettings;
    QCOMPARE(after.G_Size, before.G_Size);
    QCOMPARE(after.Moji, before.Moji);
    QCOMPARE(after.ColorX, before.ColorX);
    QCOMPARE(after.MColor, before.MColor);
    QCOMPARE(after.NoPrint, before.NoPrint);
    QCOMPARE(after.Center, before.Center);
    QCOMPARE(after.FormStyle, before.FormStyle);
    QCOMPARE(after.Sec_Print, before.Sec_Print);
    QCOMPARE(after.O_Moji, before.O_Moji);
    // Cancel must not leave a request behind either, or the clock would act on a dialog that
    // changed nothing.
    QCOMPARE(after.SecToggled, 0);
    QCOMPARE(after.RedrawRequest, 0);
    QVERIFY(form.N6->isEnabled());
    QVERIFY(!form.N7->isEnabled());
    QVERIFY(!form.isStayOnTop());
}

void TestOptionDialog::openedFromTheMenu()
{
    ClockFixture clock;
    TForm1 &form = clock.start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint place = form.pos();
    // The answer is arranged before the trigger, because the dialog is modal and trigger() comes
    // back only after it is closed.
    answerNextModal<TForm4>([](TForm4 *dialog) {
        click(dialog->ui->CheckBox6);
        click(dialog->ui->Button1);
    });
    form.N5->trigger();
    QVERIFY(form.isStayOnTop());
    QVERIFY(form.isVisible());
    // Going on top must neither hide the window nor move it, also when the change comes from the
    // dialog.
    QCOMPARE(form.pos(), place);
}

QTEST_MAIN(TestOptionDialog)
#include "tst_option.moc"
