#include "ui/HandColourDialog.h"

#include "ui_HandColourDialog.h"

#include "art/ColorTable.h"

#include <QButtonGroup>

HandColourDialog::HandColourDialog(ColorValue handColour, QWidget *parent)
    : ColourDialog(parent)
    , ui(std::make_unique<Ui::HandColourDialog>())
{
    ui->setupUi(this);
    setUpColours(ui->colourGroup, ui->applyButton, ui->finishButton, ui->cancelButton);
    if (const std::optional<qint32> index = IndexOfColor(handColour))
        colours->button(*index)->setChecked(true);
}

HandColourDialog::~HandColourDialog() = default;

void HandColourDialog::chooseColour(int index)
{
    m_chosenColour = ColorOfIndex(index);
    m_chosenIndex = index;
}

void HandColourDialog::apply()
{
    emit applied(m_chosenColour, m_chosenIndex);
}
