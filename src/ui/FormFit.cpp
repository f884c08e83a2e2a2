#include "ui/FormFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace {

// The forms' margin: a widget this close to its parent's edge holds to that edge.
constexpr int EdgeMargin = 8;

QSize shortfall(QSize needed, QSize room)
{
    return {std::max(0, needed.width() - room.width()), std::max(0, needed.height() - room.height())};
}

QSize textSize(const QWidget *widget, const QString &text)
{
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text);
}

QSize missingButtonRoom(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QStyle *style = button->style();
    const QSize text = textSize(button, button->text());
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
        const QRect room = style->subElementRect(
            qobject_cast<const QCheckBox *>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
            &option, button);
        // The width as the widget asks for it (box, gap, text); the height from the text alone,
        // which the style's hint pads beyond the designed 17 pixels.
        return {std::max(0, button->sizeHint().width() - button->width()), shortfall(text, room.size()).height()};
    }
    const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    return shortfall(text + QSize(margin, 0), room.size());
}

QSize missingCaptionRoom(const QGroupBox *group)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    // The caption ends before the frame's right edge, as far in as it starts from the left.
    return {std::max(0, label.right() + 1 + label.left() - group->width()), 0};
}

bool isContainer(const QWidget *widget)
{
    // QLabel is a QFrame too, but holds no widgets.
    return qobject_cast<const QGroupBox *>(widget) || widget->metaObject() == &QFrame::staticMetaObject;
}

struct Child
{
    QWidget *widget;
    QRect designed;
    std::array<int, 2> shift{};
    std::array<int, 2> grow{};
};

int start(const QRect &rect, int axis)
{
    return axis == 0 ? rect.left() : rect.top();
}

int end(const QRect &rect, int axis)
{
    return axis == 0 ? rect.left() + rect.width() : rect.top() + rect.height();
}

int extent(QSize size, int axis)
{
    return axis == 0 ? size.width() : size.height();
}

// Fits the children of `container` (and theirs) to their texts, and returns how much the container
// itself must grow. Its own size is the caller's to change.
QSize fitChildren(QWidget *container)
{
    QList<Child> children;
    for (QObject *object : container->children()) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (!widget || widget->isWindow())
            continue;
        Child child{widget, widget->geometry()};
        QSize need = missingTextRoom(widget);
        if (isContainer(widget))
            need = need.expandedTo(fitChildren(widget));
        child.grow = {need.width(), need.height()};
        children << child;
    }

    std::array<int, 2> growth{};
    for (int axis = 0; axis < 2; ++axis) {
        std::sort(children.begin(), children.end(),
                  [axis](const Child &a, const Child &b) { return start(a.designed, axis) < start(b.designed, axis); });
        // Each child moves on by as much as the widgets wholly before it moved and grew; those end
        // before it starts, so they are sorted before it.
        for (Child &child : children) {
            for (const Child &before : children) {
                if (end(before.designed, axis) <= start(child.designed, axis))
                    child.shift[axis] = std::max(child.shift[axis], before.shift[axis] + before.grow[axis]);
            }
        }
        const int designedExtent = extent(container->size(), axis);
        int grow = 0;
        for (const Child &child : children) {
            const int designedEnd = end(child.designed, axis);
            const int room = std::max(designedEnd, designedExtent - EdgeMargin);
            grow = std::max(grow, designedEnd + child.shift[axis] + child.grow[axis] - room);
        }
        // The widgets held to the far edge go with it, and grow no less than they must: the growth
        // holds their own shift and growth.
        for (Child &child : children) {
            if (grow == 0 || designedExtent - end(child.designed, axis) > EdgeMargin)
                continue;
            if (start(child.designed, axis) <= EdgeMargin)
                child.grow[axis] = std::max(child.grow[axis], grow - child.shift[axis]);
            else
                child.shift[axis] = grow - child.grow[axis];
        }
        growth[axis] = grow;
    }

    for (const Child &child : children) {
        if (child.shift == std::array<int, 2>{} && child.grow == std::array<int, 2>{})
            continue;
        child.widget->setGeometry(
            child.designed.translated(child.shift[0], child.shift[1]).adjusted(0, 0, child.grow[0], child.grow[1]));
    }
    return {growth[0], growth[1]};
}

} // namespace

QSize missingTextRoom(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text().isEmpty() ? QSize(0, 0) : missingButtonRoom(button);
    if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title().isEmpty() ? QSize(0, 0) : missingCaptionRoom(group);
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text().isEmpty() ? QSize(0, 0) : shortfall(label->sizeHint(), label->size());
    return {0, 0};
}

void fitToTexts(QWidget *form)
{
    const QSize growth = fitChildren(form);
    if (!growth.isNull())
        form->resize(form->size() + growth);
}
