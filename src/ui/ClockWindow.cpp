#include "ui/ClockWindow.h"

#include "app/Autostart.h"
#include "app/X11Window.h"
#include "art/Artwork.h"
#include "core/ClockRenderer.h"
#include "core/SettingsStore.h"
#include "ui/AboutDialog.h"
#include "ui/DialColourDialog.h"
#include "ui/DisplayMenu.h"
#include "ui/HandColourDialog.h"
#include "ui/ModalDialog.h"
#include "ui/OptionsDialog.h"
#include "ui/OriginalDialDialog.h"
#include "ui/PictureListDialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QHelpEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <cstdio>

namespace {

// What a screen reader learns of the window: a clock named by the time it shows, whose
// description adds the date, worked out when asked rather than stored at every tick.
class ClockAccessible : public QAccessibleWidget
{
public:
    explicit ClockAccessible(ClockWindow *clock)
        : QAccessibleWidget(clock, QAccessible::Clock)
    {}

    QString text(QAccessible::Text kind) const override
    {
        const auto *clock = static_cast<const ClockWindow *>(widget());
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return clock->shownTime();
        if (kind == QAccessible::Description)
            return QStringLiteral("%1 %2").arg(QLocale().toString(QDate::currentDate(), QLocale::LongFormat),
                                               clock->shownTime());
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *clockAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("ClockWindow") && object && object->isWidgetType())
        return new ClockAccessible(static_cast<ClockWindow *>(object));
    return nullptr;
}

} // namespace

