/*
 * Drives the options dialog both on its own and through the clock's menu, checking what it
 * displays and what reaches the clock's settings. Rows of stored settings text go into a
 * ClockFixture, which starts a ClockWindow; the dialog is then filled from the resulting Settings,
 * its boxes are clicked, and OK or cancel ends it. The tests read the outcome from the fixture's
 * settings, its list of draws, and the enabled state of two menu actions. Check boxes are handled
 * as one ordered list, so strings such as "00000100" depend on that order.
 */
#include "ClockFixture.h"
#include "DialogDriver.h"

#include "ui/OptionsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>

// QTest finds the tests through the private slots. A slot whose name ends in _data runs before its
// namesake and supplies the rows that QFETCH reads there.
class TestOptionsDialog : public QObject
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

// The order here is the dialog's tab order and also the digit order of checkedBoxes(). The
// captions and positions in form() are matched by index, so a box moved here has to move in those
// lists and in the expected strings too.
static QList<QCheckBox *> boxes(OptionsDialog &dialog)
{
    return {part<QCheckBox>(&dialog, "fitPicture"),     part<QCheckBox>(&dialog, "showDial"),
            part<QCheckBox>(&dialog, "sameColour"),     part<QCheckBox>(&dialog, "hideHandsAndDial"),
            part<QCheckBox>(&dialog, "centrePicture"),  part<QCheckBox>(&dialog, "stayOnTop"),
            part<QCheckBox>(&dialog, "hideSecondHand"), part<QCheckBox>(&dialog, "useOriginalDial")};
}

// Opens the options from the clock's menu and lets `use` work the dialog.
template <typename Use>
static void withOptions(ClockWindow &form, Use use)
{
    // The answer is set up first because the modal dialog opens during the call that follows.
    // `use` is captured by reference and has to press OK or cancel itself. A failed check inside
    // it returns from the lambda alone, so the checks after withOptions() still run.
    answerNextModal<OptionsDialog>([&use](OptionsDialog *dialog) { use(*dialog); });
    chooseAndWait(form, "optionsAction");
}

// Gives one digit per box in the order of boxes(): with only stayOnTop ticked, the sixth digit is
// set and the result is "00000100".
static QString checkedBoxes(OptionsDialog &dialog)
{
    QString result;
    for (QCheckBox *box : boxes(dialog))
        result += box->isChecked() ? '1' : '0';
    return result;
}

void TestOptionsDialog::form()
{
    // Default settings are enough here, since only layout, captions and keyboard behaviour are
    // checked and no clock is needed.
    OptionsDialog dialog{Settings{}};
    QCOMPARE(dialog.windowTitle(), "Option");
    QCOMPARE(dialog.size(), QSize(258, 205));
    QCOMPARE(part<QGroupBox>(&dialog, "optionGroup")->title(), "オプション");
    QCOMPARE(part<QGroupBox>(&dialog, "optionGroup")->backgroundRole(), QPalette::Light);
    const QStringList captions = {"画像サイズをフォームに合わせて表示する",
                                  "画像の上に文字盤を出す",
                                  "針と文字盤の色を同じにする",
                                  "針と文字盤を消す",
                                  "画像の中央を表示",
                                  "常に前に表示",
                                  "秒針を表示しない",
                                  "オリジナルの文字盤を使う"};
    // The boxes stand 16 pixels apart, except the last, which sits 24 below its neighbour (120 to
    // 144).
    const QList<int> tops = {24, 40, 56, 72, 88, 104, 120, 144};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(boxes(dialog)[i]->text(), captions[i]);
        QCOMPARE(boxes(dialog)[i]->pos(), QPoint(8, tops[i]));
        // The box must be at least as wide as its size hint, or the end of a long caption would be
        // cut off.
        QVERIFY(boxes(dialog)[i]->width() >= boxes(dialog)[i]->sizeHint().width());
        // The eighth box has no successor in the list; its link to the OK button is checked after
        // the loop.
        if (i < 7)
            QCOMPARE(boxes(dialog)[i]->nextInFocusChain(), boxes(dialog)[i + 1]);
    }
    QCOMPARE(part<QCheckBox>(&dialog, "useOriginalDial")->nextInFocusChain(), part<QPushButton>(&dialog, "okButton"));
    QCOMPARE(part<QPushButton>(&dialog, "okButton")->text(), "OK");
    QCOMPARE(part<QPushButton>(&dialog, "cancelButton")->text(), "キャンセル");
    // No default or cancel button: Enter and Esc leave the dialog open.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
}

