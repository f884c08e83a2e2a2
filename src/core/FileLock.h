#pragma once

#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <optional>

// A lock that is a file held with flock(2). The kernel lets it go however its holder ends, so a
// lock is never stale, whatever process number its holder had (every start inside a PID namespace
// is process 1). The file names its holder as QLockFile's does (number, program, host) and goes as
// the lock is given up, as QLockFile's does: QLockFile holds flock on its file too, so a QSettings
// or a QLockFile of another program on the same path and this lock keep each other out.
//
// Only a regular file is ever a lock: the path is looked at without following a link and opened
// without blocking, so that a folder, a FIFO, a device or a link found there is reported at once,
// never waited on or read. Taking the lock never waits longer than it is told to.
class FileLock
{
    Q_DECLARE_TR_FUNCTIONS(FileLock)

public:
    enum class Outcome {
        Locked,   // this lock holds it now
        Held,     // another holder kept it for as long as there was to wait (holder())
        NotAFile, // something other than a regular file is at the path: a folder, a FIFO, a device, a link
        Unusable, // no file could be made or opened at the path (a read-only or missing folder)
    };

    // Who holds the lock, as the holder wrote it.
    struct Holder
    {
        qint64 pid = 0;
        QString program;
        QString host;
    };

    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock, trying again until `wait` has passed while another process holds it.
    Outcome lock(std::chrono::milliseconds wait);
    bool isLocked() const { return m_fd >= 0; }
    // Removes the file and lets the lock go.
    void unlock();

    QString path() const { return m_path; }
    // Who held the lock at the last try (after Outcome::Held), when the holder named itself.
    std::optional<Holder> holder() const { return m_holder; }
    // Why the lock could not be taken, in one line that names the file (after any outcome but Locked).
    QString problem() const;

private:
    QString m_path;
    int m_fd = -1;
    Outcome m_outcome = Outcome::Locked;
    int m_error = 0;    // errno of the last failure
    quint32 m_mode = 0; // what was found at the path, for Outcome::NotAFile
    std::optional<Holder> m_holder;
};
