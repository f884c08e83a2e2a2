#include "ui/SettingsDialog.h"

#include "app/X11Window.h"
#include "core/ScreenPlace.h"
#include "ui/FormFit.h"
#include "ui/FormFont.h"
#include "ui/GroupBoxStyle.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::CustomizeWindowHint)
{
    // Before the form's widgets exist, which may measure their captions.
    installFormFontSubstitutes();
}

void SettingsDialog::finishForm(QGroupBox *lightGroup)
{
    setFont(formFont());
    for (QGroupBox *group : findChildren<QGroupBox *>())
        GroupBoxStyle::apply(group);
    // An icon button tells what it does when the pointer rests on it, in the words a screen reader
    // says.
    for (QToolButton *button : findChildren<QToolButton *>()) {
        if (button->text().isEmpty())
            button->setToolTip(button->accessibleName());
    }
    fitToTexts(this);
    // The fixed dialogs keep the size of their form; a dialog that is an ordinary window may be
    // resized.
    if (windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint))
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

void SettingsDialog::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // The clock, and the screen it is on: the one whose middle holds the most of it.
        QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (owner) {
            // The clock may have no window yet (a dialog of the load, before it is shown): it gets
            // one, so that the dialog can be transient for it.
            owner->winId();
            winId();
            windowHandle()->setTransientParent(owner->windowHandle());
            screen = owner->screen();
            if (const QScreen *holding = QGuiApplication::screenAt(owner->geometry().center()))
                screen = holding;
        }
        if (screen)
            placeOn(*screen);
    }
    QDialog::setVisible(visible);
}

void SettingsDialog::placeOn(const QScreen &screen)
{
    // The form's place is the middle of the screen (the window manager adds its frame around it),
    // moved no further than it takes to keep it clear of the screen's panels.
    const QRect whole = screen.geometry();
    const QRect centred(whole.topLeft() + QPoint((whole.width() - width()) / 2, (whole.height() - height()) / 2),
                        size());
    // Placed as a client area, not a frame: a move would take the point for the frame's corner.
    setGeometry(QRect(ScreenPlace::placedOn(centred, screen.availableGeometry()), size()));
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
