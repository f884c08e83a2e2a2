/*
 * Checks the size, captions, font, button positions and focus order of a colour dialog the caller
 * has already built. Parts are looked up by object name through part(), which ends the test run
 * when a name is missing. A failed QCOMPARE or QVERIFY leaves this function, so the checks after
 * it do not run.
 */
#pragma once

#include "DialogDriver.h"

#include "art/ColourTable.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The form that both colour dialogs share, checked as it is shown.
template <typename Dialog>
void checkColourForm(const Dialog &dialog, QSize clientSize)
{
    QCOMPARE(dialog.windowTitle(), "Color Change");
    QCOMPARE(dialog.size(), clientSize);
    // Equal limits mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(part<QGroupBox>(&dialog, "colourGroup")->title(), "針の色");
    QCOMPARE(part<QGroupBox>(&dialog, "colourGroup")->geometry(), QRect(0, 0, 305, 201));
    QCOMPARE(part<QGroupBox>(&dialog, "colourGroup")->backgroundRole(), QPalette::Light);
    QCOMPARE(dialog.font().family(), "ＭＳ Ｐゴシック");
    QCOMPARE(dialog.font().pixelSize(), 12);
    for (int i = 0; i < 18; ++i) {
        // The group's ids have to run from 0 to 17: button() gives null for an unknown id, and the
        // next check dereferences it.
        const QAbstractButton *radio = part<QButtonGroup>(&dialog, "colours")->button(i);
        QCOMPARE(radio->objectName(), QString("colour%1").arg(i));
        QCOMPARE(radio->text(), colourCaption(i));
        // Three columns of six, filled downwards: i = 7 is column 1, row 1, so (120, 40).
        QCOMPARE(radio->pos(), QPoint(24 + 96 * (i / 6), 16 + 24 * (i % 6)));
        QCOMPARE(radio->height(), 17);
        // 70 wide as designed, or wider where the caption needs it: no caption is cut off.
        QVERIFY(radio->width() >= 70 && radio->width() >= radio->sizeHint().width());
        // A checked button must be the one the group reports; a form with nothing checked passes
        // too.
        QVERIFY(!radio->isChecked() || part<QButtonGroup>(&dialog, "colours")->checkedId() == i);
    }
    QCOMPARE(part<QPushButton>(&dialog, "applyButton")->text(), "適用");
    QCOMPARE(part<QPushButton>(&dialog, "applyButton")->geometry(), QRect(120, 168, 65, 25));
    QCOMPARE(part<QPushButton>(&dialog, "finishButton")->text(), "終了");
    QCOMPARE(part<QPushButton>(&dialog, "finishButton")->geometry(), QRect(8, 208, 75, 25));
    QCOMPARE(part<QPushButton>(&dialog, "cancelButton")->text(), "キャンセル");
    QCOMPARE(part<QPushButton>(&dialog, "cancelButton")->geometry(), QRect(224, 208, 75, 25));
    // With both flags off, Enter does not press one of these as the dialog's default button.
    for (const QPushButton *button :
         {part<QPushButton>(&dialog, "applyButton"), part<QPushButton>(&dialog, "finishButton"),
          part<QPushButton>(&dialog, "cancelButton")})
        QVERIFY(!button->isDefault() && !button->autoDefault());
    // Tab order: the first five colours, apply, the other thirteen, then the two buttons.
    QCOMPARE(part<QRadioButton>(&dialog, "colour4")->nextInFocusChain(), part<QPushButton>(&dialog, "applyButton"));
    // Names count from 0, so colour5 is the sixth colour.
    QCOMPARE(part<QPushButton>(&dialog, "applyButton")->nextInFocusChain(), part<QRadioButton>(&dialog, "colour5"));
    QCOMPARE(part<QRadioButton>(&dialog, "colour17")->nextInFocusChain(), part<QPushButton>(&dialog, "finishButton"));
    QCOMPARE(part<QPushButton>(&dialog, "finishButton")->nextInFocusChain(),
             part<QPushButton>(&dialog, "cancelButton"));
}