void TestOptionsDialog::filling_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("checked");

    QTest::newRow("nothing set") << QByteArray() << "00000000";
    QTest::newRow("all set") << QByteArray("G_Size=1\nMoji=1\nColorX=1\nNoPrint=1\nCenter=1\nFormStyle=1\n"
                                           "Sec_Print=1\nO_Moji=1\n")
                             << "11111111";
    // A stored value need not be 0 or 1. Here 2 ticks stayOnTop but leaves the other seven boxes
    // empty, so one shared rule for reading all eight would fail this row.
    QTest::newRow("values of 2: only the window's stacking shows")
        << QByteArray("G_Size=2\nMoji=2\nColorX=2\nNoPrint=2\nCenter=2\nFormStyle=2\nSec_Print=2\nO_Moji=2\n")
        << "00000100";
}

void TestOptionsDialog::filling()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, checked);

    ClockFixture clock;
    clock.start(stored);
    // The text is read by the clock's own start, so this row covers the path from stored key to
    // ticked box without opening the menu.
    OptionsDialog dialog(clock.settings());
    QCOMPARE(checkedBoxes(dialog), checked);
}

void TestOptionsDialog::okWritesAllEight()
{
    ClockFixture clock;
    // Two boxes start ticked and six unticked, so one click on each shows both directions of
    // change in a single pass.
    ClockWindow &form = clock.start("Color=0x808080\nMColor=7\nMoji=1\nO_Moji=1\n");
    withOptions(form, [](OptionsDialog &dialog) {
        // Tick fit, same colour, no hands, centre, on top, no second hand; untick dial and originals.
        for (QCheckBox *box : boxes(dialog))
            click(box);
        click(part<QPushButton>(&dialog, "okButton"));
        QVERIFY(!dialog.isVisible());
    });

    const Settings &s = clock.settings();
    QCOMPARE(s.fitPicture, 1);
    QCOMPARE(s.showDial, 0);
    // Unticking showDial also has to disable the menu action for the dial's colour, not just store
    // 0.
    QVERIFY(!action(form, "dialColourAction")->isEnabled());
    QCOMPARE(s.sameColour, 1);
    // The stored index was 7, so 8 proves that ticking sameColour took the colour over from the
    // hands.
    QCOMPARE(s.dialColourIndex, 8); // from the grey hands: 灰色, never 灰色(暗)
    QCOMPARE(s.hideHandsAndDial, 1);
    QCOMPARE(s.centrePicture, 1);
    QCOMPARE(s.stayOnTop, 1);
    QVERIFY(isOnTop(form));
    QCOMPARE(s.hideSecondHand, 1);
    QCOMPARE(s.useOriginalDial, 0);
    QVERIFY(!action(form, "originalDialAction")->isEnabled());
    QCOMPARE(clock.draws.size(), 1); // shown at once
}

void TestOptionsDialog::okWithoutChanges_data()
{
    QTest::addColumn<QByteArray>("stored");
    // The column holds the eight values joined by commas, in the order of boxes(); mColor is apart
    // because OK can change it without any box being clicked.
    QTest::addColumn<QString>("written"); // G_Size Moji ColorX NoPrint Center FormStyle Sec_Print O_Moji
    QTest::addColumn<int>("mColor");
    QTest::addColumn<bool>("onTop");

    QTest::newRow("defaults") << QByteArray() << "0,0,0,0,0,0,0,0" << 5 << false;
    // OK applies the rule even though sameColour was already ticked: the dial index goes from 7 to
    // the 2 that matches Color=255.
    QTest::newRow("same colour: the dial follows the hands")
        << QByteArray("ColorX=1\nColor=255\nMColor=7\n") << "0,0,1,0,0,0,0,0" << 2 << false;
    // 1193046 matches none of the listed colours, so there is no index to take over and the stored
    // 7 has to survive.
    QTest::newRow("same colour, hands in no entry: the dial stays")
        << QByteArray("ColorX=1\nColor=1193046\nMColor=7\n") << "0,0,1,0,0,0,0,0" << 7 << false;
    // This box was shown unticked for a stored 2, and OK writes what the box shows.
    QTest::newRow("Sec_Print 2 is written back as 0") << QByteArray("Sec_Print=2\n") << "0,0,0,0,0,0,0,0" << 5 << false;
    QTest::newRow("FormStyle 2 is written back as 1") << QByteArray("FormStyle=2\n") << "0,0,0,0,0,1,0,0" << 5 << true;
    // ColorX and FormStyle are left out of the text, hence the zeros in third and sixth place and
    // a window that is not on top.
    QTest::newRow("all on") << QByteArray("G_Size=1\nMoji=1\nNoPrint=1\nCenter=1\nSec_Print=1\nO_Moji=1\n")
                            << "1,1,0,1,1,0,1,1" << 5 << false;
}

