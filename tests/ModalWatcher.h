#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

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

    // `look` sees each modal window before it is closed.
    explicit ModalWatcher(std::function<void(QWidget *modal)> look = {})
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, look = std::move(look)] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (look)
                look(modal);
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
