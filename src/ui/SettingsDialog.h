#pragma once

#include <QDialog>

class QAbstractButton;
class QGroupBox;
class QScreen;

// What the settings dialogs share:
// - They belong to the window that opens them, the clock: transient for it (the window manager
//   keeps them above it and with it) and, like it, off the task bar and pager.
// - They open centred on the screen that holds the clock; a dialog with a place of its own says
//   so in placeOn().
// - They have no default button, so that Enter never confirms a change by accident, and Esc
//   presses the dialog's cancel button where it has one; otherwise Enter and Esc mean nothing to
//   the dialog as a whole.
// - finishForm gives the rest: the forms' font, group boxes drawn as designed, tooltips on the icon
//   buttons, room for every text in the language at hand, a fixed size with a close box and no
//   other window buttons (unless the dialog asks to be resizable), and a group box in the light
//   colour of buttons.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

protected:
    // Call once the form's widgets exist and show their texts.
    void finishForm(QGroupBox *lightGroup);
    // The button that Esc presses, wherever the focus is.
    void setCancelButton(QAbstractButton *button) { m_cancelButton = button; }
    // Puts the dialog where it opens, on `screen`: the one that holds the clock. By default the
    // middle of the screen, kept clear of its panels.
    virtual void placeOn(const QScreen &screen);
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QAbstractButton *m_cancelButton = nullptr;
};
