#include "ui/ColourDialog.h"

#include "art/ColourTable.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

void ColourDialog::setUpColours(QGroupBox *group, QPushButton *applyButton, QPushButton *finishButton,
                                QPushButton *cancelButton)
{
    colours = new QButtonGroup(this);
    colours->setObjectName(QStringLiteral("colours"));
    for (int index = 0; index < int(ColourTable.size()); ++index) {
        auto *button = group->findChild<QRadioButton *>(QStringLiteral("colour%1").arg(index));
        Q_ASSERT(button);
        button->setText(colourCaption(index));
        colours->addButton(button, index);
    }
    finishForm(group); // once the captions are there, so that each has room

    // Checking a button from code counts as choosing it, as a click does.
    connect(colours, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            chooseColour(index);
    });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(finishButton, &QPushButton::clicked, this, [this] {
        apply();
        accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}
