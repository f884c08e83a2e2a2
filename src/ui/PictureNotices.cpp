#include "ui/PictureNotices.h"

#include "ui/MessageBoxes.h"

#include <QDir>

PictureNotices::PictureNotices(QObject *parent)
    : QObject(parent)
{}

void PictureNotices::missing(const QString &path)
{
    if (m_missingPrompted || path == m_confirmedMissing)
        return;
    // The entry keeps its path: the file may only be away for now, and the list shows the row as it
    // is stored, so that only a row the user changes and confirms replaces it.
    m_missingPrompted = true;
    // A draw that found this file gone has asked about it already.
    if (!path.isEmpty() && path == m_vanishedPicture)
        return;
    emit pictureListWanted();
}

void PictureNotices::listConfirmed(const std::optional<QString> &stillMissing)
{
    m_missingPrompted = false;
    m_confirmedMissing = stillMissing;
}

bool PictureNotices::userDialMissing()
{
    if (m_missingPrompted)
        return false;
    // Also keeps the picture list from opening for a missing picture until it is confirmed. The
    // stored name stays: the file may only be away for now (a disk not yet mounted), and only a
    // dial loaded or cleared in the dialog replaces it.
    m_missingPrompted = true;
    return true;
}

void PictureNotices::drawn(const FaceComposer::Result &result)
{
    switch (result.picture) {
    case FaceComposer::Picture::NoneListed:
    case FaceComposer::Picture::Missing: // told by missing()
        break;
    case FaceComposer::Picture::Shown:
        m_reportedPicture = {};
        m_vanishedPicture.clear();
        break;
    case FaceComposer::Picture::Vanished:
        // Gone between the look and the read: said once for the file until it shows again, with the
        // list after it, and not when the list has been asked for already.
        if (m_missingPrompted || m_vanishedPicture == result.file.path)
            break;
        m_vanishedPicture = result.file.path;
        openMessageBox(QMessageBox::Information, tr("確認"), tr("指定されたファイルが存在しません。"), QMessageBox::Ok,
                       this, [this](QMessageBox::StandardButton) { emit pictureListWanted(); });
        break;
    case FaceComposer::Picture::Unreadable:
        reportUnreadable(result.file, result.reason);
        break;
    }
}

void PictureNotices::reportUnreadable(const FileIdentity &file, const QString &reason)
{
    // Told once per version of the file, and never while an earlier report is still open: the clock
    // tries the draw again every second.
    if (m_report || file == m_reportedPicture)
        return;
    m_reportedPicture = file;
    m_report = openMessageBox(
        QMessageBox::Warning, QStringLiteral("Velmora"),
        tr("画像ファイルを読み込めません。\n%1\n%2").arg(QDir::toNativeSeparators(file.path), reason));
}
