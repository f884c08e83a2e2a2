#pragma once

#include "dialogs/FixedDialog.h"

#include <memory>

namespace Ui {
class TForm5;
}

// The About box: the icon, the name, the version and the maker. A click on the panel closes it.
class TForm5 : public FixedDialog
{
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);
    ~TForm5() override;

    std::unique_ptr<Ui::TForm5> ui;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Panel1Click();
};
