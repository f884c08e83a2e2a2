#pragma once

#include <QMessageBox>

#include <functional>

// A message box of the clock, opened without waiting for it: modal to the user as every message of
// the clock is, deleted once closed, and `closed` then learns which button closed it (Escape or the
// window's close box give the box's escape button), unless `context` is gone by then. The clock
// goes on meanwhile.
QMessageBox *openMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                            QMessageBox::StandardButtons buttons = QMessageBox::Ok, QObject *context = nullptr,
                            std::function<void(QMessageBox::StandardButton)> closed = {});

// Closes every message box of the clock that is open, as its escape button would.
void closeMessageBoxes();
