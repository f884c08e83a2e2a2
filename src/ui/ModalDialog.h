#pragma once

#include <QDialog>

// Every dialog of the clock opens the same way: made anew as a child of the clock, so that it is a
// window transient for the clock and stays off the task bar; modal to the user, as the clock's
// dialogs always were; shown without waiting for it, so that the clock, its signals and its socket
// go on; and deleted once closed. `onAccepted` reads what the user confirmed, while the dialog
// still exists.
template <typename Dialog, typename OnAccepted>
Dialog *openModalDialog(Dialog *dialog, OnAccepted onAccepted)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, onAccepted] { onAccepted(*dialog); });
    dialog->show();
    return dialog;
}

template <typename Dialog>
Dialog *openModalDialog(Dialog *dialog)
{
    return openModalDialog(dialog, [](Dialog &) {});
}
