#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class PictureFiles;

// Which picture a row of the list shows: the file the row names, or, where the row names a folder,
// one of the folder's pictures (PictureFiles::picturesIn(), in the folder's order), each in turn as
// long as a row's own picture would show. The place in a folder is kept in memory only: the clock
// starts a folder at its first picture whenever it comes to the row, after a start as well.
class PictureTurns
{
public:
    // `suffixes`: those of the pictures a folder's files may be; empty for every format the clock
    // can read, listed when a folder is first looked into (listing them loads every image plugin
    // Qt has, which a clock with no folder in its list never needs).
    explicit PictureTurns(PictureFiles &files, QStringList suffixes = {});

    // Whether the row holding `path` has a picture to show: a file, or a folder with a picture in
    // it (or one not known yet, as a file not known yet counts as there). An empty or vanished
    // folder is missing, as a missing file is.
    bool exists(const QString &path);
    // The file to show for row `row` holding `path`; empty when there is none (yet).
    QString picture(qint32 row, const QString &path);
    // Moves on to the next picture of the folder in row `row`; false when the row is no folder or
    // it was on the folder's last picture, and the list moves on to its next row.
    bool next(qint32 row, const QString &path);

    // The suffixes of the pictures the clock can read, for the pictures of a folder.
    static QStringList readableSuffixes();

private:
    // The pictures of the folder `path`, or nothing when it can't be listed (see PictureFiles).
    std::optional<QStringList> picturesIn(const QString &path);
    // Whether the row holding `path` holds a folder that is there.
    bool holdsFolder(const QString &path);
    // Where the clock is in `pictures` of the folder in row `row`: the picture it was on, or the one
    // that took its place when it went.
    qsizetype place(qint32 row, const QString &path, const QStringList &pictures) const;
    void placeAt(qint32 row, const QString &folder, qsizetype place, const QString &picture);
    void leaveFolder();
    // A picture of a folder that is shown no more is watched no more.
    void showing(const QString &picture);

    PictureFiles &m_files;
    QStringList m_suffixes;
    qint32 m_row = 0; // the row of the folder the clock is in; 0 for none
    QString m_folder;
    qsizetype m_place = 0;
    QString m_placePicture; // the picture at m_place
    QString m_shown;        // the folder's picture last shown
};
