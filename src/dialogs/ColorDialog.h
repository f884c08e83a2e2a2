#pragma once

#include "dialogs/FixedDialog.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;

// What the hand and dial colour dialogs share: eighteen radio buttons, one for each colour of the
// colour table, an apply button, a button that applies and closes, and a cancel button.
class ColorDialog : public FixedDialog
{
    Q_OBJECT
public:
    using FixedDialog::FixedDialog;

    QButtonGroup *colors = nullptr; // RadioButton1 to RadioButton18 by colour index

protected:
    // Call once the form's widgets exist: gathers the radio buttons of `group` and wires the buttons.
    void setUpColors(QGroupBox *group, QPushButton *applyButton, QPushButton *finishButton,
                     QPushButton *cancelButton);

    // A radio button was chosen, by a click or by being checked from code.
    virtual void RadioButtonClick(int index) = 0;
    virtual void apply() = 0;
};
