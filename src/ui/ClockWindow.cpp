#include "ui/ClockWindow.h"

#include "art/Artwork.h"
#include "app/Autostart.h"
#include "core/ClockRenderer.h"
#include "core/ScreenPlace.h"
#include "core/SettingsStore.h"
#include "ui/AboutDialog.h"
#include "ui/DialColourDialog.h"
#include "ui/OriginalDialDialog.h"
#include "ui/HandColourDialog.h"
#include "ui/ModalDialog.h"
#include "ui/OptionsDialog.h"
#include "ui/PictureListDialog.h"
#include "app/X11Window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

// What a screen reader learns of the window: a clock, whose description is the time it shows,
// worked out when asked rather than stored at every tick.
class ClockAccessible : public QAccessibleWidget
{
public:
    explicit ClockAccessible(ClockWindow *clock)
        : QAccessibleWidget(clock, QAccessible::Clock)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            return static_cast<const ClockWindow *>(widget())->shownTime();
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
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(Artwork::programIcon());
    // Every paint covers what it is asked to with the face, which is opaque.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // On X11 the window is given the face's pixels itself (see paintEvent), if its visual takes them.
    if (X11Window::isAvailable())
        setAttribute(Qt::WA_PaintOnScreen);

    m_tickTimer = new QTimer(this);
    m_tickTimer->setSingleShot(true);
    m_tickTimer->setTimerType(Qt::PreciseTimer);
    connect(m_tickTimer, &QTimer::timeout, this, &ClockWindow::tick);

    m_moveSettled = new QTimer(this);
    m_moveSettled->setSingleShot(true);
    m_moveSettled->setInterval(MoveSettleMs);
    connect(m_moveSettled, &QTimer::timeout, this, [this] {
        m_systemMove = false;
        saveSettings();
    });

