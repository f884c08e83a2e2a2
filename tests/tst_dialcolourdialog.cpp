/*
 * Checks DialColourDialog on its own and as opened from the clock's menu. The dialog takes the
 * current dial index when it is built and reports a choice through its applied signal; in the menu
 * tests the result shows in the clock's settings and in its list of draws. Those tests register
 * their answer first and then choose the menu entry, since the dialog is modal.
 */
#include "ClockFixture.h"
#include "ColourDialogForm.h"
#include "DialogDriver.h"

#include "art/ColourTable.h"
#include "ui/DialColourDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>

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
    // The dialog needs just an index, so no clock is started here.
    DialColourDialog dialog(5);
    checkColourForm(dialog, {306, 235});
}

void TestDialColourDialog::preselection_data()
{
    QTest::addColumn<int>("mColor");
    QTest::addColumn<int>("checked"); // -1: none

    QTest::newRow("灰色(暗) stays apart from 灰色") << 7 << 7;
    QTest::newRow("灰色(明) stays apart from 銀色") << 9 << 9;
    QTest::newRow("black") << 5 << 5;
    QTest::newRow("past the table") << 18 << -1;
    // -1 is also what checkedId() returns for nothing checked, so this row must not be read as
    // finding a button -1.
    QTest::newRow("negative") << -1 << -1;
}

void TestDialColourDialog::preselection()
{
    QFETCH(int, mColor);
    QFETCH(int, checked);

    DialColourDialog dialog(mColor);
    QCOMPARE(part<QButtonGroup>(&dialog, "colours")->checkedId(), checked);
    // Checking from code counts as choosing: apply tells that index, or 0 for none.
    QSignalSpy applied(&dialog, &DialColourDialog::applied);
    dialog.show();
    click(part<QPushButton>(&dialog, "applyButton"));
    // The spy was made after the dialog, so the preselection is not recorded and one click must
    // give one signal.
    QCOMPARE(applied.size(), 1);
    // For 18 nothing is checked and 0 is sent; for 7 the signal carries 7.
    QCOMPARE(applied.first().at(0).value<qint32>(), checked < 0 ? 0 : checked);
}

void TestDialColourDialog::apply_data()
{
    QTest::addColumn<int>("mColor");
    QTest::addColumn<int>("colorX");
    QTest::addColumn<int>("clickIndex"); // -1: no click
    QTest::addColumn<int>("newMColor");
    QTest::addColumn<int>("newHand"); // the hands start red

    QTest::newRow("no click keeps the dial") << 3 << 0 << -1 << 3 << 0x0000FF;
    QTest::newRow("no click, ColorX: hands take the dial's colour") << 3 << 1 << -1 << 3 << 0x008000;
    QTest::newRow("灰色(暗) with ColorX") << 3 << 1 << 7 << 7 << 0x808080;
    QTest::newRow("銀色 with ColorX") << 3 << 1 << 15 << 15 << 0xC0C0C0;
    QTest::newRow("without ColorX the hands stay") << 3 << 0 << 15 << 15 << 0x0000FF;
    QTest::newRow("out of range, then apply: dial 0") << 40 << 0 << -1 << 0 << 0x0000FF;
    // 40 checks no button, so 0 is applied; with ColorX the hands take the colour of entry 0,
    // 0xFFFFFF.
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
    // Opened as a user opens it: the entry is there while the dial is shown.
    ClockWindow &form = clock.start(
        QString("Moji=1\nColor=255\nMColor=%1\nColorX=%2\n").arg(mColor).arg(colorX).toUtf8());
    // The lambda holds the row's variables by reference, so it has to run before this function
    // returns; the wait below sees to that.
    answerNextModal<DialColourDialog>([&](DialColourDialog *dialog) {
        if (clickIndex >= 0)
            click(part<QButtonGroup>(dialog, "colours")->button(clickIndex));
        click(part<QPushButton>(dialog, "applyButton"));
        // Checked while the dialog is still open, which shows that applying does not wait for it
        // to close.
        QCOMPARE(clock.settings().dialColourIndex, newMColor);
        QCOMPARE(clock.settings().handColour, newHand);
        QCOMPARE(clock.draws.size(), 1); // the change shows at once
        QVERIFY(dialog->isVisible());

        click(part<QPushButton>(dialog, "finishButton")); // 終了 applies again, then closes
        // The index has not changed since the first apply, but a second draw is expected all the
        // same.
        QCOMPARE(clock.draws.size(), 2);
        QVERIFY(!dialog->isVisible());
    });
    chooseAndWait(form, "dialColourAction");
    // Closing the dialog must not put the old index back.
    QCOMPARE(clock.settings().dialColourIndex, newMColor);
}

void TestDialColourDialog::cancelKeepsAnEarlierApply()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("Moji=1\nMColor=5\n");
    answerNextModal<DialColourDialog>([](DialColourDialog *dialog) {
        // These names count from 0, so the number is the table index itself.
        click(part<QRadioButton>(dialog, "colour12"));
        click(part<QPushButton>(dialog, "applyButton"));
        click(part<QRadioButton>(dialog, "colour0"));
        click(part<QPushButton>(dialog, "cancelButton"));
    });
    chooseAndWait(form, "dialColourAction");
    // 12 was applied before cancelling and stays; the click on colour0 was not applied and is
    // lost.
    QCOMPARE(clock.settings().dialColourIndex, 12);
}

void TestDialColourDialog::openedFromTheMenu()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("Moji=1\nMColor=5\n");
    answerNextModal<DialColourDialog>([](DialColourDialog *dialog) {
        click(part<QRadioButton>(dialog, "colour1"));
        click(part<QPushButton>(dialog, "finishButton"));
    });
    action(form, "dialColourAction")->trigger();
    // Polls while events are processed, so the check also holds if the trigger returns before the
    // dialog has been answered.
    QTRY_COMPARE(clock.settings().dialColourIndex, 1);
}

QTEST_MAIN(TestDialColourDialog)
#include "tst_dialcolourdialog.moc"
