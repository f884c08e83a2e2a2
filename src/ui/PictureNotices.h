#pragma once

#include "core/FaceComposer.h"
#include "core/FileIdentity.h"

#include <QObject>
#include <QPointer>

class QMessageBox;

// What the clock tells the user about its pictures, after the face has been drawn:
// - a listed picture that is missing (or an empty entry): the picture list opens, once, until the
//   list is confirmed;
// - a picture gone between the look and the read: "指定されたファイルが存在しません。", then the list;
// - a picture that can't be read: a warning, once for each version of the file, and never while
//   one is open;
// - the user's own dial missing at start: the dial-face dialog is to open, which also keeps the
//   picture list from opening until the list is confirmed.
// It asks for the picture list (pictureListWanted); ClockDialogs opens it.
class PictureNotices : public QObject
{
    Q_OBJECT

public:
    explicit PictureNotices(QObject *parent = nullptr);

    // After each draw: what became of the picture.
    void drawn(const FaceComposer::Result &result);
    // The picture the clock is on is missing.
    void missing(const QString &path);
    // The picture list was confirmed; `stillMissing` is the picture the clock is on when it is
    // missing from it too (empty for an empty entry). The user has just seen that one there, and
    // asking about it again would reopen the list for good; another that goes missing is asked about.
    void listConfirmed(const std::optional<QString> &stillMissing);
    // The user's dial is missing at start: whether to ask for another (nothing was asked already).
    bool userDialMissing();

signals:
    void pictureListWanted();

private:
    void reportUnreadable(const FileIdentity &file, const QString &reason);

    // A missing file has been asked about; the picture list's OK lowers it.
    bool m_missingPrompted = false;
    std::optional<QString> m_confirmedMissing; // the missing picture the list was confirmed with
    FileIdentity m_reportedPicture;            // the last unreadable file told to the user
    QString m_vanishedPicture;                 // the last file told as gone, until a picture shows
    QPointer<QMessageBox> m_report;            // the warning about an unreadable picture, while it is open
};