    // The tick learns of the picture files from the watch on them, not from the disk.
    m_tick.setFileCheck([this](const QString &path) { return m_files.isFile(path); });
    // A picture file that goes, comes back or is rewritten shows at once, even while the clock
    // wakes only once a minute. A stopped clock (tests drive its ticks by hand) waits for its tick.
    connect(&m_files, &PictureFiles::changed, this, [this] {
        if (m_tickTimer->isActive())
            redraw();
    });
    // A picture read off the GUI thread shows as soon as it is there.
    connect(&m_picture, &PictureCache::decoded, this, [this] { redraw(); });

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

QString ClockWindow::shownTime() const
{
    const QString time = tr("%1時%2分").arg(m_tick.hour()).arg(m_tick.minute(), 2, 10, QLatin1Char('0'));
    if (m_settings.hideSecondHand != 0 || m_settings.hideHandsAndDial != 0)
        return time;
    return time + tr("%1秒").arg(m_tick.second(), 2, 10, QLatin1Char('0'));
}

void ClockWindow::setFileCheck(ClockTick::FileCheck check)
{
    m_tick.setFileCheck(std::move(check));
}

const ImageList &ClockWindow::originalDials()
{
    loadBuiltInDials();
    return m_originalDials;
}

void ClockWindow::loadBuiltInDials()
{
    // Read when first needed, not at start-up: the face shows no dial unless asked to, and reading
    // the faces is a good part of a start.
    if (m_colourDials.count() != 0) // read already: the built-in list is never empty
        return;
    m_colourDials = Artwork::colourDials();
    m_originalDials = Artwork::originalDials();
}

void ClockWindow::createMenu()
{
    m_menu = new QMenu(this);
    const auto item = [this](const QString &caption, void (ClockWindow::*handler)()) {
        QAction *action = m_menu->addAction(caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_handColourAction = item(tr("針の色の変更"), &ClockWindow::chooseHandColour);
    m_dialColourAction = item(tr("文字盤の色変更"), &ClockWindow::chooseDialColour);
    m_picturesAction   = item(tr("画像ファイルの変更"), &ClockWindow::choosePictures);
    m_originalDialAction   = item(tr("文字盤を指定する"), &ClockWindow::chooseOriginalDial);
    m_menu->addSeparator();
    m_optionsAction    = item(tr("オプション"), &ClockWindow::editOptions);
    m_autostartAction  = m_menu->addAction(tr("ログイン時に起動"));
    m_autostartAction->setCheckable(true);
    connect(m_autostartAction, &QAction::triggered, this, &ClockWindow::setStartAtLogin);
    // The entry may have been changed from the shell or the desktop's own settings meanwhile.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { m_autostartAction->setChecked(Autostart::isEnabled()); });
    m_aboutAction      = item(tr("バージョン"), &ClockWindow::showAbout);
    m_menu->addSeparator();
    m_quitAction       = m_menu->addAction(tr("終了"));
    connect(m_quitAction, &QAction::triggered, this, &QWidget::close);
    m_dialColourAction->setEnabled(false);
    m_originalDialAction->setEnabled(false);
}

void ClockWindow::setStartAtLogin(bool enabled)
{
    QString error;
    if (!Autostart::setEnabled(enabled, &error))
        QMessageBox::warning(nullptr, QStringLiteral("Velmora"), error);
    m_autostartAction->setChecked(Autostart::isEnabled());
}

void ClockWindow::load()
{
    // The first tick comes as soon as an event loop runs, which may be a dialog opened by the load.
    m_tickTimer->start(0);
    setFixedSize(ClockRenderer::Side, ClockRenderer::Side);

    const QStringList storeErrors = SettingsStore::load(m_settings);
    placeWindow();
    setStayOnTop(m_settings.stayOnTop != 0);
    // The load only ever enables these two.
    if (m_settings.showDial == 1)
        m_dialColourAction->setEnabled(true);
    if (m_settings.useOriginalDial == 1)
        m_originalDialAction->setEnabled(true);

    if (!storeErrors.isEmpty())
        QMessageBox::critical(nullptr, QStringLiteral("Velmora"), storeErrors.join(u'\n'));

    loadUserDial();
}

void ClockWindow::placeWindow()
{
    // A clock wholly off every screen (a monitor unplugged, say) would never be seen again: it comes
    // back to the nearest place on a screen. One that shows even in part stays where the user put it.
    // Hostile stored values are bounded for this look only, so that the rectangle can't overflow.
    const auto bounded = [](qint32 value) { return std::clamp(value, -(1 << 30), 1 << 30); };
    const QRect stored(bounded(m_settings.windowLeft), bounded(m_settings.windowTop), ClockRenderer::Side,
                       ClockRenderer::Side);
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    m_placedAt = ScreenPlace::pulledOnScreen(stored, screens).value_or(stored.topLeft());
    move(m_placedAt);
}

void ClockWindow::loadUserDial()
{
    const QString &file = m_settings.userDialFile;
    if (file.isEmpty())
        return;
    // A FIFO, a device or a folder counts as missing: opening one could block, and it is no face.
    if (QFileInfo(file).isFile()) {
        loadBuiltInDials(); // the user's face comes after them
        // Whether the file could be read is not looked at: an unreadable one gives no face.
        if (const std::optional<QRgb> mask = userDialMaskColour(m_settings.userDialMask))
            m_originalDials.appendFromFile(file, *mask);
        ++m_dialsVersion;
        return;
    }
    if (!m_missingPrompted) {
        // Also keeps the tick from asking about a missing picture until the picture list is confirmed.
        // The stored name stays: the file may only be away for now (a disk not yet mounted), and
        // only a face loaded or cleared in the dialog replaces it.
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
    const Qt::WindowFlags flags = onTop ? windowFlags() | Qt::WindowStaysOnTopHint
                                        : windowFlags() & ~Qt::WindowStaysOnTopHint;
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
    if (m_missingPrompted)
        return;
    // Raised before the dialog opens, so that ticks inside its loop don't open another.
    // The entry keeps its path: the file may only be away for now, and the list shows the row as it
    // is stored, so that only a row the user changes and confirms replaces it.
    m_missingPrompted = true;
    choosePictures();
}

bool ClockWindow::redraw()
{
    // A change shows at once, under the tick's own rule for a missing picture.
    m_tick.sampleNow();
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

const PlacedPicture *ClockWindow::currentPicture(int side)
{
    const QString &path = *m_settings.picture(m_tick.pictureNumber());
    if (!QFileInfo(path).isFile()) {
        // The file vanished since the tick looked: say so, offer the list, and go on with the
        // picture last shown.
        QMessageBox::information(nullptr, tr("確認"), tr("指定されたファイルが存在しません。"));
        choosePictures();
        return &m_picture.picture();
    }
    switch (m_picture.request(m_files.identity(path), ClockRenderer::placement(m_settings), side)) {
    case PictureCache::State::Ready:
        m_reportedPicture = {};
        return &m_picture.picture();
    case PictureCache::State::Decoding:
        // The hands go on over the picture shown before (white at first) until this one is read.
        return &m_picture.picture();
    case PictureCache::State::Failed:
        reportUnreadablePicture(m_picture.failedFile(), m_picture.failureReason());
        return nullptr;
    }
    Q_UNREACHABLE();
    return nullptr;
}

bool ClockWindow::drawFace()
{
    // A picture that is missing or can't be read leaves the face white, and the hands still show.
    static const PlacedPicture none;
    const PlacedPicture *picture = &none;
    bool pictureShown = true;
    const qreal ratio = devicePixelRatioF(); // the screen's, so the face is sharp on it
    if (m_settings.pictureCount != 0) {
        const int side = ClockRenderer::deviceSide(ratio);
        picture = m_tick.currentPictureExists(m_settings) ? currentPicture(side) : nullptr;
        pictureShown = picture != nullptr;
        if (!picture)
            picture = &none;
    }

    // The background (picture and dial) is composed again only when something in it changed;
    // each draw copies it and adds the hands.
    const BackgroundKey key{picture->image.cacheKey(), picture->at, m_settings.pictureCount != 0,
                            m_settings.showDial, m_settings.useOriginalDial, m_settings.originalDialIndex,
                            m_settings.dialColourIndex, m_settings.hideHandsAndDial, m_dialsVersion, ratio};
    if (key != m_backgroundKey) {
        if (m_settings.showDial != 0)
            loadBuiltInDials();
        m_background = ClockRenderer::background(m_settings, *picture, {m_colourDials, m_originalDials}, ratio);
        m_backgroundKey = key;
    }
    const QRect changed =
        m_face.draw(m_background, m_settings, {m_tick.hour(), m_tick.minute(), m_tick.second()});
    // Painted now rather than at a posted request, and only where the face changed (most seconds,
    // the second hand's old and new places), so that little goes to the display.
    if (!changed.isEmpty())
        showFace(changed);
    emit clockDrawn();
    return pictureShown;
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
                         tr("画像ファイルを読み込めません。\n%1\n%2")
                             .arg(QDir::toNativeSeparators(file.path), reason));
    m_reportShowing = false;
}

void ClockWindow::adoptServerPosition()
{
    // Moving to where the window already is only corrects Qt's record of it.
    const std::optional<QPoint> actual = X11Window::position(this);
    if (actual && *actual != pos())
        move(*actual);
}

void ClockWindow::endSession()
{
    // Nobody may be there to click OK: a logout or a kill must not wait on a message box.
    const QScopedValueRollback toStandardError(m_reportOnStandardError, true);
    close();
}

bool ClockWindow::saveSettingsForSessionEnd()
{
    const QScopedValueRollback toStandardError(m_reportOnStandardError, true);
    return saveSettings();
}

bool ClockWindow::saveSettings()
{
    // Wayland tells no window where it is: the stored place stays.
    if (!QGuiApplication::platformName().startsWith(u"wayland")) {
        adoptServerPosition();
        // Only a real move is stored: a place pulled back onto a screen, or one beyond what X can
        // hold, stays in the store as the user left it.
        if (pos() != m_placedAt) {
            m_placedAt = pos();
            m_settings.windowLeft = x();
            m_settings.windowTop = y();
        }
    }
    QString failedFile;
    SettingsStore::SaveFailure failure{};
    if (SettingsStore::save(m_settings, &failedFile, &failure))
        return true;
    const QString text = failure == SettingsStore::SaveFailure::NotARegularFile
        ? tr("設定ファイルが通常のファイルではないため、保存しませんでした。\n%1")
        : failure == SettingsStore::SaveFailure::TooLarge
        ? tr("設定ファイルが大きすぎるため、保存しませんでした。\n%1")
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
    auto *dialog = new OriginalDialDialog(m_settings, originalDials(), this);
    connect(dialog, &OriginalDialDialog::userDialChanged, this,
            [this](const ImageList &faces, const QString &file, qint32 mask) {
                m_originalDials = faces;
                ++m_dialsVersion;
                m_settings.userDialFile = file;
                m_settings.userDialMask = mask;
                saveSettings(); // the face takes effect at once, confirmed or not
            });
    runModalDialog(dialog, [this](OriginalDialDialog &accepted) {
        if (const std::optional<qint32> face = accepted.chosenDial())
            m_settings.originalDialIndex = *face;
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
        setStayOnTop(options.stayOnTop);
        redraw();
        saveSettings();
    });
}

void ClockWindow::showAbout()
{
    runModalDialog(new AboutDialog(this));
}

void ClockWindow::showEvent(QShowEvent *)
{
    X11Window::showAsDesktopClock(this);
    // Qt's backing store, sending each change on through its own paint and flush, costs a
    // once-a-second clock more than all its drawing; on X11 the window takes the face's pixels
    // straight from it. A window whose visual can't take them as they are is painted by Qt.
    if (testAttribute(Qt::WA_PaintOnScreen) && (!m_imagePutter || m_imagePutter->window() != winId())) {
        m_imagePutter = std::make_unique<X11Window::ImagePutter>(this);
        if (!m_imagePutter->isValid()) {
            m_imagePutter.reset();
            setAttribute(Qt::WA_PaintOnScreen, false);
        }
    }
    // The native window exists from the first show on.
    connect(windowHandle(), &QWindow::screenChanged, this, &ClockWindow::watchScreen, Qt::UniqueConnection);
    if (windowHandle()->screen() != m_watchedScreen)
        watchScreen(windowHandle()->screen());
}

void ClockWindow::watchScreen(QScreen *screen)
{
    if (m_watchedScreen)
        disconnect(m_watchedScreen, nullptr, this, nullptr);
    m_watchedScreen = screen;
    if (screen) {
        // Queued, so that Qt has taken in the new resolution before the window asks for its ratio.
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &ClockWindow::followDevicePixelRatio,
                Qt::QueuedConnection);
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, &ClockWindow::followDevicePixelRatio,
                Qt::QueuedConnection);
    }
    followDevicePixelRatio();
}

void ClockWindow::followDevicePixelRatio()
{
    // Before the first draw the first tick draws at the right ratio anyway.
    if (!m_background.isNull() && m_face.image().devicePixelRatio() != devicePixelRatioF())
        drawFace();
}

QPaintEngine *ClockWindow::paintEngine() const
{
    // Nothing paints on the window itself while it is given its pixels directly.
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void ClockWindow::paintEvent(QPaintEvent *event)
{
    if (!m_imagePutter) {
        QPainter painter(this);
        painter.drawImage(0, 0, m_face.image());
        return;
    }
    // Exposed again (uncovered, or mapped): the face is sent where the server asks.
    const qreal ratio = m_face.image().devicePixelRatio();
    for (const QRect &exposed : event->region())
        m_imagePutter->put(m_face.image(), ScreenPlace::devicePixels(exposed, ratio));
}

void ClockWindow::showFace(const QRect &changed)
{
    if (m_imagePutter) {
        m_imagePutter->put(m_face.image(), changed);
        return;
    }
    repaint(ScreenPlace::logicalPixels(changed, m_face.image().devicePixelRatio()));
}

void ClockWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    adoptServerPosition(); // the window manager's move starts from where Qt thinks the window is
    m_drag = Drag::Pressed;
    m_pressGlobal = event->globalPosition().toPoint();
    m_windowAtPress = pos();
}

void ClockWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint moved = event->globalPosition().toPoint() - m_pressGlobal;
    if (m_drag == Drag::Pressed) {
        // The move starts once the mouse has moved, so that a click or a double-click never hands
        // the pointer to the window manager. The distance is kept small because the window
        // manager's move starts from where the pointer is then.
        if (moved.manhattanLength() < DragStartDistance)
            return;
        if (windowHandle() && windowHandle()->startSystemMove()) {
            m_drag = Drag::None;
            m_systemMove = true;
            m_moveSettled->start();
            return;
        }
        m_drag = Drag::Manual; // no window manager to move it: follow the mouse ourselves
    }
    move(m_windowAtPress + moved);
}

void ClockWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool moved = m_drag == Drag::Manual;
    m_drag = Drag::None;
    if (moved)
        saveSettings();
}

void ClockWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The window manager's move never reports its end to the window; the place is stored once the
    // window has stood still for a moment.
    if (m_systemMove)
        m_moveSettled->start();
}

void ClockWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        showNextPicture();
}

void ClockWindow::contextMenuEvent(QContextMenuEvent *event)
{
    adoptServerPosition();
    m_menu->exec(mapToGlobal(event->pos()));
}

void ClockWindow::closeEvent(QCloseEvent *event)
{
    saveSettings();
    event->accept();
    emit closed();
}
