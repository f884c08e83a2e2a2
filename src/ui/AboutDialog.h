#pragma once

#include "ui/SettingsDialog.h"

#include <memory>

namespace Ui {
class AboutDialog;
}

// The About box: the icon, the name, the version and the maker. A click on the panel closes it.
class AboutDialog : public SettingsDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::AboutDialog> ui;
};
