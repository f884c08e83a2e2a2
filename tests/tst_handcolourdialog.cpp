/*
 * Checks the hand colour dialog on its own, and then as the clock opens it from its menu, up to
 * the stored settings and the pixels of the face. Colours are numbers with red in the lowest byte,
 * so 0x0000FF is red. The dialog blocks while it is open, so a test hands its clicks to
 * answerNextModal before it opens the menu entry, and compares the settings after the dialog has
 * closed.
 */
#include "ClockFixture.h"
#include "ColourDialogForm.h"
#include "DialogDriver.h"

#include "art/ColourTable.h"
#include "ui/HandColourDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>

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
    HandColourDialog dialog(0);
    checkColourForm(dialog, {305, 235});
}

void TestHandColourDialog::preselection_data()
{
    QTest::addColumn<int>("handColour");
    QTest::addColumn<int>("checked"); // -1: none

    QTest::newRow("red") << 0x0000FF << 2;
    // This colour and the next each stand in the list under two names, so the row pins down which
    // of the two buttons is checked.
    QTest::newRow("grey opens on 灰色, not 灰色(暗)") << 0x808080 << 8;
    QTest::newRow("silver opens on 銀色, not 灰色(明)") << 0xC0C0C0 << 15;
    QTest::newRow("black, the default") << 0 << 5;
    QTest::newRow("a colour in no entry") << 0x123456 << -1;
}

void TestHandColourDialog::preselection()
{
    QFETCH(int, handColour);
    QFETCH(int, checked);

    HandColourDialog dialog(handColour);
    QCOMPARE(part<QButtonGroup>(&dialog, "colours")->checkedId(), checked);
    // Checking from code counts as choosing: apply tells that colour, or black and 0 for none.
    QSignalSpy applied(&dialog, &HandColourDialog::applied);
    dialog.show();
    click(part<QPushButton>(&dialog, "applyButton"));
    QCOMPARE(applied.size(), 1);
    QCOMPARE(applied.first().at(0).value<ColourValue>(), checked < 0 ? 0 : handColour);
    // With no button checked the index told is 0, not 5, the index of black, though the colour
    // told is black.
    QCOMPARE(applied.first().at(1).value<qint32>(), checked < 0 ? 0 : checked);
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
    QTest::newRow("with ColorX, the dial follows: 7 becomes 8") << 0x808080 << 1 << -1 << false << 0x808080 << 8;
    QTest::newRow("colour in no entry gives black") << 0x123456 << 0 << -1 << false << 0 << 7;
    QTest::newRow("colour in no entry with ColorX gives dial 0") << 0x123456 << 1 << -1 << false << 0 << 0;
    QTest::newRow("赤色 and apply") << 0 << 0 << 2 << false << 0x0000FF << 7;
    QTest::newRow("赤色 and 終了") << 0 << 0 << 2 << true << 0x0000FF << 7;
    // Button 2 gives the hands 0x0000FF, and with ColorX at 1 the dial's index goes from 7 to 2 as
    // well; a ColorX of 2 leaves it at 7.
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
    ClockWindow &form = clock.start(QString("Color=%1\nColorX=%2\nMColor=7\n").arg(handColour).arg(colorX).toUtf8());
    bool openAfter = false;
    // No list has -1 draws, so the last check fails if the dialog never opened and the answer
    // never ran.
    int drawsAfter = -1;
    answerNextModal<HandColourDialog>([&](HandColourDialog *dialog) {
        if (clickIndex >= 0)
            click(part<QButtonGroup>(dialog, "colours")->button(clickIndex));
        click(finish ? part<QPushButton>(dialog, "finishButton") : part<QPushButton>(dialog, "applyButton"));
        openAfter = dialog->isVisible();
        // Counted before reject(), so that a draw caused by that call can't pass for the one the
        // button makes.
        drawsAfter = int(clock.draws.size());
        // Ends the blocking call in the rows that press 適用, which leaves the dialog open.
        dialog->reject();
    });
    chooseAndWait(form, "handColourAction");

    QCOMPARE(clock.settings().handColour, newHand);
    QCOMPARE(clock.settings().dialColourIndex, newMColor);
    QCOMPARE(openAfter, !finish);
    QCOMPARE(drawsAfter, 1); // the change shows at once
}

void TestHandColourDialog::cancelKeepsAnEarlierApply()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    answerNextModal<HandColourDialog>([&](HandColourDialog *dialog) {
        click(part<QRadioButton>(dialog, "colour2")); // 赤色
        click(part<QPushButton>(dialog, "applyButton"));
        // Forgets the draw made by 適用, so that the empty list at the end shows that neither the
        // second choice nor キャンセル redraws the clock.
        clock.draws.clear();
        click(part<QRadioButton>(dialog, "colour1")); // 青色, not applied
        click(part<QPushButton>(dialog, "cancelButton"));
        QVERIFY(!dialog->isVisible());
    });
    chooseAndWait(form, "handColourAction");
    QCOMPARE(clock.settings().handColour, 0x0000FF);
    QVERIFY(clock.draws.isEmpty());
}

void TestHandColourDialog::openedFromTheMenuWhileTheClockTicks()
{
    ClockFixture clock;
    clock.wallClock.realTime = true;
    ClockWindow &form = clock.start();

    answerNextModal<HandColourDialog>([&](HandColourDialog *dialog) {
        click(part<QRadioButton>(dialog, "colour2"));
        // The face stays current behind the dialog.
        clock.draws.clear();
        // Longer than one second, so that at least one tick of the real clock falls within the
        // wait.
        QTest::qWait(1200);
        QVERIFY(clock.draws.size() >= 1);
        click(part<QPushButton>(dialog, "finishButton"));
    });
    form.menu()->actions().at(0)->trigger(); // 針の色の変更
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(clock.settings().handColour, 0x0000FF);
    // The hands are red at once.
    int red = 0;
    int black = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Each comparison adds 0 or 1. The hands start black, the default, so some red pixels
            // and no black ones show that nothing of the old hands is left on the face.
            red += clock.face().pixel(x, y) == qRgb(255, 0, 0);
            black += clock.face().pixel(x, y) == qRgb(0, 0, 0);
        }
    }
    QVERIFY(red > 0);
    QCOMPARE(black, 0);
}

QTEST_MAIN(TestHandColourDialog)
#include "tst_handcolourdialog.moc"
