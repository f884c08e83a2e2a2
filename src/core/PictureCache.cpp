#include "core/PictureCache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

PictureCache::PictureCache(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &PictureCache::finished);
}

PictureCache::~PictureCache()
{
    m_watcher.waitForFinished();
}

PictureCache::Result PictureCache::decode(const Key &key)
{
    Result result;
    result.picture = PictureDecoder::decode(key.file.path, key.placement, key.side, &result.error);
    return result;
}

PictureCache::State PictureCache::request(const FileIdentity &file, PicturePlacement placement, int side)
{
    const QString &path = file.path;
    const Key key{file, placement, side};
    if (m_shown == key)
        return State::Ready;
    if (key.file == m_failed)
        return State::Failed;
    // Opening a FIFO would block; a folder or a device is no picture.
    if (!QFileInfo(path).isFile()) {
        m_failed = key.file;
        m_failureReason = QCoreApplication::translate("PictureCache", "通常のファイルではありません。");
        return State::Failed;
    }
    if (m_blocking) {
        take(key, decode(key));
        return m_shown == key ? State::Ready : State::Failed;
    }
    if (m_decoding == key)
        return State::Decoding;
    if (m_decoding)
        m_wanted = key; // one decode at a time: this one follows
    else
        start(key);
    return State::Decoding;
}

void PictureCache::start(const Key &key)
{
    m_decoding = key;
    m_watcher.setFuture(QtConcurrent::run(&PictureCache::decode, key));
}

void PictureCache::take(const Key &key, const Result &result)
{
    if (result.picture.image.isNull()) {
        m_failed = key.file;
        m_failureReason = result.error;
        return;
    }
    m_picture = result.picture;
    m_shown = key;
    m_failed = {};
}

void PictureCache::finished()
{
    const Key done = *m_decoding;
    m_decoding.reset();
    take(done, m_watcher.result());
    if (m_wanted && *m_wanted != done)
        start(*m_wanted);
    m_wanted.reset();
    emit decoded();
}
