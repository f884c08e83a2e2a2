#pragma once

#include "ui/PictureChooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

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
