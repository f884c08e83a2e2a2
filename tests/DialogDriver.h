#pragma once

#include "ui/PictureChooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// The widget of `parent`'s form named `name`, found as a user finds it, by its place in the form.
template <typename Widget = QWidget>
Widget *part(const QObject *parent, const char *name)
{
    auto *found = parent->findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no %s named %s", Widget::staticMetaObject.className(), name);
    return found;
}

// Clicks a widget the way a user would, with the left button: a check box or a radio button on its
// box, since only the box and the caption take the click and the widget may be wider than its
// caption in the forms' font; anything else on its middle.
inline void click(QWidget *widget)
{
    QVERIFY(widget->isVisible());
    const bool boxed = qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget);
    const int middle = widget->height() / 2;
    QTest::mouseClick(widget, Qt::LeftButton, {}, boxed ? QPoint(middle, middle) : widget->rect().center());
}

// Runs `answer` on the modal dialog that is opened next, from inside its modal loop.
template <typename Dialog, typename Answer>
void answerNextModal(Answer answer)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

// While it lives, answers every modal `Dialog` that opens with `answer`: unlike answerNextModal it
// leaves nothing behind to answer a later test's dialog.
template <typename Dialog>
class ModalAnswers
{
public:
    explicit ModalAnswers(std::function<void(Dialog *)> answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [answer] {
            if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
                answer(dialog);
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};

// While it lives, the file chooser answers with the next of `answers` (an empty one: cancelled) and
// records what it was asked: its filters, what it chose (a file or a folder), and where it started
// (the file or folder it showed chosen, or nothing). The answer is taken by the time the record is
// there.
class ChooserAnswers
{
public:
    explicit ChooserAnswers(QStringList answers)
        : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *chooser = qobject_cast<QFileDialog *>(window);
                if (chooser && chooser->isVisible() && chooser->objectName() == QLatin1String("pictureChooser"))
                    answer(chooser);
            }
        });
        m_timer.start(10);
    }

    QList<QStringList> asked;
    QList<QFileDialog::FileMode> modes;
    QStringList starts;

private:
    void answer(QFileDialog *chooser)
    {
        const QString typed = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        m_start = typed.isEmpty() ? QString() : chooser->directory().filePath(typed);
        recordAsked(chooser);
        const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        if (answer.isEmpty()) {
            chooser->reject();
            return;
        }
        // What the chooser says once the user has picked a file.
        emit chooser->fileSelected(answer);
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    }

    // Recorded as the chooser is answered, so that a test that waits for it finds the answer taken.
    void recordAsked(const QFileDialog *chooser)
    {
        asked << chooser->nameFilters();
        modes << chooser->fileMode();
        starts << m_start;
    }

    QStringList m_answers;
    QString m_start;
    QTimer m_timer;
};
