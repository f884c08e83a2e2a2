/*
 * Gives dialogs a shared base: a window of fixed size, the form font, no default button, and Esc
 * and Enter that do nothing. TForm4 and TForm5 call finishForm after setupUi, because it freezes
 * the size the form has by then and visits the buttons that already exist.
 */
#include "dialogs/FixedDialog.h"

#include "clock/FormFont.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>

FixedDialog::FixedDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
}

void FixedDialog::finishForm(QGroupBox *lightGroup)
{
    setFont(formFont());
    setFixedSize(size());
    if (lightGroup) {
        lightGroup->setBackgroundRole(QPalette::Light);
        lightGroup->setAutoFillBackground(true);
    }
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void FixedDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would take Esc for cancel and Enter for the default button.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
