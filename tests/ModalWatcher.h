#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Closes every modal window that opens while it lives, as a user pressing OK would, and keeps the
// text and caption of each message box.
class ModalWatcher
{
public:
    struct Box
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
    };

    ModalWatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            titles << modal->windowTitle();
            if (const auto *box = qobject_cast<QMessageBox *>(modal))
                boxes.append({box->windowTitle(), box->text(), box->icon()});
            modal->close();
        });
        m_timer.start(5);
    }

    QList<Box> boxes;
    QStringList titles; // of every modal window closed

private:
    QTimer m_timer;
};
