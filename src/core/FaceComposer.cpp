#include "core/FaceComposer.h"

#include "art/Artwork.h"

#include <QFileInfo>

namespace {

// What a face shows of a picture that is missing or can't be read: nothing, over white.
const PlacedPicture none;

} // namespace

FaceComposer::FaceComposer(QObject *parent)
    : QObject(parent)
{
    connect(&m_picture, &PictureCache::decoded, this, &FaceComposer::pictureRead);
    connect(&m_files, &PictureFiles::changed, &m_picture, &PictureCache::forgetGone);
}

const ImageList &FaceComposer::originalDials()
{
    loadBuiltInDials();
    return m_originalDials;
}

void FaceComposer::setOriginalDials(const ImageList &dials)
{
    loadBuiltInDials(); // so that a later first read does not replace these
    m_originalDials = dials;
    ++m_dialsVersion;
}

void FaceComposer::loadBuiltInDials()
{
    // Read when first needed, not at start-up: the face shows no dial unless asked to, and reading
    // the dials is a good part of a start.
    if (m_colourDials.count() != 0) // read already: the built-in list is never empty
        return;
    m_colourDials = Artwork::colourDials();
    m_originalDials = Artwork::originalDials();
}

bool FaceComposer::loadUserDial(const QString &file, qint32 mask)
{
    if (!QFileInfo(file).isFile())
        return false;
    loadBuiltInDials(); // the user's dial comes after them
    // Whether the file could be read is not looked at: an unreadable one gives no dial.
    if (const std::optional<QRgb> colour = userDialMaskColour(mask))
        m_originalDials.appendFromFile(file, *colour);
    ++m_dialsVersion;
    return true;
}

const PlacedPicture &FaceComposer::currentPicture(const QString &path, PicturePlacement placement, int side,
                                                  Result &result)
{
    result.picture = Picture::Shown;
    const FileIdentity file = m_files.identity(path);
    switch (m_picture.request(file, placement, side)) {
    case PictureCache::State::Ready:
    case PictureCache::State::Decoding:
        // While it is read, the hands go on over the picture shown before (white at first).
        return m_picture.picture();
    case PictureCache::State::Gone:
        // Gone since the tick looked: the picture last shown stays.
        result.picture = Picture::Vanished;
        result.file = file;
        return m_picture.picture();
    case PictureCache::State::Failed:
        result.picture = Picture::Unreadable;
        result.file = m_picture.failedFile();
        result.reason = m_picture.failureReason();
        return none;
    }
    Q_UNREACHABLE();
    return none;
}

FaceComposer::Result FaceComposer::draw(const Settings &settings, ClockRenderer::ClockTime time, const QString &file,
                                        qreal ratio)
{
    // A picture that is missing or can't be read leaves the face white, and the hands still show.
    Result result;
    const PlacedPicture *picture = &none;
    if (settings.pictureCount != 0) {
        if (!file.isEmpty() && m_files.isFile(file)) {
            picture = &currentPicture(file, ClockRenderer::placement(settings), ClockRenderer::deviceSide(ratio),
                                      result);
        } else {
            result.picture = Picture::Missing;
        }
    }

    // The background (picture and dial) is composed again only when something in it changed; each
    // draw copies it and adds the hands.
    const BackgroundKey key{picture->image.cacheKey(),
                            picture->at,
                            settings.pictureCount != 0,
                            settings.showDial,
                            settings.useOriginalDial,
                            settings.originalDialIndex,
                            settings.dialColourIndex,
                            settings.hideHandsAndDial,
                            settings.isRound() ? settings.windowSide() : 0,
                            m_dialsVersion,
                            ratio,
                            m_seeThrough ? settings.shownFaceOpacityPercent() : 100};
    if (key != m_backgroundKey) {
        if (settings.showDial != 0)
            loadBuiltInDials();
        m_background = ClockRenderer::seeThrough(
            ClockRenderer::background(settings, *picture, {m_colourDials, m_originalDials}, ratio), key.opacity);
        m_backgroundKey = key;
    }
    result.changed = m_face.draw(m_background, settings, time);
    return result;
}
