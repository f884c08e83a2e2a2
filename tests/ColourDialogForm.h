#pragma once

#include "art/ColourTable.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The form that both colour dialogs share, checked against a dialog's generated ui.
template <typename Dialog>
void checkColourForm(const Dialog &dialog, QSize clientSize)
{
    QCOMPARE(dialog.windowTitle(), "Color Change");
    QCOMPARE(dialog.size(), clientSize);
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.ui->colourGroup->title(), "針の色");
    QCOMPARE(dialog.ui->colourGroup->geometry(), QRect(0, 0, 305, 201));
    QCOMPARE(dialog.ui->colourGroup->backgroundRole(), QPalette::Light);
    QCOMPARE(dialog.font().family(), "ＭＳ Ｐゴシック");
    QCOMPARE(dialog.font().pixelSize(), 12);
    for (int i = 0; i < 18; ++i) {
        const QAbstractButton *radio = dialog.colours->button(i);
        QCOMPARE(radio->objectName(), QString("colour%1").arg(i));
        QCOMPARE(radio->text(), colourCaption(i));
        QCOMPARE(radio->pos(), QPoint(24 + 96 * (i / 6), 16 + 24 * (i % 6)));
        QCOMPARE(radio->height(), 17);
        // 70 wide as designed, or wider where the caption needs it: no caption is cut off.
        QVERIFY(radio->width() >= 70 && radio->width() >= radio->sizeHint().width());
        QVERIFY(!radio->isChecked() || dialog.colours->checkedId() == i);
    }
    QCOMPARE(dialog.ui->applyButton->text(), "適用");
    QCOMPARE(dialog.ui->applyButton->geometry(), QRect(120, 168, 65, 25));
    QCOMPARE(dialog.ui->finishButton->text(), "終了");
    QCOMPARE(dialog.ui->finishButton->geometry(), QRect(8, 208, 75, 25));
    QCOMPARE(dialog.ui->cancelButton->text(), "キャンセル");
    QCOMPARE(dialog.ui->cancelButton->geometry(), QRect(224, 208, 75, 25));
    for (const QPushButton *button : {dialog.ui->applyButton, dialog.ui->finishButton, dialog.ui->cancelButton})
        QVERIFY(!button->isDefault() && !button->autoDefault());
    // Tab order: the first five colours, apply, the other thirteen, then the two buttons.
    QCOMPARE(dialog.ui->colour4->nextInFocusChain(), dialog.ui->applyButton);
    QCOMPARE(dialog.ui->applyButton->nextInFocusChain(), dialog.ui->colour5);
    QCOMPARE(dialog.ui->colour17->nextInFocusChain(), dialog.ui->finishButton);
    QCOMPARE(dialog.ui->finishButton->nextInFocusChain(), dialog.ui->cancelButton);
}
