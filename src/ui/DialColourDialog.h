#pragma once

#include "ui/ColourDialog.h"

#include <memory>

namespace Ui {
class DialColourDialog;
}

// The dial colour dialog: one of the eighteen coloured dials. Each apply tells the colour
// index; the clock lets the hands follow while hands and dial share one colour.
class DialColourDialog : public ColourDialog
{
    Q_OBJECT
public:
    explicit DialColourDialog(qint32 dialColourIndex, QWidget *parent = nullptr);
    ~DialColourDialog() override;

signals:
    void applied(qint32 index);

protected:
    void chooseColour(int index) override;
    void apply() override;

private:
    std::unique_ptr<Ui::DialColourDialog> ui;
    qint32 m_chosenIndex = 0; // nothing chosen yet: index 0
};
