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
    // `stayingOnTop` is how the clock is now, which the stay-on-top box shows.
    OptionsDialog(const Settings &settings, bool stayingOnTop, QWidget *parent = nullptr);
    ~OptionsDialog() override;

    std::unique_ptr<Ui::OptionsDialog> ui;

    DisplayOptions options() const;
};
