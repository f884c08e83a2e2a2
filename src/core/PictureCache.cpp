#include "core/PictureCache.h"

#include "core/LeftBehind.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

PictureCache::PictureCache(QObject *parent)
    : QObject(parent)
    , m_pool(new QThreadPool)
{
    m_pool->setMaxThreadCount(1);
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &PictureCache::finished);
}

PictureCache::~PictureCache()
{
    m_watcher.disconnect(this);
    // A read stuck in the kernel would hold the program's end up for good: it is left to the end
    // of the process, and with it the pool.
    if (m_pool->waitForDone(100))
        delete m_pool;
    else
        leaveBehind(m_pool);
}

PictureCache::Result PictureCache::decode(const Key &key)
{
    Result result;
    const QFileInfo info(key.file.path);
    if (!info.exists()) {
        result.gone = true;
    } else if (!info.isFile()) {
        // Opening a FIFO would block; a folder or a device is no picture.
        result.error = QCoreApplication::translate("PictureCache", "通常のファイルではありません。");
    } else {
        result.picture = PictureDecoder::decode(key.file.path, key.placement, key.side, &result.error);
    }
    return result;
}

PictureCache::State PictureCache::request(const FileIdentity &file, PicturePlacement placement, int side)
{
    const Key key{file, placement, side};
    if (m_shown == key)
        return State::Ready;
    if (key.file == m_failed)
        return State::Failed;
    if (key.file == m_gone)
        return State::Gone;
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
    m_watcher.setFuture(QtConcurrent::run(m_pool, &PictureCache::decode, key));
}

void PictureCache::take(const Key &key, const Result &result)
{
    if (result.gone) {
        m_gone = key.file;
        return;
    }
    m_gone.reset();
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
