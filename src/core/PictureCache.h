#pragma once

#include "core/FileIdentity.h"
#include "core/PictureDecoder.h"

#include <QFutureWatcher>
#include <QObject>

class QThreadPool;

#include <optional>

// The current picture, decoded off the GUI thread and only as far as the face shows it. A version
// of a file (size, modification time, inode) is decoded once for a placement; a file rewritten on
// disk is decoded again at the next request, and a version that could not be read is not tried
// again until the file changes.
class PictureCache : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Ready,    // picture() is the one asked for
        Decoding, // picture() is still the one shown before (null at first); decoded() follows
        Failed,   // failedFile() and failureReason() tell which version and why
        Gone,     // the file was not there when it was to be read; picture() is the one before
    };

    explicit PictureCache(QObject *parent = nullptr);
    // A decode stuck on a file system that no longer answers is left behind, not waited for.
    ~PictureCache() override;

    // `file` is the version of `path` known now; `side` is the face's side in device pixels, so a
    // picture is read again for a screen of another device-pixel ratio.
    State request(const FileIdentity &file, PicturePlacement placement, int side);

    const PlacedPicture &picture() const { return m_picture; }
    // A file found gone may be back as the same version (a disk plugged in again): look again.
    void forgetGone() { m_gone.reset(); }
    const FileIdentity &failedFile() const { return m_failed; }
    const QString &failureReason() const { return m_failureReason; }

signals:
    // A decode ended, read or not: the face can be drawn again.
    void decoded();

private:
    struct Key
    {
        FileIdentity file;
        PicturePlacement placement = PicturePlacement::TopLeft;
        int side = 0; // device pixels
        bool operator==(const Key &) const = default;
    };
    struct Result
    {
        PlacedPicture picture;
        QString error;
        bool gone = false; // no file there to read
    };

    static Result decode(const Key &key);
    void take(const Key &key, const Result &result);
    void start(const Key &key);
    void finished();

    QThreadPool *m_pool = nullptr; // the clock's own, so that the application's end never waits on it
    PlacedPicture m_picture;
    std::optional<FileIdentity> m_gone; // the version last found not there
    std::optional<Key> m_shown;
    FileIdentity m_failed;
    QString m_failureReason;
    std::optional<Key> m_decoding; // under way on the pool
    std::optional<Key> m_wanted;   // asked for while another was under way
    QFutureWatcher<Result> m_watcher;
};
