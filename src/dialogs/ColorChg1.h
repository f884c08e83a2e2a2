#pragma once

#include "art/ColorValue.h"
#include "dialogs/ColorDialog.h"

#include <memory>

namespace Ui {
class TForm2;
}

// The hand colour dialog: applies one of the eighteen colours to the hands, and to the dial face too
// while hands and dial share one colour (ColorX).
class TForm2 : public ColorDialog
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    std::unique_ptr<Ui::TForm2> ui;

    ColorValue ChosenColor = 0;
    qint32 ChosenIndex = 0;

protected:
    void RadioButtonClick(int index) override;
    void apply() override;

private:
    void FormCreate();
};
