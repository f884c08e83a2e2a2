#pragma once

#include "dialogs/FixedDialog.h"

#include <memory>

namespace Ui {
class TForm4;
}

// The options dialog: eight on-off options, all written at once by OK.
class TForm4 : public FixedDialog
{
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
    ~TForm4() override;

    std::unique_ptr<Ui::TForm4> ui;

private:
    void FormCreate();
    void Button1Click();
    void Button2Click();
};
