#pragma once

#include "art/ColourValue.h"
#include "ui/ColourDialog.h"

#include <memory>

namespace Ui {
class HandColourDialog;
}

// The hand colour dialog: one of the eighteen colours for the hands. Each apply tells the colour and
// its index; the clock lets the dial follow while hands and dial share one colour.
class HandColourDialog : public ColourDialog
{
    Q_OBJECT
public:
    explicit HandColourDialog(ColourValue handColour, QWidget *parent = nullptr);
    ~HandColourDialog() override;

signals:
    void applied(ColourValue colour, qint32 index);

protected:
    void chooseColour(int index) override;
    void apply() override;

private:
    std::unique_ptr<Ui::HandColourDialog> ui;
    // Nothing chosen yet: black, with index 0.
    ColourValue m_chosenColour = 0;
    qint32 m_chosenIndex = 0;
};
