/*
 * Opens message boxes that report back through a callback instead of blocking, and can close all
 * visible ones at once.
 */
#include "ui/MessageBoxes.h"

#include <QApplication>

QMessageBox *openMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                            QMessageBox::StandardButtons buttons, QObject *context,
                            std::function<void(QMessageBox::StandardButton)> closed)
{
    auto *box = new QMessageBox(icon, title, text, buttons);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    if (closed) {
        QObject::connect(box, &QMessageBox::finished, context ? context : box, [box, closed = std::move(closed)] {
            const auto button = static_cast<QMessageBox::StandardButton>(box->standardButton(box->clickedButton()));
            // A box closed by reject() alone has no clicked button, so the escape button is looked
            // up instead.
            closed(button == QMessageBox::NoButton
                       ? static_cast<QMessageBox::StandardButton>(box->standardButton(box->escapeButton()))
                       : button);
        });
    }
    box->show();
    return box;
}

void closeMessageBoxes()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // reject() emits finished, so each box's `closed` callback runs within this loop.
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            box->reject();
    }
}
