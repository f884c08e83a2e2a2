#pragma once

#include "dialogs/ColorDialog.h"

#include <memory>

namespace Ui {
class TForm6;
}

// The dial colour dialog: applies one of the eighteen coloured dial faces, and its colour to the
// hands too while hands and dial share one colour (ColorX).
class TForm6 : public ColorDialog
{
    Q_OBJECT
public:
    explicit TForm6(QWidget *parent = nullptr);
    ~TForm6() override;

    std::unique_ptr<Ui::TForm6> ui;

    qint32 ChosenIndex = 0;
    qint32 HandIndex = 0;

protected:
    void RadioButtonClick(int index) override;
    void apply() override;

private:
    void FormCreate();
};
