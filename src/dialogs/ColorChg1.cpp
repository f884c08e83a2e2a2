/*
 * Picks the hand colour: checking a radio button only records the choice, and apply() copies it to
 * the pen and asks for a redraw.
 */
#include "dialogs/ColorChg1.h"

#include "ui_ColorChg1.h"

#include "art/ColorTable.h"
#include "clock/MainForm.h"

#include <QButtonGroup>

TForm2::TForm2(QWidget *parent)
    : ColorDialog(parent)
    , ui(std::make_unique<Ui::TForm2>())
{
    ui->setupUi(this);
    setUpColors(ui->GroupBox1, ui->Button1, ui->Button2, ui->Button3);
    // Comes after setUpColors(), whose connection turns the initial check into a recorded choice.
    FormCreate();
}

TForm2::~TForm2() = default;

void TForm2::FormCreate()
{
    if (const std::optional<qint32> index = IndexOfColor(Form1->Image2.penColor))
        colors->button(*index)->setChecked(true);
}

void TForm2::RadioButtonClick(int index)
{
    ChosenColor = ColorOfIndex(index);
    ChosenIndex = index;
}

void TForm2::apply()
{
    Form1->Image2.penColor = ChosenColor;
    if (ClockSettings.ColorX == 1)
        ClockSettings.MColor = ChosenIndex;
    ClockSettings.RedrawRequest = 1;
}
