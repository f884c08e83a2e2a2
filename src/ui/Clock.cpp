/*
 * Builds the clock's parts and wires them so that a user's choice goes from the menu or a dialog
 * into the keeper, whose changed signal then updates the look, the driver and the tray. Starting
 * is a chain of callbacks: the settings are loaded, the driver runs, the questions are asked one
 * by one, and the window shows last. There are two ways out, both ending in closed(): close() may
 * wait for the user to read a warning, while endSession() first cuts every connection that could
 * ask something or continue the start.
 */
#include "ui/Clock.h"

#include "core/ClockDriver.h"
#include "core/SettingsKeeper.h"
#include "ui/CalendarPopup.h"
#include "ui/ClockDialogs.h"
#include "ui/ClockMenu.h"
#include "ui/ClockWindow.h"
#include "ui/DisplayMenu.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureNotices.h"
#include "ui/SizeWheel.h"
#include "ui/TrayIcon.h"
#include "ui/WindowLook.h"
#include "ui/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

#include <cstdio>

namespace {

// The text is passed as an argument, not as the format, so percent signs in it print as they are.
void printLine(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

Clock::Clock(SettingsKeeper &keeper, WallClock &wallClock, QObject *parent)
    : QObject(parent)
    , m_keeper(keeper)
    , m_driver(new ClockDriver(keeper, wallClock, this))
    , m_window(new ClockWindow(keeper, *m_driver))
    , m_look(new WindowLook(*m_window))
    , m_tray(new TrayIcon(m_window->menu(), *m_driver, this))
    , m_notices(new PictureNotices(this))
    , m_dialogs(new ClockDialogs(*m_window, keeper, *m_driver, *m_notices))
{
    using Keeper = SettingsKeeper;
    // The look goes first: seesThrough() is asked after it has taken the new settings, and the
    // driver gets that answer.
    connect(&keeper, &Keeper::changed, this, [this](const Settings &now) {
        m_look->apply(now);
        m_driver->setSeeThrough(m_look->seesThrough());
        m_tray->apply(now);
    });
    connect(&keeper, &Keeper::saveFailed, this, &Clock::warnOfFailedSave);

    connect(m_window, &FaceDisplay::faceRatioChanged, this, [this] { m_driver->setRatio(m_window->faceRatio()); });
    connect(m_window, &ClockWindow::nextPictureAsked, m_driver, &ClockDriver::showNextPicture);
    connect(m_window, &ClockWindow::closeAsked, this, &Clock::close);
    connect(&m_window->placement(), &WindowPlacement::moveEnded, this, &Clock::storeUserPlace);
    connect(m_window, &ClockWindow::sizeWheeled, new SizeWheel(keeper, *m_window), &SizeWheel::turn);

    connect(m_driver, &ClockDriver::pictureNews, m_notices, &PictureNotices::drawn);
    connect(m_driver, &ClockDriver::pictureMissing, m_notices, &PictureNotices::missing);
    connect(m_notices, &PictureNotices::pictureListWanted, m_dialogs, &ClockDialogs::choosePictures);

    const ClockMenu *menu = m_window->menu();
    connect(menu, &ClockMenu::handColourChosen, m_dialogs, &ClockDialogs::chooseHandColour);
    connect(menu, &ClockMenu::dialColourChosen, m_dialogs, &ClockDialogs::chooseDialColour);
    connect(menu, &ClockMenu::picturesChosen, m_dialogs, &ClockDialogs::choosePictures);
    connect(menu, &ClockMenu::originalDialChosen, m_dialogs, &ClockDialogs::chooseOriginalDial);
    connect(menu, &ClockMenu::optionsChosen, m_dialogs, &ClockDialogs::editOptions);
    connect(menu, &ClockMenu::aboutChosen, m_dialogs, &ClockDialogs::showAbout);
    connect(menu, &ClockMenu::calendarChosen, this, [this] { CalendarPopup::openBeside(*m_window); });

    const DisplayMenu *display = menu->displayMenu();
    // Makes a slot that stores a chosen value in one field of the settings. The member pointer is
    // captured by value, because the slot runs long after this constructor has returned;
    // sizeChosen(150), for example, sets sizePercent to 150 through the keeper.
    const auto set = [this](qint32 Settings::*field) {
        return [this, field](qint32 value) { m_keeper.update([&](Settings &settings) { settings.*field = value; }); };
    };
    connect(display, &DisplayMenu::sizeChosen, this, set(&Settings::sizePercent));
    connect(display, &DisplayMenu::shapeChosen, this, set(&Settings::shape));
    connect(display, &DisplayMenu::opacityChosen, this, set(&Settings::opacityPercent));
    connect(display, &DisplayMenu::belowChosen, this,
            [this](bool below) { m_keeper.update([below](Settings &settings) { settings.setBelow(below); }); });
    connect(display, &DisplayMenu::clickThroughChosen, this, &Clock::chooseClickThrough);
    connect(display, &DisplayMenu::faceOpacityChosen, this, &Clock::chooseFaceOpacity);
    // A check item's on is stored as 1, its off as 0.
    connect(display, &DisplayMenu::keepShapeChosen, this, set(&Settings::keepShape));
    connect(display, &DisplayMenu::smoothChosen, this, set(&Settings::smooth));
}

// The window has no parent, as a widget cannot be the child of a plain QObject, so it is deleted
// by hand. It takes its child m_dialogs with it. The driver is this object's child and goes later,
// in ~QObject, so the window's reference to it holds to the end.
Clock::~Clock()
{
    delete m_window;
}

void Clock::start(const DisplayChange &change, bool resetPosition)
{
    const QStringList errors = m_keeper.load();
    const Settings &settings = m_keeper.settings();
    // The stored place and the face's ratio are handed over before the driver starts;
    // faceRatioChanged covers later changes of the ratio.
    m_window->placement().place({settings.windowLeft, settings.windowTop});
    m_driver->setRatio(m_window->faceRatio());
    m_driver->start();

    // The questions of the start come before the clock shows, one after the other; a session that
    // ends meanwhile takes the rest of the start with it.
    m_startUp = new QObject(this);
    const auto show = [this, change, resetPosition] {
        // deleteLater, not delete: this may be running in a slot that has m_startUp as its
        // context. The command line's change comes after the load, so it wins over the stored
        // settings, and the reset comes after that, so it has the last word on the place.
        m_startUp->deleteLater();
        if (!change.isEmpty())
            m_keeper.update([&change](Settings &next) { change.applyTo(next); });
        if (resetPosition)
            this->resetPosition();
        m_window->show();
    };
    const auto checkDial = [this, show] { checkUserDial(show); };
    if (errors.isEmpty())
        checkDial();
    else
        openMessageBox(QMessageBox::Critical, QStringLiteral("Velmora"), errors.join(u'\n'), QMessageBox::Ok, m_startUp,
                       [checkDial](QMessageBox::StandardButton) { checkDial(); });
}

// The conditions are tried in order: with no dial file nothing is loaded, the notice is raised
// only when loading fails, and the dialog opens only if userDialMissing() returns true. In the
// other cases `then` runs at once.
void Clock::checkUserDial(std::function<void()> then)
{
    const Settings &settings = m_keeper.settings();
    if (settings.userDialFile.isEmpty() || m_driver->loadUserDial(settings.userDialFile, settings.userDialMask)
        || !m_notices->userDialMissing()) {
        then();
        return;
    }
    // finished comes for a confirmed and a cancelled dialog alike, so the start goes on either
    // way. With m_startUp as the context, deleting it drops the continuation.
    connect(m_dialogs->chooseOriginalDial(), &QDialog::finished, m_startUp, std::move(then));
}

void Clock::bringToFront(std::function<void(bool shown)> done)
{
    m_window->bringToFront(std::move(done));
}

void Clock::resetPosition()
{
    // The available area leaves out reserved panels: on a screen at (0, 0) with a 30-pixel panel
    // along the top, the corner is (0, 30).
    const QPoint corner = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    storePlace(m_window->placement().moveForUser(corner));
}

void Clock::storeUserPlace()
{
    storePlace(m_window->placement().takeUserPlace());
}

// No place means nothing to store, and the settings stay as they are. Both coordinates go into one
// update, so no listener sees a new left with an old top.
void Clock::storePlace(std::optional<QPoint> place)
{
    if (place) {
        m_keeper.update([place](Settings &settings) {
            settings.windowLeft = place->x();
            settings.windowTop = place->y();
        });
    }
}

void Clock::chooseClickThrough(bool on)
{
    // Captured by value, since the message box below may call it after this function has returned.
    const auto set = [this, on] { m_keeper.update([on](Settings &settings) { settings.clickThrough = on ? 1 : 0; }); };
    // Turned on from the menu where there is no tray to reach the menu from, it tells first how to
    // turn it off again, and the user may still back out.
    if (!on || m_keeper.settings().isClickThrough() || QSystemTrayIcon::isSystemTrayAvailable()) {
        set();
        return;
    }
    QMessageBox *warning = openMessageBox(
        QMessageBox::Information, QStringLiteral("Velmora"),
        tr("クリックが時計を通り抜けるようになり、時計のメニューは開けなくなります。元に戻すには、次の"
           "コマンドを実行してください。\n"
           "velmora --click-through=off"),
        QMessageBox::Ok | QMessageBox::Cancel, this, [this, set](QMessageBox::StandardButton button) {
            // Closing the box in another way than with OK counts as backing out. The setting was
            // never written, so showing the settings again takes the tick away.
            if (button == QMessageBox::Ok)
                set();
            else // the item was ticked as it was chosen
                m_window->menu()->displayMenu()->showSettings(m_keeper.settings());
        });
    warning->setDefaultButton(QMessageBox::Ok); // Enter goes on, as with OK alone
}

// The choice is stored even when it cannot be shown now. At 100 percent there is nothing to see
// through, so no message is due; the flag that limits the message to one lives in this object and
// is not saved.
void Clock::chooseFaceOpacity(qint32 percent)
{
    m_keeper.update([percent](Settings &settings) { settings.faceOpacityPercent = percent; });
    if (percent == 100 || m_look->seesThrough() || m_toldOpaqueFace)
        return;
    m_toldOpaqueFace = true;
    openMessageBox(QMessageBox::Information, QStringLiteral("Velmora"),
                   tr("文字盤を透かすには、コンポジットマネージャーが必要です。動いていないため、文字盤は不透明のま"
                      "まです。"));
}

void Clock::warnOfFailedSave(const SettingsKeeper::SaveResult &result)
{
    // One warning at a time: a later failure tells its reason in the one that is open.
    if (m_saveWarning)
        m_saveWarning->setText(result.reason());
    else
        m_saveWarning = openMessageBox(QMessageBox::Warning, QStringLiteral("Velmora"), result.reason());
}

// Runs while the window's close event is being handled, after the event was accepted, so a failed
// save delays closed() but does not keep the window open.
void Clock::close()
{
    const SettingsKeeper::SaveResult result = m_keeper.save();
    if (result.saved) {
        emit closed();
        return;
    }
    // The close goes on once the user has read why the settings were not saved.
    warnOfFailedSave(result);
    // warnOfFailedSave has left m_saveWarning on a box, either a new one or one that was already
    // open, and its end is passed on as closed().
    connect(m_saveWarning, &QMessageBox::finished, this, &Clock::closed);
}

void Clock::endSession()
{
    m_driver->stop();
    // Must come before the dialogs are rejected: during the start, the end of the dial dialog
    // would otherwise run the continuation and show the window. Once the start is over the pointer
    // is null, and deleting it does nothing.
    delete m_startUp;
    // Nobody may be there to click OK: nothing more is asked, and every window goes without its
    // changes.
    disconnect(m_notices, nullptr, m_dialogs, nullptr);
    // The save below may fail too; its reason then goes to standard error through saveForSession
    // instead of opening a new box.
    disconnect(&m_keeper, &SettingsKeeper::saveFailed, this, nullptr);
    // Cuts the link from finished to closed() that close() may have made, so that the box's end
    // cannot announce the close before the settings are saved.
    if (m_saveWarning)
        m_saveWarning->disconnect(this);
    m_dialogs->rejectAll();
    closeMessageBoxes();
    m_window->hide();
    saveForSession();
    emit closed();
}

bool Clock::saveForSession()
{
    const SettingsKeeper::SaveResult result = m_keeper.save();
    if (!result.saved)
        printLine(result.reason());
    return result.saved;
}