void TestOptionsDialog::okWithoutChanges()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, written);
    QFETCH(int, mColor);
    QFETCH(bool, onTop);

    ClockFixture clock;
    ClockWindow &form = clock.start(stored);
    withOptions(form, [](OptionsDialog &dialog) { click(part<QPushButton>(&dialog, "okButton")); });

    const Settings &s = clock.settings();
    // Compared as raw numbers rather than as booleans, so that a 2 left in place of a 1 or 0 would
    // be noticed.
    const QList<qint32> values = {s.fitPicture,    s.showDial,  s.sameColour,     s.hideHandsAndDial,
                                  s.centrePicture, s.stayOnTop, s.hideSecondHand, s.useOriginalDial};
    QStringList texts;
    for (qint32 value : values)
        texts << QString::number(value);
    QCOMPARE(texts.join(u','), written);
    QCOMPARE(s.dialColourIndex, mColor);
    // Pressing OK causes one draw even when no box was touched.
    QCOMPARE(clock.draws.size(), 1);
    QCOMPARE(isOnTop(form), onTop);
    // Both menu actions follow the value written by OK, whichever row supplied it.
    QCOMPARE(action(form, "dialColourAction")->isEnabled(), s.showDial == 1);
    QCOMPARE(action(form, "originalDialAction")->isEnabled(), s.useOriginalDial == 1);
}

void TestOptionsDialog::cancelChangesNothing()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("Moji=1\nMColor=7\nColor=0x808080\n");
    // This must be a copy. A reference to the clock's settings would follow later changes, and the
    // comparisons below would compare the settings with themselves.
    const Settings before = clock.settings();
    withOptions(form, [](OptionsDialog &dialog) {
        for (QCheckBox *box : boxes(dialog))
            click(box);
        click(part<QPushButton>(&dialog, "cancelButton"));
        QVERIFY(!dialog.isVisible());
    });

    const Settings &after = clock.settings();
    QCOMPARE(after.fitPicture, before.fitPicture);
    QCOMPARE(after.showDial, before.showDial);
    QCOMPARE(after.sameColour, before.sameColour);
    QCOMPARE(after.dialColourIndex, before.dialColourIndex);
    QCOMPARE(after.hideHandsAndDial, before.hideHandsAndDial);
    QCOMPARE(after.centrePicture, before.centrePicture);
    QCOMPARE(after.stayOnTop, before.stayOnTop);
    QCOMPARE(after.hideSecondHand, before.hideSecondHand);
    QCOMPARE(after.useOriginalDial, before.useOriginalDial);
    // The menu and the window must be untouched as well: showDial was stored as 1 and
    // useOriginalDial was not set, so one action stays enabled and the other disabled.
    QVERIFY(clock.draws.isEmpty());
    QVERIFY(action(form, "dialColourAction")->isEnabled());
    QVERIFY(!action(form, "originalDialAction")->isEnabled());
    QVERIFY(!isOnTop(form));
}

void TestOptionsDialog::openedFromTheMenu()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Read only once the window is exposed, because its position may still change while it is
    // being shown.
    const QPoint place = form.pos();
    answerNextModal<OptionsDialog>([](OptionsDialog *dialog) {
        click(part<QCheckBox>(dialog, "stayOnTop"));
        click(part<QPushButton>(dialog, "okButton"));
    });
    // The action is reached by its position, so inserting or removing a menu entry above it breaks
    // this test.
    form.menu()->actions().at(5)->trigger(); // オプション
    // The dialog may still be open when trigger() returns, so this waits until no modal widget is
    // left before looking at the window.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(isOnTop(form));
    QVERIFY(form.isVisible());
    // Changing the stacking of a visible window can hide it or move it, so both visibility and
    // place are checked afterwards.
    QCOMPARE(form.pos(), place);
}

QTEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
