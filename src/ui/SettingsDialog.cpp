#include "ui/SettingsDialog.h"

#include "app/X11Window.h"
#include "ui/FormFont.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::CustomizeWindowHint)
{
    // Before the form's widgets exist, which may measure their captions.
    installFormFontSubstitutes();
}

void widenToCaptions(QWidget *form)
{
    // Push buttons centre their captions and are wide enough; their size hint has a style minimum.
    for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
        if (qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button))
            continue;
        if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
            button->resize(button->sizeHint().width(), button->height());
    }
}

void SettingsDialog::finishForm(QGroupBox *lightGroup)
{
    setFont(formFont());
    widenToCaptions(this);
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

void SettingsDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would take Esc to close the dialog and Enter for the default button.
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_cancelButton) {
            m_cancelButton->click();
            return;
        }
        event->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    // A dialog belongs to the clock, which has no task-bar entry either.
    X11Window::keepOffTaskBar(this);
    QDialog::showEvent(event);
}
