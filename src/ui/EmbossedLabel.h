#pragma once

#include <QLabel>

// A label that, while disabled, paints its text embossed: once a pixel right and down in the light
// colour of buttons, then in place in their shadow colour. Its own text colour is not used then.
class EmbossedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};
