#include "clock/MainForm.h"

#include "art/Artwork.h"
#include "clock/FormFont.h"
#include "clock/SettingsStore.h"
#include "clock/X11Window.h"
#include "dialogs/ColorChg1.h"
#include "dialogs/ColorChg2.h"
#include "dialogs/FileSel.h"
#include "dialogs/ModalDialog.h"
#include "dialogs/Option.h"
#include "dialogs/OrgMojiban.h"
#include "dialogs/Version.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_timeSource([] { return QTime::currentTime(); })
{
    Form1 = this;
    setWindowTitle(QStringLiteral("Velmora"));
    setFont(formFont());
    setWindowIcon(Artwork::programIcon());
    Image3.bitmap = QImage(); // no picture until one is loaded
    ImageList1 = Artwork::colourDialFaces();
    ImageList2 = Artwork::originalDialFaces();

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    createMenu();

    // The first tick comes as soon as an event loop runs, which may be a dialog opened by the load.
    Timer1->start(0);
    FormCreate();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createMenu()
{
    PopupMenu1 = new QMenu(this);
    const auto item = [this](const char *name, const QString &caption, void (TForm1::*handler)()) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    N1    = item("N1", QStringLiteral("針の色の変更"), &TForm1::N1Click);
    N6    = item("N6", QStringLiteral("文字盤の色変更"), &TForm1::N6Click);
    N3    = item("N3", QStringLiteral("画像ファイルの変更"), &TForm1::N3Click);
    N7    = item("N7", QStringLiteral("文字盤を指定する"), &TForm1::N7Click);
    N8    = PopupMenu1->addSeparator();
    N5    = item("N5", QStringLiteral("オプション"), &TForm1::N5Click);
    N2    = item("N2", QStringLiteral("バージョン"), &TForm1::N2Click);
    N4    = PopupMenu1->addSeparator();
    Exit1 = item("Exit1", QStringLiteral("終了"), &TForm1::Exit1Click);
    N6->setEnabled(false);
    N7->setEnabled(false);
}

void TForm1::FormCreate()
{
    setFixedSize(CanvasImage::Side, CanvasImage::Side);
    ClockSettings.CenterX = width() / 2;
    ClockSettings.CenterY = height() / 2;

    WindowValues stored;
    const QStringList storeErrors = SettingsStore::load(ClockSettings, stored);
    Image2.penColor = stored.Color;
    move(stored.Left, stored.Top); // not pulled back onto the screen: the user may want it off
    setStayOnTop(ClockSettings.FormStyle != 0);
    if (ClockSettings.Moji == 1)
        N6->setEnabled(true);
    if (ClockSettings.O_Moji == 1)
        N7->setEnabled(true);

    if (!storeErrors.isEmpty())
        QMessageBox::critical(nullptr, QStringLiteral("Velmora"), storeErrors.join(u'\n'));

    loadUserDialFace();
}

void TForm1::loadUserDialFace()
{
    QString &file = ClockSettings.O_Moji_File;
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file)) {
        // Whether the file could be read is not looked at: an unreadable one gives no face.
        if (const std::optional<QRgb> mask = userFaceMaskColor(ClockSettings.O_Moji_Mask))
            ImageList2.appendFromFile(file, *mask);
        return;
    }
    if (ClockSettings.MissingPrompted == 0) {
        // Also keeps the tick from asking about a missing picture until the picture list is confirmed.
        ClockSettings.MissingPrompted = 1;
        file.clear();
        N7Click();
    }
}

bool TForm1::isStayOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TForm1::setStayOnTop(bool onTop)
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

void TForm1::armTimer()
{
    // Just after the next full second, from the clock itself, so that the drift of one tick never
    // adds up and no second is skipped.
    Timer1->start(1000 - QTime::currentTime().msec() + 1);
}

void TForm1::nextPicture()
{
    if (PicIndex < ClockSettings.Files)
        ++PicIndex;
    else
        PicIndex = 1;
}

