#pragma once

#include <QProxyStyle>

class QGroupBox;

// Draws a group box as the forms design it, in whatever style the program runs: an etched frame
// whose top line runs through the middle of the caption, the caption a little in from the left on
// the group's own background, and the contents below the caption, inside the frame. Fusion, Qt's
// usual style here, would put the caption above the frame at the very left and start the frame
// where the forms have their first row. Everything else is drawn by the program's style.
class GroupBoxStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // The program's style underneath.
    GroupBoxStyle();

    // Gives `group` this style, for as long as the group box lives.
    static void apply(QGroupBox *group);

    static constexpr int CaptionIndent = 8; // from the frame's left edge to the caption
    static constexpr int CaptionGap = 2;    // free space each side of the caption on the frame line
    static constexpr int FrameWidth = 2;    // the etched line: a shadow and a light line

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
};
