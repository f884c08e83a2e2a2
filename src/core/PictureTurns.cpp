#include "core/PictureTurns.h"

#include "core/PictureFiles.h"

#include <QImageReader>

#include <algorithm>

PictureTurns::PictureTurns(PictureFiles &files, QStringList suffixes)
    : m_files(files)
    , m_suffixes(std::move(suffixes))
{}

QStringList PictureTurns::readableSuffixes()
{
    QStringList suffixes;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        suffixes << QString::fromLatin1(format).toLower();
    return suffixes;
}

std::optional<QStringList> PictureTurns::picturesIn(const QString &path)
{
    if (m_suffixes.isEmpty())
        m_suffixes = readableSuffixes();
    return m_files.picturesIn(path, m_suffixes);
}

bool PictureTurns::holdsFolder(const QString &path)
{
    // A file is asked about first: most rows hold one, and a folder is looked into only once it
    // is known to be one, so that a missing file is not watched as a folder as well.
    return !path.isEmpty() && !m_files.isFile(path) && m_files.isFolder(path);
}

bool PictureTurns::exists(const QString &path)
{
    if (!holdsFolder(path))
        return !path.isEmpty() && m_files.isFile(path);
    const std::optional<QStringList> pictures = picturesIn(path);
    return !pictures || !pictures->isEmpty();
}

QString PictureTurns::picture(qint32 row, const QString &path)
{
    if (!holdsFolder(path)) {
        showing({});
        return path; // a file, or what is missing
    }
    const std::optional<QStringList> pictures = picturesIn(path);
    if (!pictures || pictures->isEmpty()) {
        // The place is kept for pictures that come back.
        showing({});
        return {};
    }
    const qsizetype at = place(row, path, *pictures);
    placeAt(row, path, at, pictures->at(at));
    showing(m_placePicture);
    return m_placePicture;
}

bool PictureTurns::next(qint32 row, const QString &path)
{
    const std::optional<QStringList> pictures = holdsFolder(path) ? picturesIn(path) : std::nullopt;
    if (pictures && !pictures->isEmpty()) {
        const qsizetype at = place(row, path, *pictures) + 1;
        if (at < pictures->size()) {
            placeAt(row, path, at, pictures->at(at));
            return true;
        }
    }
    leaveFolder();
    return false;
}

qsizetype PictureTurns::place(qint32 row, const QString &path, const QStringList &pictures) const
{
    if (row != m_row || path != m_folder)
        return 0;
    if (const qsizetype at = pictures.indexOf(m_placePicture); at >= 0)
        return at;
    // Gone from the folder: the picture after it by name has taken its place.
    return std::min(m_place, pictures.size() - 1);
}

void PictureTurns::placeAt(qint32 row, const QString &folder, qsizetype place, const QString &picture)
{
    m_row = row;
    m_folder = folder;
    m_place = place;
    m_placePicture = picture;
}

void PictureTurns::leaveFolder()
{
    placeAt(0, {}, 0, {});
}

void PictureTurns::showing(const QString &picture)
{
    if (picture == m_shown)
        return;
    if (!m_shown.isEmpty())
        m_files.forget(m_shown);
    m_shown = picture;
}
