#pragma once

// TForm1 is the clock: a frameless 128 × 128 tool window that shows the bitmap of Image2.
//
// - Settings: the global ClockSettings (ClockSettings.h). FormCreate loads them from the per-user
//   store (SettingsStore) and applies them to the window; FormCloseQuery writes all of them back at
//   every request to close, and at no other moment.
// - Tick: Timer1 fires just after every new second. Timer1Timer samples the time of day, moves the
//   picture on at a new hour, watches for a missing picture file, and calls DrawClock when the second
//   (the minute, while the second hand is hidden) has changed or when RedrawRequest is raised.
// - Dialogs: each menu entry runs its dialog modally. A dialog writes ClockSettings directly and
//   raises RedrawRequest; it never draws. The tick keeps running inside every modal loop.
// - Renderer: DrawClock and DrawHand (ClockRenderer.cpp) compose the picture, the dial face and the
//   hands on Image2, then ask Qt to repaint the window.

#include "art/ImageList.h"
#include "clock/CanvasImage.h"
#include "clock/ClockSettings.h"
#include "clock/FileIdentity.h"

#include <QPoint>
#include <QTime>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QTimer;

// Where a hand of `length` pixels from `centre` ends at `value` steps of a 60-step dial (0 at
// twelve o'clock, clockwise). Halves round to the even neighbour.
QPoint handEnd(qint32 value, int length, QPoint centre);

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    using TimeSource = std::function<QTime()>;

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Replaces the local time of day that the tick samples; tests drive ticks at chosen times.
    void setTimeSource(TimeSource source) { m_timeSource = std::move(source); }

    bool isStayOnTop() const;
    void setStayOnTop(bool onTop);

    QTimer *Timer1 = nullptr;
    CanvasImage Image1; // the blank white background
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;
    QAction *N3 = nullptr;
    QAction *N5 = nullptr;
    QAction *N2 = nullptr;
    QAction *N4 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *N6 = nullptr;
    ImageList ImageList1; // the coloured dial faces
    ImageList ImageList2; // the original dial faces, then the user's own
    QAction *N7 = nullptr;
    QAction *N8 = nullptr;
    CanvasImage Image2; // the drawing surface; its pen colour is the hand colour
    CanvasImage Image3; // the current picture at its own size
    CanvasImage Image4; // the picture squeezed to 128 × 128

    qint32 PicIndex = 1;
    qint32 Hour = 0;
    qint32 Min = 0;
    qint32 Sec = 0;
    qint32 LastHour = 25; // no hour: the first tick counts as a new hour
    qint32 LastMin = 0;
    qint32 LastSec = 0;

    void Timer1Timer();
    void FormDblClick();
    // Saves every setting. Returns false, after telling the user, when the store can't be written;
    // the close goes on all the same.
    bool FormCloseQuery();

    // Draws the whole clock on Image2. Returns false when the picture could not be read: the surface
    // is left as it was and the tick ends without recording the second, so a later tick tries again.
    bool DrawClock();
    void DrawHand(qint32 value, int length, int width);

    void N1Click();
    void N6Click();
    void N3Click();
    void N7Click();
    void N5Click();
    void N2Click();
    void Exit1Click();

signals:
    void clockDrawn();
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void loadUserDialFace();
    void FormShow();
    void createMenu();
    void armTimer();
    void adoptServerPosition();
    void nextPicture();
    bool currentPictureExists();
    bool loadPicture(const QString &path);
    void reportUnreadablePicture(const FileIdentity &file, const QString &reason);

    TimeSource m_timeSource;

    static constexpr int DragStartDistance = 3;
    enum class Drag { None, Pressed, Manual };
    Drag m_drag = Drag::None;
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;

    FileIdentity m_loadedPicture;    // the file that Image3 holds
    FileIdentity m_reportedPicture;  // the last unreadable file told to the user
    bool m_reportShowing = false;
};

// The clock window, set before its creation handler runs; dialogs reach the clock through it.
extern TForm1 *Form1;
