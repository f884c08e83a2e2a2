/*
 * Leaves an enabled label to QLabel and draws a disabled one's text in two passes.
 */
#include "ui/EmbossedLabel.h"

#include <QPainter>

void EmbossedLabel::paintEvent(QPaintEvent *event)
{
    if (isEnabled()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    const int flags = int(alignment()) | Qt::TextSingleLine;
    // Light goes first: the dark text then covers it, leaving a light edge at the lower right.
    painter.setPen(palette().color(QPalette::Active, QPalette::Light));
    painter.drawText(area.translated(1, 1), flags, text());
    painter.setPen(palette().color(QPalette::Active, QPalette::Dark));
    painter.drawText(area, flags, text());
}
