#pragma once

#include "core/Settings.h"
#include "ui/SettingsDialog.h"

#include <memory>

namespace Ui {
class OptionsDialog;
}

// The options dialog: eight on-off options, all confirmed at once by OK. Once it is accepted,
// options() holds them.
class OptionsDialog : public SettingsDialog
{
    Q_OBJECT
public:
    explicit OptionsDialog(const Settings &settings, QWidget *parent = nullptr);
    ~OptionsDialog() override;

    DisplayOptions options() const;

private:
    std::unique_ptr<Ui::OptionsDialog> ui;
};
