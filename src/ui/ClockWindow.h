#pragma once

// ClockWindow is the clock: a frameless 128 × 128 tool window that shows the face the renderer drew.
//
// - Settings: the application owns the one Settings and hands it to the window, which loads it
//   from the per-user store (SettingsStore) at load(), applies it, and writes it back whenever a
//   dialog confirms a change, a drag ends, and at every request to close.
// - Tick: a precise single-shot timer fires just after every new second. ClockTick samples the time,
//   moves the picture on at a new hour, notices a missing picture file, and says when the face is
//   due; the window then draws it, and opens the picture list once for a missing file.
// - Dialogs: each menu entry runs its dialog modally, handing it the values it edits. What a dialog
//   confirms comes back to the window, which applies it to the settings and redraws at once. The
//   tick keeps running inside every modal loop.
// - Renderer: ClockRenderer::background composes picture and dial face into an image from values
//   alone, and ClockFace draws the hands over it; the window loads the picture (PictureCache),
//   decides what to do when it is missing or unreadable, and shows the face. The face is drawn at
//   the window's device-pixel ratio, and again when the window goes to a screen of another ratio.
//   From one second to the next, ClockFace redraws only where the hands moved.
// - Display: on X11 the window is given those pixels of the face straight from it
//   (X11Window::ImagePutter), with no backing store in between; elsewhere Qt paints the window.

#include "art/ImageList.h"
#include "core/ClockFace.h"
#include "core/ClockTick.h"
#include "core/FileIdentity.h"
#include "core/PictureCache.h"
#include "core/PictureFiles.h"
#include "core/Settings.h"
#include "app/X11Window.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QScreen;
class QTimer;

class ClockWindow : public QWidget
{
    Q_OBJECT

public:
    // `settings` must outlive the window; load() fills them.
    explicit ClockWindow(Settings &settings, QWidget *parent = nullptr);
    ~ClockWindow() override;

    // Loads the settings from the store, applies them and starts the clock. A missing dial face or
    // a faulty store opens a dialog here, so whatever must be able to close the clock (the
    // termination signals) is connected before this is called.
    void load();
    // Closes the clock for a logout or a termination signal: a failed save is told on standard
    // error, not in a message box that would hold the close up.
    void endSession();

    // Replaces the local time of day that the tick samples; tests drive ticks at chosen times.
    void setTimeSource(ClockTick::TimeSource source);
    // Pictures decoded on the GUI thread, for tests that draw and look at once.
    void setBlockingPictureDecoding(bool blocking) { m_picture.setBlocking(blocking); }
    // Replaces how the tick learns that a picture file is there.
    void setFileCheck(ClockTick::FileCheck check);

    bool isStayOnTop() const;
    void setStayOnTop(bool onTop);

    const Settings &settings() const { return m_settings; }
    const QImage &face() const { return m_face.image(); }
    // The faces of marks, then the user's own (read at the first call).
    const ImageList &originalDials();
    const ClockTick &clockTick() const { return m_tick; }
    PictureFiles &pictureFiles() { return m_files; }
    QTimer *tickTimer() const { return m_tickTimer; }
    QMenu *menu() const { return m_menu; }
    QAction *dialColourAction() const { return m_dialColourAction; }
    QAction *originalDialAction() const { return m_originalDialAction; }
    QAction *autostartAction() const { return m_autostartAction; }
    bool missingPrompted() const { return m_missingPrompted; }
    // The time the face shows, in words, as far as its hands tell it: what a screen reader says.
    QString shownTime() const;

    // One tick of the clock.
    void tick();
    // Shows the next picture of the list at once.
    void showNextPicture();
    // Saves every setting. Returns false, after telling the user, when the store can't be written;
    // the close goes on all the same.
    bool saveSettings();
    // Saves every setting, telling a failure on standard error (the session is ending).
    bool saveSettingsForSessionEnd();
    // Draws the face now, for the time of day now. Returns false when the picture is missing (the
    // picture list opens, once, as at a tick) or could not be read: the hands are drawn on white.
    bool redraw();

    void chooseHandColour();
    void chooseDialColour();
    void choosePictures();
    void chooseOriginalDial();
    void editOptions();
    void showAbout();
    // Writes or removes the autostart entry; a failure is told and the entry shows as it is.
    void setStartAtLogin(bool enabled);

signals:
    void clockDrawn();
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    QPaintEngine *paintEngine() const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenu();
    void loadBuiltInDials();
    void placeWindow();
    void loadUserDial();
    void promptForMissingPicture();
    void adoptServerPosition();
    // Draws the face for the time the tick sampled last; false when the picture could not be shown.
    bool drawFace();
    // Puts `changed` (device pixels) of the face on the screen.
    void showFace(const QRect &changed);
    // The current picture as placed on a face of `side` device pixels, or the one shown before
    // while it is read; nullptr when it can't be read (told once).
    const PlacedPicture *currentPicture(int side);
    // Follows the screen the window is on, whose ratio may change under it.
    void watchScreen(QScreen *screen);
    // Draws the face again when the window's device-pixel ratio is no longer the one it was drawn at.
    void followDevicePixelRatio();
    void reportUnreadablePicture(const FileIdentity &file, const QString &reason);

    Settings &m_settings;
    ClockTick m_tick;
    QTimer *m_tickTimer = nullptr;
    ClockFace m_face;
    std::unique_ptr<X11Window::ImagePutter> m_imagePutter; // on X11, once shown
    PictureFiles m_files;
    PictureCache m_picture;
    // What the background was composed from.
    struct BackgroundKey
    {
        qint64 picture = 0;
        QPoint pictureAt;
        bool picturesListed = false;
        qint32 showDial = 0;
        qint32 useOriginalDial = 0;
        qint32 originalDialIndex = 0;
        qint32 dialColourIndex = 0;
        qint32 hideHandsAndDial = 0;
        int dialsVersion = -1;
        qreal ratio = 0;
        bool operator==(const BackgroundKey &) const = default;
    };
    BackgroundKey m_backgroundKey;
    QImage m_background;
    int m_dialsVersion = 0; // raised whenever the original faces change
    QPointer<QScreen> m_watchedScreen;
    ImageList m_colourDials;   // numerals, one face per colour index
    ImageList m_originalDials; // the faces of marks, then the user's own
    // A missing file has been asked about; the picture list's OK lowers it, unless the picture it
    // leaves current is missing still.
    bool m_missingPrompted = false;

    QMenu *m_menu = nullptr;
    QAction *m_handColourAction = nullptr;
    QAction *m_dialColourAction = nullptr;
    QAction *m_picturesAction = nullptr;
    QAction *m_originalDialAction = nullptr;
    QAction *m_optionsAction = nullptr;
    QAction *m_autostartAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_quitAction = nullptr;

    static constexpr int DragStartDistance = 3;
    enum class Drag { None, Pressed, Manual };
    Drag m_drag = Drag::None;
    QPoint m_placedAt; // where the window was put or last stored, in logical pixels
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;
    static constexpr int MoveSettleMs = 700;
    bool m_systemMove = false;       // the window manager is moving the window
    QTimer *m_moveSettled = nullptr; // stores the place once that move has stopped

    FileIdentity m_reportedPicture; // the last unreadable file told to the user
    bool m_reportShowing = false;
    bool m_reportOnStandardError = false; // while the session ends
};
