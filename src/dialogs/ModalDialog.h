#pragma once

// Every dialog of the clock opens the same way: made anew with no parent, run modally (the clock's
// timer keeps ticking inside the modal loop), and released once the events in hand are done.
template <typename Dialog>
void runModalDialog()
{
    auto *dialog = new Dialog();
    dialog->exec();
    dialog->deleteLater();
}
