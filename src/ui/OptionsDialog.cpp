/*
 * Shows the settings as check boxes and turns the boxes back into DisplayOptions. The constructor
 * fills them once setupUi() has made them; after that the boxes alone hold the state, and the
 * settings passed in are neither kept nor changed. OK and Cancel merely accept or reject.
 */
#include "ui/OptionsDialog.h"

#include "ui_OptionsDialog.h"

OptionsDialog::OptionsDialog(const Settings &settings, QWidget *parent)
    : SettingsDialog(parent)
    , ui(std::make_unique<Ui::OptionsDialog>())
{
    ui->setupUi(this);
    finishForm(ui->optionGroup);

    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // A setting of 0 unchecks, 1 checks, and any other value leaves the box as designed.
    const std::pair<QCheckBox *, qint32> boxes[] = {
        {ui->fitPicture, settings.fitPicture},       {ui->showDial, settings.showDial},
        {ui->sameColour, settings.sameColour},       {ui->hideHandsAndDial, settings.hideHandsAndDial},
        {ui->centrePicture, settings.centrePicture},
    };
    for (const auto &[box, setting] : boxes) {
        if (setting == 0 || setting == 1)
            box->setChecked(setting == 1);
    }
    // These three are set whatever the value: a hideSecondHand of 2 unchecks its box, while a
    // showDial of 2 keeps the designed state.
    ui->stayOnTop->setChecked(settings.isStayOnTop());
    ui->hideSecondHand->setChecked(settings.hideSecondHand == 1);
    ui->useOriginalDial->setChecked(settings.useOriginalDial == 1);
}

OptionsDialog::~OptionsDialog() = default;

// Reads the boxes as they stand at the call, even after a cancel, so the caller must look at the
// dialog's result first.
DisplayOptions OptionsDialog::options() const
{
    return {
        .fitPicture = ui->fitPicture->isChecked(),
        .showDial = ui->showDial->isChecked(),
        .sameColour = ui->sameColour->isChecked(),
        .hideHandsAndDial = ui->hideHandsAndDial->isChecked(),
        .centrePicture = ui->centrePicture->isChecked(),
        .stayOnTop = ui->stayOnTop->isChecked(),
        .hideSecondHand = ui->hideSecondHand->isChecked(),
        .useOriginalDial = ui->useOriginalDial->isChecked(),
    };
}
