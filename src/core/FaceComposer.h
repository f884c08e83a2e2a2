#pragma once

#include "art/ImageList.h"
#include "core/ClockFace.h"
#include "core/FileIdentity.h"
#include "core/PictureCache.h"
#include "core/PictureFiles.h"
#include "core/Settings.h"

#include <QObject>
#include <QPoint>

// Makes the clock's face for a time of day: the background (the picture as placed and the dial),
// composed again only when something in it changed, and the hands over it (ClockFace). It reads
// the pictures (PictureCache, off the GUI thread), watches their files (PictureFiles) and holds
// the dials. It never calls on the disk on its own thread, and it never asks the user anything: what became of the
// picture is in the result of a draw, and the window decides what to tell.
class FaceComposer : public QObject
{
    Q_OBJECT

public:
    enum class Picture {
        NoneListed, // the face is white by design
        Shown,      // the picture, or the one shown before while it is read
        Missing,    // the file is not there: the face is white
        Vanished,   // the file was there when looked at, and gone when read: the picture shown before stays
        Unreadable, // the face is white; file and reason say which version and why
    };
    struct Result
    {
        QRect changed; // device pixels
        Picture picture = Picture::NoneListed;
        FileIdentity file; // the version gone or unreadable
        QString reason;
    };

    explicit FaceComposer(QObject *parent = nullptr);

    // Draws the face for `time` at `ratio` device pixels to a logical pixel, with the picture in
    // `file` (empty for none to show) where the settings list pictures.
    Result draw(const Settings &settings, ClockRenderer::ClockTime time, const QString &file, qreal ratio);
    const QImage &face() const { return m_face.image(); }
    // Whether the window lets the desktop show through the face: only then is the face's opacity
    // drawn. The next draw follows it.
    void setSeeThrough(bool seeThrough) { m_seeThrough = seeThrough; }
    bool seeThrough() const { return m_seeThrough; }

    // The dials of marks, then the user's own (the built-in ones are read at the first call).
    const ImageList &originalDials();
    void setOriginalDials(const ImageList &dials);
    // Appends the user's dial from `file`. False, with nothing read, when the file is not a
    // regular file: a FIFO, a device or a folder counts as missing, since opening one could block.
    bool loadUserDial(const QString &file, qint32 mask);

    // What is known of the picture files: whether each is there, and which version.
    PictureFiles &pictureFiles() { return m_files; }

signals:
    // A picture read off the GUI thread is there, or could not be read: draw again.
    void pictureRead();

private:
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
        int roundSide = 0; // the window's side when round: the marks stand for its circle
        int dialsVersion = -1;
        qreal ratio = 0;
        qint32 opacity = 100;
        bool operator==(const BackgroundKey &) const = default;
    };

    void loadBuiltInDials();
    // The current picture as placed on a face of `side` device pixels, and what became of it.
    const PlacedPicture &currentPicture(const QString &path, PicturePlacement placement, int side, Result &result);

    ClockFace m_face;
    PictureFiles m_files;
    PictureCache m_picture;
    BackgroundKey m_backgroundKey;
    QImage m_background;
    ImageList m_colourDials;   // numerals, one dial per colour index
    ImageList m_originalDials; // the dials of marks, then the user's own
    int m_dialsVersion = 0;    // raised whenever the original dials change
    bool m_seeThrough = false;
};