bool TForm1::currentPictureExists()
{
    const QString *entry = ClockSettings.pictureEntry(PicIndex);
    return entry && !entry->isEmpty() && QFileInfo(*entry).isFile();
}

void TForm1::Timer1Timer()
{
    // Re-armed first: a dialog opened below runs its own loop, and the clock goes on inside it.
    armTimer();

    const QTime now = m_timeSource();
    Hour = now.hour();
    Min = now.minute();
    Sec = now.second();

    if (Hour != LastHour) {
        nextPicture();
        LastHour = Hour;
    }

    if (ClockSettings.Files != 0 && !currentPictureExists()) {
        if (ClockSettings.MissingPrompted == 0) {
            // The flag goes up before the dialog opens, so ticks inside its loop don't open another.
            ClockSettings.MissingPrompted = 1;
            if (QString *entry = ClockSettings.pictureEntry(PicIndex))
                entry->clear();
            N3Click();
        }
        return;
    }

    if (Sec == LastSec)
        return;

    // A draw records the second it showed (and the minute, where asked). A draw that failed
    // records nothing and ends the tick, so that the next tick tries again.
    const auto draw = [this](bool recordMinute) {
        if (!DrawClock())
            return false;
        if (recordMinute)
            LastMin = Min;
        LastSec = Sec;
        return true;
    };

    if (ClockSettings.Sec_Print == 0) {
        if (!draw(false))
            return;
    } else {
        if (ClockSettings.SecToggled == 1) {
            if (!draw(true))
                return;
            ClockSettings.SecToggled = 0;
        }
        if (Min != LastMin && !draw(true))
            return;
    }

    if (ClockSettings.RedrawRequest == 1) {
        if (!draw(true))
            return;
        ClockSettings.RedrawRequest = 0;
    }
}

void TForm1::FormDblClick()
{
    nextPicture();
    ClockSettings.RedrawRequest = 1;
}

void TForm1::adoptServerPosition()
{
    // Moving to where the window already is only corrects Qt's record of it.
    const std::optional<QPoint> actual = X11Window::position(this);
    if (actual && *actual != pos())
        move(*actual);
}

bool TForm1::FormCloseQuery()
{
    adoptServerPosition();
    const WindowValues window{x(), y(), Image2.penColor};
    QString failedFile;
    if (SettingsStore::save(ClockSettings, window, &failedFile))
        return true;
    QMessageBox::warning(nullptr, QStringLiteral("Velmora"),
                         QStringLiteral("設定を保存できませんでした。\n%1")
                             .arg(QDir::toNativeSeparators(failedFile)));
    return false;
}

void TForm1::N1Click()
{
    runModalDialog<TForm2>();
}

void TForm1::N6Click()
{
    runModalDialog<TForm6>();
}

void TForm1::N3Click()
{
    runModalDialog<TForm3>();
}

void TForm1::N7Click()
{
    runModalDialog<TForm7>();
}

void TForm1::N5Click()
{
    runModalDialog<TForm4>();
}

void TForm1::N2Click()
{
    runModalDialog<TForm5>();
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::showEvent(QShowEvent *)
{
    FormShow();
}

void TForm1::FormShow()
{
    X11Window::leaveOffTaskBar(this);
}

void TForm1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Image2.bitmap);
}

void TForm1::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    adoptServerPosition(); // the window manager's move starts from where Qt thinks the window is
    m_drag = Drag::Pressed;
    m_pressGlobal = event->globalPosition().toPoint();
    m_windowAtPress = pos();
}

void TForm1::mouseMoveEvent(QMouseEvent *event)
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
            return;
        }
        m_drag = Drag::Manual; // no window manager to move it: follow the mouse ourselves
    }
    move(m_windowAtPress + moved);
}

void TForm1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_drag = Drag::None;
}

void TForm1::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FormDblClick();
}

void TForm1::contextMenuEvent(QContextMenuEvent *event)
{
    adoptServerPosition();
    PopupMenu1->exec(mapToGlobal(event->pos()));
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    event->accept();
    emit closed();
}
