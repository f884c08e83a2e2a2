#pragma once

#include "ui/PictureChooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

// Clicks a widget the way a user would: on its middle, with the left button.
inline void click(QWidget *widget)
{
    QVERIFY(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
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
// records what it was asked.
class ChooserAnswers
{
public:
    explicit ChooserAnswers(QStringList answers)
        : m_answers(std::move(answers))
    {
        replacePictureChooser([this](const QStringList &filters, const QString &start) {
            asked << filters;
            starts << start;
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        });
    }
    ~ChooserAnswers() { replacePictureChooser({}); }

    QList<QStringList> asked;
    QStringList starts;

private:
    QStringList m_answers;
};