ClockWindow::ClockWindow(Settings &settings, QWidget *parent)
    : FaceDisplay(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_settings(settings)
    , m_placement(new WindowPlacement(this))
{
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(Artwork::programIcon());
    setFace(&m_composer.face());

    m_tickTimer = new QTimer(this);
    m_tickTimer->setSingleShot(true);
    m_tickTimer->setTimerType(Qt::PreciseTimer);

    // The tick learns of the picture files from the watch on them, not from the disk.
    m_tick.setFileCheck([this](const QString &path) { return m_composer.pictureFiles().isFile(path); });

    connect(m_tickTimer, &QTimer::timeout, this, &ClockWindow::tick);
    // A picture file that goes, comes back or is rewritten shows at once, even while the clock
    // wakes only once a minute. A stopped clock (tests drive its ticks by hand) waits for its tick.
    connect(&m_composer.pictureFiles(), &PictureFiles::changed, this, [this] {
        if (m_tickTimer->isActive())
            redraw();
    });
    // A picture read off the GUI thread shows as soon as it is there.
    connect(&m_composer, &FaceComposer::pictureRead, this, [this] { redraw(); });
    connect(this, &FaceDisplay::devicePixelRatioChanged, this, [this] { drawFace(); });
    connect(m_placement, &WindowPlacement::moveEnded, this, &ClockWindow::saveSettings);

    createMenu();
    // A screen reader tells the time the face shows; one that is listening hears of each change.
    static const bool accessibleInstalled = (QAccessible::installFactory(clockAccessible), true);
    Q_UNUSED(accessibleInstalled);
    connect(this, &ClockWindow::clockDrawn, this, [this] {
        if (QAccessible::isActive()) {
            QAccessibleEvent event(this, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    });
}

ClockWindow::~ClockWindow() = default;

void ClockWindow::setTimeSource(ClockTick::TimeSource source)
{
    m_tick.setTimeSource(std::move(source));
}

QString ClockWindow::dateAndTime()
{
    return QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
}

QString ClockWindow::shownTime() const
{
    QString time = tr("%1時%2分").arg(m_tick.hour()).arg(m_tick.minute(), 2, 10, QLatin1Char('0'));
    if (m_settings.hideSecondHand != 0 || m_settings.hideHandsAndDial != 0)
        return time;
    return time + tr("%1秒").arg(m_tick.second(), 2, 10, QLatin1Char('0'));
}

void ClockWindow::createMenu()
{
    m_menu = new QMenu(this);
    const auto item = [this](const char *name, const QString &caption, void (ClockWindow::*handler)()) {
        QAction *action = m_menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    item("handColourAction", tr("針の色の変更"), &ClockWindow::chooseHandColour);
    m_dialColourAction = item("dialColourAction", tr("文字盤の色変更"), &ClockWindow::chooseDialColour);
    item("picturesAction", tr("画像ファイルの変更"), &ClockWindow::choosePictures);
    m_originalDialAction = item("originalDialAction", tr("文字盤を指定する"), &ClockWindow::chooseOriginalDial);
    m_menu->addSeparator();
    item("optionsAction", tr("オプション"), &ClockWindow::editOptions);
    m_autostartAction = m_menu->addAction(tr("ログイン時に起動"));
    m_autostartAction->setObjectName(QStringLiteral("autostartAction"));
    m_autostartAction->setCheckable(true);
    connect(m_autostartAction, &QAction::triggered, this, &ClockWindow::setStartAtLogin);
    m_displayMenu = new DisplayMenu(m_menu);
    m_menu->addMenu(m_displayMenu);
    connect(m_displayMenu, &DisplayMenu::sizeChosen, this, &ClockWindow::setSizePercent);
    connect(m_displayMenu, &DisplayMenu::shapeChosen, this, &ClockWindow::setShape);
    connect(m_displayMenu, &DisplayMenu::opacityChosen, this, &ClockWindow::setOpacityPercent);
    connect(m_displayMenu, &DisplayMenu::belowChosen, this, &ClockWindow::setBelow);
    connect(m_displayMenu, &DisplayMenu::clickThroughChosen, this, &ClockWindow::setClickThrough);
    // The entry may have been changed from the shell or the desktop's own settings meanwhile.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        showStartAtLogin();
        m_displayMenu->showSettings(m_settings);
    });
    m_menu->setToolTipsVisible(true); // only the start at login has one, and only when it needs mending
    item("aboutAction", tr("バージョン"), &ClockWindow::showAbout);
    m_menu->addSeparator();
    QAction *quit = m_menu->addAction(tr("終了"));
    quit->setObjectName(QStringLiteral("quitAction"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    m_dialColourAction->setEnabled(false);
    m_originalDialAction->setEnabled(false);
}

void ClockWindow::setStartAtLogin(bool enabled)
{
    QString error;
    if (!Autostart::setEnabled(enabled, &error))
        QMessageBox::warning(nullptr, QStringLiteral("Velmora"), error);
    showStartAtLogin();
}

void ClockWindow::showStartAtLogin()
{
    // An entry whose program is gone starts nothing, so it shows unticked; choosing the item then
    // writes it again for this program.
    const Autostart::State state = Autostart::state();
    m_autostartAction->setChecked(state == Autostart::State::On);
    m_autostartAction->setToolTip(
        state == Autostart::State::Stranded
            ? tr("ログイン時に起動するプログラムが見つかりません。選ぶと、このプログラムを起動するように直します。")
            : QString());
}

void ClockWindow::load()
{
    // The first tick comes as soon as an event loop runs, which may be a dialog opened by the load.
    m_tickTimer->start(0);

    const QStringList storeErrors = SettingsStore::load(m_settings);
    applySize();
    m_placement->place({m_settings.windowLeft, m_settings.windowTop});
    applyLook();
    // The load only ever enables these two.
    if (m_settings.showDial == 1)
        m_dialColourAction->setEnabled(true);
    if (m_settings.useOriginalDial == 1)
        m_originalDialAction->setEnabled(true);

    if (!storeErrors.isEmpty())
        QMessageBox::critical(nullptr, QStringLiteral("Velmora"), storeErrors.join(u'\n'));

    loadUserDial();
}

void ClockWindow::loadUserDial()
{
    const QString &file = m_settings.userDialFile;
    if (m_ending || file.isEmpty() || m_composer.loadUserDial(file, m_settings.userDialMask))
        return;
    if (!m_missingPrompted) {
        // Also keeps the tick from asking about a missing picture until the picture list is confirmed.
        // The stored name stays: the file may only be away for now (a disk not yet mounted), and
        // only a dial loaded or cleared in the dialog replaces it.
        m_missingPrompted = true;
        chooseOriginalDial();
    }
}

bool ClockWindow::isStayOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void ClockWindow::setStayOnTop(bool onTop)
{
    m_settings.setStayOnTop(onTop);
    applyLook();
}

void ClockWindow::switchWindowFlags(Qt::WindowFlags flags)
{
    if (flags == windowFlags())
        return;
    if (QWindow *window = windowHandle()) {
        // Switching on the native window keeps it in place; QWidget::setWindowFlags would hide it
        // and make a new one.
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

void ClockWindow::tick()
{
    // The time is read once, by the tick; the timer is re-armed before anything below can open a
    // dialog, whose own loop the clock goes on inside.
    const ClockTick::Action action = m_tick.advance(m_settings);
    m_tickTimer->start(m_tick.millisecondsToNextTick(m_settings, action));

    if (action == ClockTick::Action::Draw) {
        drawFace();
        m_tick.drawn();
    }
    // After the draw, so that the hands show the time behind the picture list.
    if (m_tick.pictureMissing())
        promptForMissingPicture();
}

void ClockWindow::promptForMissingPicture()
{
    if (m_missingPrompted || m_ending)
        return;
    // Raised before the dialog opens, so that ticks inside its loop don't open another.
    // The entry keeps its path: the file may only be away for now, and the list shows the row as it
    // is stored, so that only a row the user changes and confirms replaces it.
    m_missingPrompted = true;
    // A draw that found this file gone has asked about it already.
    const QString *path = m_settings.picture(m_tick.pictureNumber());
    if (path && *path == m_vanishedPicture)
        return;
    choosePictures();
}

bool ClockWindow::redraw()
{
    // A change shows at once, under the tick's own rule for a missing picture.
    m_tick.sampleNow(m_settings);
    // A change may show the second hand again: the next tick comes at the next second.
    if (m_tickTimer->isActive())
        m_tickTimer->start(m_tick.millisecondsToNextTick(m_settings, ClockTick::Action::Draw));
    const bool pictureShown = drawFace();
    m_tick.drawn();
    if (m_settings.pictureCount != 0 && !m_tick.currentPictureExists(m_settings))
        promptForMissingPicture();
    return pictureShown;
}

void ClockWindow::showNextPicture()
{
    m_tick.nextPicture(m_settings);
    redraw();
}

bool ClockWindow::drawFace()
{
    const FaceComposer::Result result = m_composer.draw(
        m_settings, {m_tick.hour(), m_tick.minute(), m_tick.second()}, m_tick.pictureNumber(),
        m_settings.pictureCount != 0 && m_tick.currentPictureExists(m_settings), faceRatio());
    showChanged(result.changed);
    emit clockDrawn();
    tellAboutPicture(result);
    // A picture gone since the tick looked leaves the one shown before on the face.
    using Picture = FaceComposer::Picture;
    return result.picture != Picture::Missing && result.picture != Picture::Unreadable;
}

void ClockWindow::tellAboutPicture(const FaceComposer::Result &result)
{
    if (m_ending)
        return;
    switch (result.picture) {
    case FaceComposer::Picture::NoneListed:
    case FaceComposer::Picture::Missing: // the tick asks about it
        break;
    case FaceComposer::Picture::Shown:
        m_reportedPicture = {};
        m_vanishedPicture.clear();
        break;
    case FaceComposer::Picture::Vanished:
        // Gone between the tick's look and the draw: say so and offer the list, once for the file
        // until it shows again, and not when the tick has asked about a missing picture already.
        // Marked before the message, whose loop goes on drawing.
        if (m_missingPrompted || m_vanishedPicture == result.file.path)
            break;
        m_vanishedPicture = result.file.path;
        QMessageBox::information(nullptr, tr("確認"), tr("指定されたファイルが存在しません。"));
        if (!m_ending)
            choosePictures();
        break;
    case FaceComposer::Picture::Unreadable:
        reportUnreadablePicture(result.file, result.reason);
        break;
    }
}

void ClockWindow::reportUnreadablePicture(const FileIdentity &file, const QString &reason)
{
    // Told once per version of the file, and never while an earlier report is still open: the tick
    // tries the draw again every second.
    if (m_reportShowing || file == m_reportedPicture)
        return;
    m_reportedPicture = file;
    m_reportShowing = true;
    QMessageBox::warning(nullptr, QStringLiteral("Velmora"),
                         tr("画像ファイルを読み込めません。\n%1\n%2").arg(QDir::toNativeSeparators(file.path), reason));
    m_reportShowing = false;
}

void ClockWindow::endSession()
{
    // Nobody may be there to click OK: a logout or a kill must not wait on a message box.
    const QScopedValueRollback toStandardError(m_reportOnStandardError, true);
    m_ending = true;
    m_tickTimer->stop();
    // Before the main loop runs, QCoreApplication::quit() does nothing, and it never ends a
    // dialog's own loop: each dialog is closed here, and the code after it opens no other.
    closeOpenDialogs();
    close();
}

void ClockWindow::closeOpenDialogs()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}

void ClockWindow::resetPosition()
{
    m_placement->moveForUser(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
}

void ClockWindow::bringToFront(std::function<void(bool shown)> done)
{
    // showNormal() maps an iconified window again, which the window manager takes as a request to
    // de-iconify it (and, with openbox, the dialogs that went with it).
    showNormal();
    raise();
    activateWindow();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->showNormal();
        modal->raise();
        modal->activateWindow();
    }
    // The window manager maps the window in its own time; the answer waits for it, briefly.
    const auto shown = [this] {
        return windowHandle() && windowHandle()->isExposed() && !windowState().testFlag(Qt::WindowMinimized);
    };
    auto *poll = new QTimer(this);
    const QDeadlineTimer deadline(2000);
    connect(poll, &QTimer::timeout, this, [poll, deadline, shown, done = std::move(done)] {
        if (!shown() && !deadline.hasExpired())
            return;
        poll->deleteLater();
        poll->stop();
        done(shown());
    });
    poll->start(20);
}

bool ClockWindow::saveSettingsForSessionEnd()
{
    const QScopedValueRollback toStandardError(m_reportOnStandardError, true);
    return saveSettings();
}

void ClockWindow::takeUserPlace()
{
    if (const std::optional<QPoint> place = m_placement->takeUserPlace()) {
        m_settings.windowLeft = place->x();
        m_settings.windowTop = place->y();
    }
}

bool ClockWindow::saveSettings()
{
    takeUserPlace();
    QString failedFile;
    SettingsStore::SaveFailure failure{};
    if (SettingsStore::save(m_settings, &failedFile, &failure))
        return true;
    const QString text = failure == SettingsStore::SaveFailure::NotARegularFile
        ? tr("設定ファイルが通常のファイルではないため、保存しませんでした。\n%1")
        : failure == SettingsStore::SaveFailure::TooLarge ? tr("設定ファイルが大きすぎるため、保存しませんでした。\n%1")
                                                          : tr("設定を保存できませんでした。\n%1");
    const QString message = text.arg(QDir::toNativeSeparators(failedFile));
    if (m_reportOnStandardError)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    else
        QMessageBox::warning(nullptr, QStringLiteral("Velmora"), message);
    return false;
}

void ClockWindow::chooseHandColour()
{
    auto *dialog = new HandColourDialog(m_settings.handColour, this);
    connect(dialog, &HandColourDialog::applied, this, [this](ColourValue colour, qint32 index) {
        m_settings.applyHandColour(colour, index);
        redraw();
        saveSettings();
    });
    runModalDialog(dialog);
}

void ClockWindow::chooseDialColour()
{
    auto *dialog = new DialColourDialog(m_settings.dialColourIndex, this);
    connect(dialog, &DialColourDialog::applied, this, [this](qint32 index) {
        m_settings.applyDialColour(index);
        redraw();
        saveSettings();
    });
    runModalDialog(dialog);
}

void ClockWindow::choosePictures()
{
    runModalDialog(new PictureListDialog(m_settings, this), [this](PictureListDialog &dialog) {
        m_settings.setPictures(dialog.pictures());
        // A picture still missing after the list was confirmed is one the user has just seen
        // there: asking again at once would reopen the list for good.
        m_missingPrompted = m_settings.pictureCount != 0 && !m_tick.currentPictureExists(m_settings);
        saveSettings(); // before the draw, which may open the list again
        redraw();
    });
}

void ClockWindow::chooseOriginalDial()
{
    auto *dialog = new OriginalDialDialog(m_settings, m_composer.originalDials(), this);
    connect(dialog, &OriginalDialDialog::userDialChanged, this,
            [this](const ImageList &dials, const QString &file, qint32 mask) {
                m_composer.setOriginalDials(dials);
                m_settings.userDialFile = file;
                m_settings.userDialMask = mask;
                saveSettings(); // the dial takes effect at once, confirmed or not
            });
    runModalDialog(dialog, [this](OriginalDialDialog &accepted) {
        if (const std::optional<qint32> dial = accepted.chosenDial())
            m_settings.originalDialIndex = *dial;
        redraw();
        saveSettings();
    });
}

void ClockWindow::editOptions()
{
    runModalDialog(new OptionsDialog(m_settings, isStayOnTop(), this), [this](OptionsDialog &dialog) {
        const DisplayOptions options = dialog.options();
        m_settings.applyOptions(options);
        m_dialColourAction->setEnabled(options.showDial);
        m_originalDialAction->setEnabled(options.useOriginalDial);
        applyLook();
        redraw();
        saveSettings();
    });
}

void ClockWindow::showAbout()
{
    runModalDialog(new AboutDialog(this));
}

bool ClockWindow::event(QEvent *event)
{
    // Worked out as the pointer rests on the clock, so that the idle clock does nothing for it.
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), dateAndTime(), this);
        return true;
    }
    return FaceDisplay::event(event);
}

void ClockWindow::showEvent(QShowEvent *event)
{
    X11Window::showAsDesktopClock(this);
    FaceDisplay::showEvent(event);
}

void ClockWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        showNextPicture();
}

void ClockWindow::contextMenuEvent(QContextMenuEvent *event)
{
    m_placement->adoptServerPosition();
    m_menu->exec(mapToGlobal(event->pos()));
}

void ClockWindow::closeEvent(QCloseEvent *event)
{
    saveSettings();
    event->accept();
    emit closed();
}

void ClockWindow::applySize()
{
    const int side = m_settings.windowSide();
    if (size() == QSize(side, side))
        return;
    setFaceScale(qreal(side) / ClockRenderer::Side);
    const bool placed = isVisible();
    if (placed) {
        takeUserPlace(); // placing below takes the window's place as its own
        // Qt resizes a window at the place it has on record, which a window manager's reparenting
        // can leave at (0, 0).
        m_placement->adoptServerPosition();
    }
    setFixedSize(side, side);
    if (placed)
        m_placement->place(pos());
    // The face is drawn again for the new size, as for a screen of another ratio; before the
    // window shows, the first tick draws it.
    if (placed)
        redraw();
}

void ClockWindow::applyLook()
{
    if (m_settings.isRound())
        setMask(QRegion(rect(), QRegion::Ellipse));
    else
        clearMask();
    setWindowOpacity(m_settings.shownOpacityPercent() / 100.0);

    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, m_settings.stayOnTop != 0);
    flags.setFlag(Qt::WindowStaysOnBottomHint, m_settings.isBelow());
    flags.setFlag(Qt::WindowTransparentForInput, m_settings.isClickThrough());
    switchWindowFlags(flags);

    // Shown whenever clicks pass through, whether or not the desktop has a tray at this moment: Qt
    // puts it in a tray that comes up later (a panel slower than the clock at login) or again.
    if (m_settings.isClickThrough() && !m_trayIcon) {
        m_trayIcon = new QSystemTrayIcon(windowIcon(), this);
        m_trayIcon->setToolTip(QStringLiteral("Velmora"));
        m_trayIcon->setContextMenu(m_menu);
    }
    if (m_trayIcon)
        m_trayIcon->setVisible(m_settings.isClickThrough());
}

