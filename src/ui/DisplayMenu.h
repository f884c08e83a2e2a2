#pragma once

#include "core/Settings.h"

#include <QMenu>

#include <span>

class QAction;
class QActionGroup;

// The clock menu's "表示" submenu: size, shape, opacity and the face's opacity as groups of
// radio items, and the switches for staying below other windows, letting clicks through, keeping
// a fitted photo's shape and smoothing the hands. It shows the settings it is handed and tells what
// the user chose; the clock applies it.
class DisplayMenu : public QMenu
{
    Q_OBJECT

public:
    explicit DisplayMenu(QWidget *parent = nullptr);

    // Checks the items that `settings` name; a group whose stored value the menu doesn't offer
    // shows none checked.
    void showSettings(const Settings &settings);

signals:
    void sizeChosen(qint32 percent);
    void shapeChosen(qint32 shape);
    void opacityChosen(qint32 percent);
    void belowChosen(bool below);
    void clickThroughChosen(bool clickThrough);
    void faceOpacityChosen(qint32 percent);
    void keepShapeChosen(bool keepShape);
    void smoothChosen(bool smooth);

private:
    struct Choice
    {
        QString caption;
        qint32 value;
    };
    // A choice for each of `values`, captioned as a percentage.
    static QList<Choice> percentages(std::span<const qint32> values);
    // A submenu of radio items, one for each choice, named `name` followed by the choice's value.
    QActionGroup *addChoices(const QString &title, const QString &name, const QList<Choice> &choices,
                             void (DisplayMenu::*chosen)(qint32));
    static void check(QActionGroup *group, qint32 value);

    QActionGroup *m_sizes = nullptr;
    QActionGroup *m_shapes = nullptr;
    QActionGroup *m_opacities = nullptr;
    QAction *m_below = nullptr;
    QAction *m_clickThrough = nullptr;
    QActionGroup *m_faceOpacities = nullptr;
    QAction *m_keepShape = nullptr;
    QAction *m_smooth = nullptr;
};
