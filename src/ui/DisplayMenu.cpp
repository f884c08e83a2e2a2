/*
 * Builds the submenu once and then works in two directions. What the user picks goes out as a
 * signal carrying the new value, and showSettings() brings the check marks in line with the
 * settings. The two don't feed each other, because the signals hang on QAction's triggered, which
 * setChecked() doesn't emit. Each radio item carries its value as the action's data, used both to
 * tell a choice and to find the item to check.
 */
#include "ui/DisplayMenu.h"

#include <QActionGroup>

DisplayMenu::DisplayMenu(QWidget *parent)
    : QMenu(tr("表示"), parent)
{
    setObjectName(QStringLiteral("displayMenu"));
    m_sizes = addChoices(tr("大きさ"), QStringLiteral("displaySize"), percentages(Settings::Sizes),
                         &DisplayMenu::sizeChosen);
    m_shapes = addChoices(tr("形"), QStringLiteral("displayShape"), {{tr("四角"), 0}, {tr("丸"), 1}},
                          &DisplayMenu::shapeChosen);
    m_opacities = addChoices(tr("不透明度"), QStringLiteral("displayOpacity"), percentages(Settings::Opacities),
                             &DisplayMenu::opacityChosen);
    addSeparator();
    m_below = addAction(tr("他のウィンドウの下に表示"));
    m_below->setObjectName(QStringLiteral("displayBelowAction"));
    m_below->setCheckable(true);
    m_clickThrough = addAction(tr("クリックを透過"));
    m_clickThrough->setObjectName(QStringLiteral("displayClickThroughAction"));
    m_clickThrough->setCheckable(true);
    m_faceOpacities = addChoices(tr("文字盤の不透明度"), QStringLiteral("displayFaceOpacity"),
                                 percentages(Settings::FaceOpacities), &DisplayMenu::faceOpacityChosen);
    m_keepShape = addAction(tr("写真の縦横比を保つ"));
    m_keepShape->setObjectName(QStringLiteral("displayKeepShapeAction"));
    m_keepShape->setCheckable(true);
    m_smooth = addAction(tr("なめらかな針"));
    m_smooth->setObjectName(QStringLiteral("displaySmoothAction"));
    m_smooth->setCheckable(true);

    // The action has already flipped when triggered arrives, so the signal carries the new state,
    // not the old one.
    connect(m_below, &QAction::triggered, this, &DisplayMenu::belowChosen);
    connect(m_clickThrough, &QAction::triggered, this, &DisplayMenu::clickThroughChosen);
    connect(m_keepShape, &QAction::triggered, this, &DisplayMenu::keepShapeChosen);
    connect(m_smooth, &QAction::triggered, this, &DisplayMenu::smoothChosen);
}

QList<DisplayMenu::Choice> DisplayMenu::percentages(std::span<const qint32> values)
{
    QList<Choice> choices;
    for (const qint32 value : values)
        choices.append({QStringLiteral("%1 %").arg(value), value});
    return choices;
}

// `chosen` is the signal to emit, passed as a member pointer so that one function serves all four
// groups. With the name "displayShape" the submenu becomes "displayShapeMenu" and its items
// "displayShape0" and "displayShape1".
QActionGroup *DisplayMenu::addChoices(const QString &title, const QString &name, const QList<Choice> &choices,
                                      void (DisplayMenu::*chosen)(qint32))
{
    QMenu *menu = addMenu(title);
    menu->setObjectName(name + QStringLiteral("Menu"));
    // A QActionGroup is exclusive by default, which makes the checkable items behave as radio
    // items. The submenu owns it.
    auto *group = new QActionGroup(menu);
    for (const Choice &choice : choices) {
        QAction *action = menu->addAction(choice.caption);
        action->setObjectName(name + QString::number(choice.value));
        action->setCheckable(true);
        action->setData(choice.value);
        group->addAction(action);
    }
    connect(group, &QActionGroup::triggered, this,
            [this, chosen](QAction *action) { emit(this->*chosen)(action->data().toInt()); });
    return group;
}

// Goes through all the actions rather than checking just the match, so that a value without an
// item also clears the old mark. For shapes, 1 checks the second item and unchecks the first.
void DisplayMenu::check(QActionGroup *group, qint32 value)
{
    for (QAction *action : group->actions())
        action->setChecked(action->data().toInt() == value);
}

void DisplayMenu::showSettings(const Settings &settings)
{
    check(m_sizes, settings.shownSizePercent());
    // 0 and 1 are the values given to the two shape items in the constructor; they must stay the
    // same in both places.
    check(m_shapes, settings.isRound() ? 1 : 0);
    check(m_opacities, settings.shownOpacityPercent());
    m_below->setChecked(settings.isBelow());
    m_clickThrough->setChecked(settings.isClickThrough());
    check(m_faceOpacities, settings.shownFaceOpacityPercent());
    m_keepShape->setChecked(settings.isKeepShape());
    m_smooth->setChecked(settings.isSmooth());
}
