#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <optional>

namespace {

// What a later start asks, one line: to come to the front, or to make a change. A line asking the
// clock to go back to its reset place may come first.
constexpr char Raise[] = "raise\n";
constexpr QByteArrayView Change = "display ";
constexpr char ResetPosition[] = "reset-position\n";
// What the running clock answers a later start, one line each.
constexpr char Shown[] = "shown\n";
constexpr char Hidden[] = "hidden\n";
constexpr char Changed[] = "changed\n";
constexpr QByteArrayView NotSaved = "not saved: ";
// A request is a few dozen bytes; a client that sends more, or no line, is no later start.
constexpr qint64 MaxRequestBytes = 1024;

// Sends `request` to a clock listening at `socketPath`. Its answer, or nothing when no clock
// answers within `wait`; `reason` gets what the answer says beside it.
std::optional<SingleInstance::Claim> askRunningClock(const QString &socketPath, std::chrono::milliseconds wait,
                                                     const QByteArray &request, QString *reason)
{
    const QDeadlineTimer deadline(wait);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return std::nullopt;
    socket.write(request);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
    }
    const QByteArray answer = socket.readLine();
    if (answer == Shown)
        return SingleInstance::Claim::OtherRaised;
    if (answer == Hidden)
        return SingleInstance::Claim::OtherNotRaised;
    if (answer == Changed)
        return SingleInstance::Claim::OtherChanged;
    if (answer.startsWith(NotSaved) && answer.endsWith('\n')) {
        *reason = QString::fromUtf8(answer.sliced(NotSaved.size()).chopped(1));
        return SingleInstance::Claim::OtherNotSaved;
    }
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
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            readRequest(socket);
        }
    });
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::readRequest(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxRequestBytes)
            socket->abort();
        return;
    }
    QByteArray request = socket->readLine(MaxRequestBytes);
    if (request == ResetPosition) {
        emit resetPositionRequested();
        if (!socket->canReadLine())
            return; // the rest of the request comes with the next readyRead
        request = socket->readLine(MaxRequestBytes);
    }
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (request.startsWith(Change)) {
        // Answered at once, with the truth: whatever the clock then shows the user (a warning of a
        // save that failed) does not hold the start up.
        const DisplayChange change = DisplayChange::fromText(QByteArrayView(request).sliced(Change.size()).trimmed());
        const ChangeOutcome outcome = m_changeHandler ? m_changeHandler(change) : ChangeOutcome{};
        if (outcome.saved)
            socket->write(Changed);
        else
            socket->write(NotSaved.toByteArray() + outcome.reason.simplified().toUtf8() + '\n');
        socket->flush();
        socket->disconnectFromServer();
        return;
    }
    m_waiting.append(socket);
    emit raiseRequested();
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds answerWait, const DisplayChange &change)
{
    const bool locked = m_lock.tryLock(0);
    const QLockFile::LockError error = m_lock.error();
    // Asked even with the lock in hand: a clock may run without it (see Unlocked). Where nothing
    // listens, the socket refuses at once.
    const QByteArray request = (m_askToResetPosition ? QByteArray(ResetPosition) : QByteArray())
        + (change.isEmpty() ? QByteArray(Raise) : Change.toByteArray() + change.toText() + '\n');
    if (const std::optional<Claim> answer = askRunningClock(m_socketPath, answerWait, request, &m_answerReason)) {
        if (locked)
            m_lock.unlock();
        return *answer;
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
