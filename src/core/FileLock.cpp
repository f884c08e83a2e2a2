#include "core/FileLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long to sleep between tries while another process holds the lock.
constexpr qint64 RetryMs = 20;
// A holder writes three short lines; more than this is not a lock's.
constexpr ssize_t MaxHolderBytes = 1024;

// Opened without following a link, without blocking (a FIFO), and never as a terminal.
constexpr int OpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool sameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

std::optional<FileLock::Holder> readHolder(int fd)
{
    char bytes[MaxHolderBytes];
    const ssize_t size = ::pread(fd, bytes, sizeof bytes, 0);
    if (size <= 0)
        return std::nullopt;
    const QList<QByteArray> lines = QByteArray(bytes, size).split('\n');
    bool isNumber = false;
    FileLock::Holder holder;
    holder.pid = lines.value(0).toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    holder.program = QString::fromUtf8(lines.value(1));
    holder.host = QString::fromUtf8(lines.value(2));
    return holder;
}

void writeHolder(int fd)
{
    const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
    // A lock file that could only be opened for reading still locks; it just can't say who holds it.
    if (::ftruncate(fd, 0) != 0)
        return;
    if (::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size()) {
        // Half a holder names nobody: the file is left empty where it can be, and locks all the same.
        const int emptied = ::ftruncate(fd, 0);
        Q_UNUSED(emptied);
    }
}

} // namespace

FileLock::FileLock(const QString &path)
    : m_path(path)
{}

FileLock::~FileLock()
{
    unlock();
}

FileLock::Outcome FileLock::lock(std::chrono::milliseconds wait)
{
    if (m_fd >= 0)
        return m_outcome = Outcome::Locked;
    const QByteArray path = QFile::encodeName(m_path);
    const QDeadlineTimer deadline(wait);
    m_holder.reset();
    const auto fail = [this](Outcome outcome, int error, quint32 mode = 0) {
        m_error = error;
        m_mode = mode;
        return m_outcome = outcome;
    };
    forever
    {
        // Looked at before it is opened: opening a device may do something.
        struct stat seen = {};
        if (::lstat(path.constData(), &seen) == 0 && !S_ISREG(seen.st_mode))
            return fail(Outcome::NotAFile, 0, seen.st_mode);
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | OpenFlags, 0666);
        // A lock file that is there already can be held from a folder that can't be written.
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = ::open(path.constData(), O_RDONLY | OpenFlags);
        if (fd < 0) {
            const int error = errno;
            if (::lstat(path.constData(), &seen) == 0 && !S_ISREG(seen.st_mode))
                return fail(Outcome::NotAFile, error, seen.st_mode);
            return fail(Outcome::Unusable, error);
        }
        // Whatever took the path's place since the look.
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return fail(Outcome::NotAFile, 0, opened.st_mode);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // A holder removes the file as it lets go: the lock of a file that is no longer at the
            // path keeps nobody out.
            struct stat now = {};
            if (::lstat(path.constData(), &now) == 0 && sameFile(now, opened)) {
                m_fd = fd;
                writeHolder(fd);
                return m_outcome = Outcome::Locked;
            }
        } else if (errno != EWOULDBLOCK) {
            const int error = errno;
            ::close(fd);
            return fail(Outcome::Unusable, error);
        } else {
            m_holder = readHolder(fd);
        }
        ::close(fd);
        if (deadline.hasExpired())
            return fail(Outcome::Held, EWOULDBLOCK);
        QThread::msleep(quint64(std::min(RetryMs, deadline.remainingTime())));
    }
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, and only while it is still this lock's file; whoever waits on it
    // then finds it gone and makes a new one.
    const QByteArray path = QFile::encodeName(m_path);
    struct stat held = {};
    struct stat there = {};
    if (::fstat(m_fd, &held) == 0 && ::lstat(path.constData(), &there) == 0 && sameFile(held, there))
        ::unlink(path.constData());
    ::close(m_fd);
    m_fd = -1;
}

QString FileLock::problem() const
{
    const QString path = QDir::toNativeSeparators(m_path);
    switch (m_outcome) {
    case Outcome::Locked:
        break;
    case Outcome::Held:
        if (m_holder)
            return tr("ロックファイル %1 はプロセス %2 (%3) が持っています。")
                .arg(path)
                .arg(m_holder->pid)
                .arg(m_holder->program);
        return tr("ロックファイル %1 は他のプロセスが持っています。").arg(path);
    case Outcome::NotAFile:
        if (S_ISDIR(m_mode))
            return tr("ロックファイル %1 がフォルダーです。").arg(path);
        if (S_ISLNK(m_mode))
            return tr("ロックファイル %1 がシンボリックリンクです。").arg(path);
        return tr("ロックファイル %1 が通常のファイルではありません。").arg(path);
    case Outcome::Unusable:
        if (m_error == EACCES || m_error == EROFS || m_error == EPERM)
            return tr("ロックファイル %1 を作成できません（フォルダーに書き込めません）。").arg(path);
        if (m_error == ENOENT || m_error == ENOTDIR)
            return tr("ロックファイル %1 を作成できません（フォルダーがありません）。").arg(path);
        return tr("ロックファイル %1 を作成できません（%2）。")
            .arg(path, QString::fromLocal8Bit(std::strerror(m_error)));
    }
    return {};
}
