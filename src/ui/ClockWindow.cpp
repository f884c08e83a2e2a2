#include "ui/ClockWindow.h"

#include "app/X11Window.h"
#include "art/Artwork.h"
#include "core/ClockDriver.h"
#include "ui/ClockMenu.h"
#include "ui/WindowPlacement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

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

ClockWindow::ClockWindow(const SettingsKeeper &keeper, ClockDriver &driver, QWidget *parent)
    : FaceDisplay(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_driver(driver)
    , m_menu(new ClockMenu(keeper, this))
    , m_placement(new WindowPlacement(this))
{
    setObjectName(QStringLiteral("clockWindow"));
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(Artwork::programIcon());
    // The date shows on hover whichever window is active: on a desktop that is hardly ever the
    // clock, a tool window that the user only glances at.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFace(&driver.face());

    connect(&driver, &ClockDriver::drawn, this, &ClockWindow::showDrawn);
    connect(m_menu, &ClockMenu::quitChosen, this, &QWidget::close);
    // A screen reader tells the time the face shows; one that is listening hears of each change.
    static const bool accessibleInstalled = (QAccessible::installFactory(clockAccessible), true);
    Q_UNUSED(accessibleInstalled);
}

ClockWindow::~ClockWindow() = default;

QString ClockWindow::dateAndTime()
{
    return QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
}

QString ClockWindow::shownTime() const
{
    const ClockRenderer::ClockTime time = m_driver.shownTime();
    QString text = tr("%1時%2分").arg(time.hour).arg(time.minute, 2, 10, QLatin1Char('0'));
    if (!m_driver.showsSeconds())
        return text;
    return text + tr("%1秒").arg(time.second, 2, 10, QLatin1Char('0'));
}

void ClockWindow::showDrawn(const QRect &changed)
{
    showChanged(changed);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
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
        emit nextPictureAsked();
}

void ClockWindow::contextMenuEvent(QContextMenuEvent *event)
{
    m_placement->adoptServerPosition();
    m_menu->popup(mapToGlobal(event->pos()));
}

void ClockWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closeAsked();
}

void ClockWindow::wheelEvent(QWheelEvent *event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        m_wheelAngle = 0;
        event->ignore();
        return;
    }
    event->accept();
    // A smooth wheel or a touchpad turns in parts of a notch: they add up to whole ones.
    constexpr int notch = QWheelEvent::DefaultDeltasPerStep;
    m_wheelAngle += event->angleDelta().y();
    const int notches = m_wheelAngle / notch;
    m_wheelAngle -= notches * notch;
    if (notches != 0)
        emit sizeWheeled(notches);
}
