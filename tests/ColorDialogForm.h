#pragma once

#include "art/ColorTable.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The form that both colour dialogs share, checked against a dialog's generated ui.
template <typename Dialog>
void checkColorForm(const Dialog &dialog, QSize clientSize)
{
    QCOMPARE(dialog.windowTitle(), "Color Change");
    QCOMPARE(dialog.size(), clientSize);
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.ui->GroupBox1->title(), "針の色");
    QCOMPARE(dialog.ui->GroupBox1->geometry(), QRect(0, 0, 305, 201));
    QCOMPARE(dialog.ui->GroupBox1->backgroundRole(), QPalette::Light);
    QCOMPARE(dialog.font().family(), "ＭＳ Ｐゴシック");
    QCOMPARE(dialog.font().pixelSize(), 12);
    for (int i = 0; i < 18; ++i) {
        const QAbstractButton *radio = dialog.colors->button(i);
        QCOMPARE(radio->objectName(), QString("RadioButton%1").arg(i + 1));
        QCOMPARE(radio->text(), ColorTable[i].caption.toString());
        QCOMPARE(radio->pos(), QPoint(24 + 96 * (i / 6), 16 + 24 * (i % 6)));
        QCOMPARE(radio->height(), 17);
        // 70 wide as designed, or wider where the caption needs it: no caption is cut off.
        QVERIFY(radio->width() >= 70 && radio->width() >= radio->sizeHint().width());
        QVERIFY(!radio->isChecked() || dialog.colors->checkedId() == i);
    }
    QCOMPARE(dialog.ui->Button1->text(), "適用");
    QCOMPARE(dialog.ui->Button1->geometry(), QRect(120, 168, 65, 25));
    QCOMPARE(dialog.ui->Button2->text(), "終了");
    QCOMPARE(dialog.ui->Button2->geometry(), QRect(8, 208, 75, 25));
    QCOMPARE(dialog.ui->Button3->text(), "キャンセル");
    QCOMPARE(dialog.ui->Button3->geometry(), QRect(224, 208, 75, 25));
    for (const QPushButton *button : {dialog.ui->Button1, dialog.ui->Button2, dialog.ui->Button3})
        QVERIFY(!button->isDefault() && !button->autoDefault());
    // Tab order: the first five colours, apply, the other thirteen, then the two buttons.
    QCOMPARE(dialog.ui->RadioButton5->nextInFocusChain(), dialog.ui->Button1);
    QCOMPARE(dialog.ui->Button1->nextInFocusChain(), dialog.ui->RadioButton6);
    QCOMPARE(dialog.ui->RadioButton18->nextInFocusChain(), dialog.ui->Button2);
    QCOMPARE(dialog.ui->Button2->nextInFocusChain(), dialog.ui->Button3);
}
