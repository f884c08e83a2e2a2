/*
 * Remembers the colour and index last passed to chooseColour() and sends both through applied() on
 * each apply().
 */
#include "ui/HandColourDialog.h"

#include "ui_HandColourDialog.h"

#include "art/ColourTable.h"

#include <QButtonGroup>

HandColourDialog::HandColourDialog(ColourValue handColour, QWidget *parent)
    : ColourDialog(parent)
    , ui(std::make_unique<Ui::HandColourDialog>())
{
    ui->setupUi(this);
    setUpColours(ui->colourGroup, ui->applyButton, ui->finishButton, ui->cancelButton);
    // A hand colour without an index checks no button here. setUpColours() comes first because
    // `colours` is used here.
    if (const std::optional<qint32> index = indexOfColour(handColour))
        colours->button(*index)->setChecked(true);
}

HandColourDialog::~HandColourDialog() = default;

void HandColourDialog::chooseColour(int index)
{
    m_chosenColour = colourOfIndex(index);
    m_chosenIndex = index;
}

void HandColourDialog::apply()
{
    emit applied(m_chosenColour, m_chosenIndex);
}
