/*
 * Fills a colour dialog's radio buttons from ColorTable and routes its signals to the subclass's
 * RadioButtonClick() and apply().
 */
#include "dialogs/ColorDialog.h"

#include "art/ColorTable.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

void ColorDialog::setUpColors(QGroupBox *group, QPushButton *applyButton, QPushButton *finishButton,
                              QPushButton *cancelButton)
{
    finishForm(group);
    colors = new QButtonGroup(this);
    for (int index = 0; index < int(ColorTable.size()); ++index) {
        // Widget names count from 1 and colour indexes from 0: index 17 is RadioButton18.
        auto *button = group->findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(index + 1));
        Q_ASSERT(button);
        button->setText(ColorTable[std::size_t(index)].caption.toString());
        colors->addButton(button, index);
    }

    // Checking a button from code counts as choosing it, as a click does.
    connect(colors,       &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        // A switch toggles two buttons; the one being unchecked must not count as a choice.
        if (checked)
            RadioButtonClick(index);
    });
    connect(applyButton,  &QPushButton::clicked,    this, [this] { apply(); });
    connect(finishButton, &QPushButton::clicked,    this, [this] {
        apply();
        accept();
    });
    connect(cancelButton, &QPushButton::clicked,    this, &QDialog::reject);
}
