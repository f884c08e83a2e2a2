/*
 * Picks the dial colour by index; the choice stays in the dialog until apply() writes it to
 * ClockSettings and asks for a redraw.
 */
#include "dialogs/ColorChg2.h"

#include "ui_ColorChg2.h"

#include "art/ColorTable.h"
#include "clock/MainForm.h"

#include <QButtonGroup>

TForm6::TForm6(QWidget *parent)
    : ColorDialog(parent)
    , ui(std::make_unique<Ui::TForm6>())
{
    ui->setupUi(this);
    setUpColors(ui->GroupBox1, ui->Button1, ui->Button2, ui->Button3);
    FormCreate();
}

TForm6::~TForm6() = default;

void TForm6::FormCreate()
{
    // An index with no button gives null, and then nothing is checked here.
    if (QAbstractButton *button = colors->button(ClockSettings.MColor))
        button->setChecked(true);
}

void TForm6::RadioButtonClick(int index)
{
    ChosenIndex = index;
    HandIndex = index;
}

void TForm6::apply()
{
    ClockSettings.MColor = ChosenIndex;
    if (ClockSettings.ColorX == 1)
        Form1->Image2.penColor = ColorOfIndex(HandIndex);
    ClockSettings.RedrawRequest = 1;
}
