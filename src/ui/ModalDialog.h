#pragma once

#include <QDialog>

// Every dialog of the clock runs the same way: made anew as a child of the clock, so that it is a
// window transient for the clock and stays off the task bar, run modally (the clock's timer keeps
// ticking inside the modal loop), and released once the events in hand are done.
// `onAccepted` reads what the user confirmed while the dialog still exists.
template <typename Dialog, typename OnAccepted>
void runModalDialog(Dialog *dialog, OnAccepted onAccepted)
{
    if (dialog->exec() == QDialog::Accepted)
        onAccepted(*dialog);
    dialog->deleteLater();
}

template <typename Dialog>
void runModalDialog(Dialog *dialog)
{
    runModalDialog(dialog, [](Dialog &) {});
}
