#pragma once

#include <QDialog>

class QAbstractButton;
class QGroupBox;

// Widens each captioned radio button and check box of `form` that is too narrow for its caption in the
// font at hand, so that no caption is cut off; positions stay as designed.
void widenToCaptions(QWidget *form);

// What the settings dialogs share: they have no default button, so that Enter never confirms a
// change by accident, and Esc presses the dialog's cancel button where it has one; otherwise Enter
// and Esc mean nothing to the dialog as a whole. finishForm gives the rest: the dialogs' font, a
// fixed size with a close box and no other window buttons, and a group box in the light colour of
// buttons.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget *parent = nullptr);

protected:
    // Call once the form's widgets exist.
    void finishForm(QGroupBox *lightGroup);
    // The button that Esc presses, wherever the focus is.
    void setCancelButton(QAbstractButton *button) { m_cancelButton = button; }
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QAbstractButton *m_cancelButton = nullptr;
};
