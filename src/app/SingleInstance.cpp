#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <optional>

namespace {

// What the running clock answers a later start, one line each.
constexpr char Shown[] = "shown\n";
constexpr char Hidden[] = "hidden\n";
// What a later start may ask besides: the connection alone asks the clock to come to the front.
constexpr char ResetPosition[] = "reset-position\n";

// Asks a clock listening at `socketPath` to come to the front, and for `request` besides. Its
// answer (whether it is at the front now), or nothing when no clock answers within `wait`.
std::optional<bool> askRunningClock(const QString &socketPath, const QByteArray &request,
                                    std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return std::nullopt;
    if (!request.isEmpty()) {
        socket.write(request);
        socket.waitForBytesWritten(int(deadline.remainingTime()));
    }
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
    }
    const QByteArray answer = socket.readLine();
    if (answer == Shown)
        return true;
    if (answer == Hidden)
        return false;
    return std::nullopt;
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_lockPath(folder + QStringLiteral("/velmora.lock"))
    , m_lock(m_lockPath)
    , m_socketPath(folder + QStringLiteral("/velmora.socket"))
{
    // Never stale by its age, since the clock runs for days; claim() looks at who holds it instead.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // A clock of an earlier version asks nothing besides; one that asks what this clock
            // doesn't know is still brought to the front.
            const auto readRequests = [this, socket] {
                while (socket->canReadLine()) {
                    if (socket->readLine() == ResetPosition)
                        emit resetPositionRequested();
                }
            };
            connect(socket, &QLocalSocket::readyRead, this, readRequests);
            m_waiting.append(socket);
            emit raiseRequested();
            readRequests();
        }
    });
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds answerWait)
{
    const bool locked = m_lock.tryLock(0);
    const QLockFile::LockError error = m_lock.error();
    // Asked even with the lock in hand: a clock may run without it (see Unlocked). Where nothing
    // listens, the socket refuses at once.
    if (const std::optional<bool> shown = askRunningClock(
            m_socketPath, m_askToResetPosition ? QByteArray(ResetPosition) : QByteArray(), answerWait)) {
        if (locked)
            m_lock.unlock();
        return *shown ? Claim::OtherRaised : Claim::OtherNotRaised;
    }
    // No clock answers. A lock that no process holds any more (its holder crashed, whatever
    // process now has its number) is taken over: removeStaleLockFile() removes only a lock that
    // it can lock itself.
    if (locked || (error == QLockFile::LockFailedError && m_lock.removeStaleLockFile() && m_lock.tryLock(0))) {
        listen();
        return Claim::Claimed;
    }
    m_lockProblem = describeLockProblem(error);
    // Listening all the same lets a later start find this clock.
    listen();
    return Claim::Unlocked;
}

QString SingleInstance::describeLockProblem(QLockFile::LockError error) const
{
    const QString path = QDir::toNativeSeparators(m_lockPath);
    switch (error) {
    case QLockFile::NoError:
        break;
    case QLockFile::PermissionError:
        return tr("ロックファイル %1 を作成できません（フォルダーに書き込めません）。").arg(path);
    case QLockFile::UnknownError:
        return tr("ロックファイル %1 を作成できません。").arg(path);
    case QLockFile::LockFailedError:
        if (QFileInfo(m_lockPath).isDir())
            return tr("ロックファイル %1 がフォルダーです。").arg(path);
        qint64 holder = 0;
        QString host, program;
        if (m_lock.getLockInfo(&holder, &host, &program))
            return tr("ロックファイル %1 を持つプロセス %2 が応答しません。").arg(path).arg(holder);
        return tr("ロックファイル %1 を読めません。").arg(path);
    }
    return {};
}

void SingleInstance::listen()
{
    QLocalServer::removeServer(m_socketPath); // a socket left by a crash, or by a clock that no longer answers
    m_server.listen(m_socketPath);
}

void SingleInstance::answerRaise(bool shown)
{
    for (const QPointer<QLocalSocket> &socket : std::as_const(m_waiting)) {
        if (!socket)
            continue;
        socket->write(shown ? Shown : Hidden);
        socket->flush();
        socket->disconnectFromServer();
    }
    m_waiting.clear();
}

void SingleInstance::release()
{
    m_server.close();
    if (m_lock.isLocked())
        m_lock.unlock();
}
