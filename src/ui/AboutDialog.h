#pragma once

#include "ui/FixedDialog.h"

#include <memory>

namespace Ui {
class AboutDialog;
}

// The About box: the icon, the name, the version and the maker. A click on the panel closes it.
class AboutDialog : public FixedDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    std::unique_ptr<Ui::AboutDialog> ui;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
