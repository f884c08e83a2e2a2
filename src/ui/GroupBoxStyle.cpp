/*
 * Draws group boxes itself and passes every other control on to the underlying style. Painting and
 * geometry share subControlRect(): drawComplexControl() asks it for the frame and caption
 * rectangles, so what is drawn matches what is reported to callers. All measures come from the
 * option's rectangle and font height, with no state kept between calls.
 */
#include "ui/GroupBoxStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <qdrawutil.h>

// The name makes a new underlying style. Given the style object instead, the proxy would take
// ownership of the application's own style.
GroupBoxStyle::GroupBoxStyle()
    : QProxyStyle(QApplication::style()->name())
{}

void GroupBoxStyle::apply(QGroupBox *group)
{
    auto *style = new GroupBoxStyle;
    // setStyle() takes no ownership, so the group as parent is what deletes the style.
    style->setParent(group);
    group->setStyle(style);
}

QRect GroupBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                    const QWidget *widget) const
{
    const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || !group)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect box = option->rect;
    // The caption's line is there even without a caption: the contents keep their place.
    const int captionHeight = option->fontMetrics.height();
    switch (subControl) {
    case SC_GroupBoxFrame:
        // With a font height of 12 the frame starts 6 pixels down, at mid-caption.
        return box.adjusted(0, captionHeight / 2, 0, 0);
    case SC_GroupBoxLabel:
        if (group->text.isEmpty())
            return {};
        return {box.left() + CaptionIndent, box.top(),
                option->fontMetrics.size(Qt::TextShowMnemonic, group->text).width(), captionHeight};
    case SC_GroupBoxContents:
        // A 100 by 50 box with a font height of 12 leaves contents of 96 by 36, starting at (2,
        // 12).
        return box.adjusted(FrameWidth, captionHeight, -FrameWidth, -FrameWidth);
    default: // not checkable
        return {};
    }
}

void GroupBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                       const QWidget *widget) const
{
    const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || !group) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
    qDrawShadeRect(painter, frame, option->palette, true, 1, 0);
    if (group->text.isEmpty())
        return;
    const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
    // The caption stands on the group's own background, which breaks the frame's top line.
    const QPalette::ColorRole background = widget ? widget->backgroundRole() : QPalette::Window;
    // This must come after the frame and before the text, since it paints over the top line.
    painter->fillRect(label.adjusted(-CaptionGap, 0, CaptionGap, 0), option->palette.brush(background));
    drawItemText(painter, label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, option->palette,
                 option->state.testFlag(State_Enabled), group->text, QPalette::WindowText);
}
