/*
 * Builds the clock's context menu and turns its items into signals, which the clock connects to
 * the dialogs, the calendar and the window's close. The entries follow the keeper's changed
 * signal, while the start at login is read afresh from the autostart entry whenever the menu is
 * about to show.
 */
#include "ui/ClockMenu.h"

#include "app/Autostart.h"
#include "core/SettingsKeeper.h"
#include "ui/DisplayMenu.h"
#include "ui/MessageBoxes.h"

ClockMenu::ClockMenu(const SettingsKeeper &keeper, QWidget *parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("clockMenu"));
    // Adds an item whose triggered signal is passed straight on as the given signal of this menu;
    // the checked flag is dropped on the way.
    const auto item = [this](const char *name, const QString &caption, void (ClockMenu::*chosen)()) {
        QAction *action = addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, chosen);
        return action;
    };
    item("handColourAction", tr("針の色の変更"), &ClockMenu::handColourChosen);
    m_dialColour = item("dialColourAction", tr("文字盤の色変更"), &ClockMenu::dialColourChosen);
    item("picturesAction", tr("画像ファイルの変更"), &ClockMenu::picturesChosen);
    m_originalDial = item("originalDialAction", tr("文字盤を指定する"), &ClockMenu::originalDialChosen);
    addSeparator();
    item("optionsAction", tr("オプション"), &ClockMenu::optionsChosen);
    // Not made with item(), since its slot needs the checked flag.
    m_startAtLogin = addAction(tr("ログイン時に起動"));
    m_startAtLogin->setObjectName(QStringLiteral("autostartAction"));
    m_startAtLogin->setCheckable(true);
    m_displayMenu = new DisplayMenu(this);
    addMenu(m_displayMenu);
    setToolTipsVisible(true); // only the start at login has one, and only when it needs mending
    item("calendarAction", tr("カレンダー"), &ClockMenu::calendarChosen);
    item("aboutAction", tr("バージョン"), &ClockMenu::aboutChosen);
    addSeparator();
    item("quitAction", tr("終了"), &ClockMenu::quitChosen);
    m_dialColour->setEnabled(false);
    m_originalDial->setEnabled(false);

    // triggered comes from the user's choice and not from setChecked(), so refreshing the tick in
    // showStartAtLogin does not write the entry again.
    connect(m_startAtLogin, &QAction::triggered, this, &ClockMenu::setStartAtLogin);
    // The entry may have been changed from the shell or the desktop's own settings meanwhile.
    connect(this, &QMenu::aboutToShow, this, &ClockMenu::showStartAtLogin);
    connect(&keeper, &SettingsKeeper::changed, this, &ClockMenu::showSettings);
    // The signal tells of later changes only, so the present settings are shown by hand.
    showSettings(keeper.settings());
}

void ClockMenu::showSettings(const Settings &settings)
{
    // With showDial 1 and useOriginalDial 0, the colour entry can be chosen and the dial entry is
    // greyed.
    m_dialColour->setEnabled(settings.showDial == 1);
    m_originalDial->setEnabled(settings.useOriginalDial == 1);
    m_displayMenu->showSettings(settings);
}

void ClockMenu::setStartAtLogin(bool enabled)
{
    QString error;
    if (!Autostart::setEnabled(enabled, &error))
        openMessageBox(QMessageBox::Warning, QStringLiteral("Velmora"), error);
    // Qt has already flipped the tick by now. Reading the entry again puts it right if the write
    // failed.
    showStartAtLogin();
}

void ClockMenu::showStartAtLogin()
{
    // An entry whose program is gone starts nothing, so it shows unticked; choosing the item then
    // writes it again for this program.
    const Autostart::State state = Autostart::state();
    m_startAtLogin->setChecked(state == Autostart::State::On);
    m_startAtLogin->setToolTip(
        state == Autostart::State::Stranded
            ? tr("ログイン時に起動するプログラムが見つかりません。選ぶと、このプログラムを起動するように直します。")
            : QString());
}
