/*
 * Keeps the colour index last chosen and sends it out on each apply, while the base class wires
 * the buttons.
 */
#include "ui/DialColourDialog.h"

#include "ui_DialColourDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>

DialColourDialog::DialColourDialog(qint32 dialColourIndex, QWidget *parent)
    : ColourDialog(parent)
    , ui(std::make_unique<Ui::DialColourDialog>())
{
    ui->setupUi(this);
    setUpColours(ui->colourGroup, ui->applyButton, ui->finishButton, ui->cancelButton);
    // Checked after the wiring, so chooseColour() records the index too; an index without a button
    // leaves 0.
    if (QAbstractButton *button = colours->button(dialColourIndex))
        button->setChecked(true);
}

DialColourDialog::~DialColourDialog() = default;

void DialColourDialog::chooseColour(int index)
{
    m_chosenIndex = index;
}

void DialColourDialog::apply()
{
    emit applied(m_chosenIndex);
}
