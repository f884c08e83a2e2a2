#pragma once

#include "ui/SettingsDialog.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;

// What the hand and dial colour dialogs share: eighteen radio buttons, one for each colour of the
// colour table, an apply button, a button that applies and closes, and a cancel button.
class ColourDialog : public SettingsDialog
{
    Q_OBJECT
public:
    using SettingsDialog::SettingsDialog;

protected:
    QButtonGroup *colours = nullptr; // the radio buttons by colour index

    // Call once the form's widgets exist: gathers the radio buttons of `group` and wires the buttons.
    void setUpColours(QGroupBox *group, QPushButton *applyButton, QPushButton *finishButton, QPushButton *cancelButton);

    // A radio button was chosen, by a click or by being checked from code.
    virtual void chooseColour(int index) = 0;
    virtual void apply() = 0;
};