QSystemTrayIcon *ClockWindow::trayIcon() const
{
    return m_trayIcon && m_trayIcon->isVisible() ? m_trayIcon : nullptr;
}

void ClockWindow::setSizePercent(qint32 percent)
{
    m_settings.sizePercent = percent;
    applySize();
    applyLook(); // the round shape follows the size
    saveSettings();
}

void ClockWindow::setShape(qint32 shape)
{
    m_settings.shape = shape;
    applyLook();
    saveSettings();
}

void ClockWindow::setOpacityPercent(qint32 percent)
{
    m_settings.opacityPercent = percent;
    applyLook();
    saveSettings();
}

void ClockWindow::setBelow(bool below)
{
    m_settings.setBelow(below);
    applyLook();
    saveSettings();
}

void ClockWindow::setClickThrough(bool clickThrough)
{
    if (clickThrough && !m_settings.isClickThrough() && !QSystemTrayIcon::isSystemTrayAvailable()) {
        QMessageBox::information(nullptr, QStringLiteral("Velmora"),
                                 tr("クリックが時計を通り抜けるようになり、時計のメニューは開けなくなります。元に戻すに"
                                    "は、次のコマンドを実行してください。\n"
                                    "velmora --click-through=off"));
    }
    m_settings.clickThrough = clickThrough ? 1 : 0;
    applyLook();
    saveSettings();
}

void ClockWindow::applyDisplayChange(const DisplayChange &change)
{
    change.applyTo(m_settings);
    applySize();
    applyLook();
    saveSettings();
}
