#include "app/SingleInstance.h"

#include "core/DisplayValues.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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
constexpr QByteArrayView Refused = "refused: ";
// A request is a few dozen bytes; a client that sends more, or no line, is no later start.
constexpr qint64 MaxRequestBytes = 1024;
// At most this many connections are open at once. A start asks as it connects and is answered at
// once or as the clock shows, so a handful covers any starts a user makes; and the clock never
// spends more than a few of its descriptors (1024 is a common limit) on whatever connects.
constexpr qsizetype MaxConnections = 8;
// A start writes its line as it connects: one that has said nothing within a second, even on a
// busy machine, is no start.
constexpr std::chrono::milliseconds RequestWait(1000);
// A start waits 5 s for the clock to come to the front; the clock keeps it no longer than twice
// that.
constexpr std::chrono::milliseconds RaiseAnswerWait(10000);
// Starts that wait to be taken in, in the socket's own queue: they cost the clock no descriptor.
constexpr int Backlog = 64;
// How long the clock stops taking starts in when it has no descriptor left for one; they wait in
// the queue meanwhile.
constexpr std::chrono::milliseconds AcceptPause(100);
// How often a start looks again for a clock that holds the lock but does not answer yet.
constexpr unsigned long AskAgainMs = 50;
// A lock's holder writes its name as soon as it has it.
constexpr std::chrono::milliseconds NameWait(200);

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
    for (const auto &[start, claim] : {std::pair(NotSaved, SingleInstance::Claim::OtherNotSaved),
                                       std::pair(Refused, SingleInstance::Claim::OtherRefused)}) {
        if (answer.startsWith(start) && answer.endsWith('\n')) {
            *reason = QString::fromUtf8(answer.sliced(start.size()).chopped(1));
            return claim;
        }
    }
    return std::nullopt;
}

// The words of a change that the clock does not take, by the rules of the command line: a name it
// does not know, a value that is no number, or one that the setting does not accept.
QByteArrayList refusedWords(QByteArrayView words)
{
    QByteArrayList refused;
    for (const QByteArray &word : words.toByteArray().split(' ')) {
        if (word.isEmpty())
            continue;
        const DisplayChange asked = DisplayChange::fromText(word);
        const bool accepted = std::any_of(DisplayValues.begin(), DisplayValues.end(),
                                          [&asked](const DisplayValue &value) {
                                              const std::optional<qint32> &wanted = asked.*value.change;
                                              return wanted && value.accepts(*wanted);
                                          });
        if (!accepted)
            refused << word;
    }
    return refused;
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, const QString &lockFile, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_lock(lockFile)
    , m_socketPath(folder + QStringLiteral("/velmora.socket"))
{}

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds answerWait, const DisplayChange &change)
{
    using namespace std::chrono_literals;
    const QDeadlineTimer deadline(answerWait);
    const QByteArray request = (m_askToResetPosition ? QByteArray(ResetPosition) : QByteArray())
        + (change.isEmpty() ? QByteArray(Raise) : Change.toByteArray() + change.toText() + '\n');
    // Where nothing listens, the socket refuses at once. A clock that answers is left its lock as it
    // is, whatever it is.
    const auto ask = [&]() -> std::optional<Claim> {
        if (m_folder.isEmpty())
            return std::nullopt;
        const std::chrono::milliseconds wait(deadline.remainingTime());
        return askRunningClock(m_socketPath, wait, request, &m_answerReason);
    };
    // The lock lives beside the store, whose folder a first start has yet to make.
    QDir().mkpath(QFileInfo(m_lock.path()).path());
    // A holder that has not written its name yet has only just taken the lock, and is given a moment
    // to.
    const QDeadlineTimer nameWait(NameWait);
    const auto heldByAClock = [this, &nameWait] {
        const std::optional<FileLock::Holder> holder = m_lock.holder();
        return holder ? holder->program == QCoreApplication::applicationName() : !nameWait.hasExpired();
    };
    std::optional<Claim> answer = ask();
    FileLock::Outcome lock = answer ? FileLock::Outcome::Locked : m_lock.lock(0ms);
    // A clock that holds the lock and does not answer yet is starting, and listens in a moment;
    // unless it can't make its socket (something else in its place, a folder it can't write), and
    // never will.
    while (!answer && lock == FileLock::Outcome::Held && heldByAClock() && socketPlaceProblem().isEmpty()
           && !deadline.hasExpired()) {
        QThread::msleep(AskAgainMs);
        answer = ask();
        if (!answer)
            lock = m_lock.lock(0ms);
    }
    if (answer) {
        m_lock.unlock();
        return *answer;
    }
    const std::optional<FileLock::Holder> holder = m_lock.holder();
    if (lock == FileLock::Outcome::Held && holder && heldByAClock()) {
        m_problem = tr("Velmora (プロセス %1) がロックを持っていますが、応答しません。").arg(holder->pid)
            + socketPlaceProblem();
        return Claim::OtherSilent;
    }
    QString lockProblem;
    if (lock == FileLock::Outcome::Held && holder)
        lockProblem = tr("ロックファイル %1 を持つプロセス %2 が応答しません。")
                          .arg(QDir::toNativeSeparators(m_lock.path()))
                          .arg(holder->pid);
    else if (lock != FileLock::Outcome::Locked)
        lockProblem = m_lock.problem();
    const std::optional<QString> notListening = listen();
    m_problem = lockProblem + notListening.value_or(QString());
    if (lock == FileLock::Outcome::Locked)
        return notListening ? Claim::Unreachable : Claim::Claimed;
    return notListening ? Claim::Unguarded : Claim::Unlocked;
}

QString SingleInstance::socketPlaceProblem() const
{
    // Qt gives none where neither $XDG_RUNTIME_DIR nor its own place in /tmp can be used.
    if (m_folder.isEmpty())
        return tr("実行時フォルダーがありません。");
    const QString path = QDir::toNativeSeparators(m_socketPath);
    struct stat place = {};
    if (::lstat(QFile::encodeName(m_socketPath).constData(), &place) == 0 && !S_ISSOCK(place.st_mode)) {
        if (S_ISDIR(place.st_mode))
            return tr("ソケット %1 の場所にフォルダーがあります。").arg(path);
        return tr("ソケット %1 の場所にソケットではないファイルがあります。").arg(path);
    }
    // As the clock itself may write there: root's right to write anywhere counts, a read-only
    // file system does not.
    if (::faccessat(AT_FDCWD, QFile::encodeName(m_folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return cantMakeSocket(errno);
    return {};
}

QString SingleInstance::cantMakeSocket(int error) const
{
    const QString path = QDir::toNativeSeparators(m_socketPath);
    if (error == EACCES || error == EROFS || error == EPERM)
        return tr("ソケット %1 を作成できません（フォルダーに書き込めません）。").arg(path);
    if (error == ENOENT || error == ENOTDIR)
        return tr("ソケット %1 を作成できません（フォルダーがありません）。").arg(path);
    return tr("ソケット %1 を作成できません（%2）。").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

std::optional<QString> SingleInstance::listen()
{
    // Something else in the socket's place is not the clock's to remove; a socket there was left
    // by a crash, or by a clock that no longer answers, and gives way.
    if (const QString problem = socketPlaceProblem(); !problem.isEmpty())
        return problem;
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return tr("ソケット %1 のパスが長すぎます。").arg(QDir::toNativeSeparators(m_socketPath));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ::unlink(path.constData());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    struct stat made = {};
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener, Backlog) != 0 || ::lstat(path.constData(), &made) != 0) {
        const int error = errno;
        if (listener >= 0)
            ::close(listener);
        return cantMakeSocket(error);
    }
    m_listener = listener;
    m_listenerInode = made.st_ino;
    m_acceptNotifier = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return std::nullopt;
}

void SingleInstance::acceptConnections()
{
    // A few at a time, so that a flood of connections does not hold up the clock.
    for (qsizetype taken = 0; taken < MaxConnections; ++taken) {
        const int descriptor = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            adopt(descriptor);
            continue;
        }
        if (errno == EAGAIN) // every start in the queue is in
            return;
        // A start that gave up before it was taken in.
        if (errno == ECONNABORTED || errno == EINTR || errno == EPROTO)
            continue;
        // No descriptor to take it in with (EMFILE, ENFILE, ENOBUFS, ENOMEM): the starts wait in the
        // queue until the clock has some again. The listener stays; a notifier left on would only
        // wake the clock again at once.
        m_acceptNotifier->setEnabled(false);
        QTimer::singleShot(AcceptPause, m_acceptNotifier,
                           [notifier = m_acceptNotifier] { notifier->setEnabled(true); });
        return;
    }
}

void SingleInstance::adopt(int descriptor)
{
    auto *socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    // A start asks as it connects, and is answered at once or when the clock shows: only an idle or
    // a slow client grows old, and the oldest makes room. One that waits for the clock to come to
    // the front has asked, and goes last.
    while (m_connections.size() >= MaxConnections) {
        const auto idle = std::find_if(m_connections.cbegin(), m_connections.cend(),
                                       [this](QLocalSocket *open) { return !m_waiting.contains(open); });
        drop(idle != m_connections.cend() ? *idle : m_connections.constFirst());
    }
    m_connections.append(socket);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    QTimer::singleShot(RequestWait, socket, [this, socket] {
        if (!m_waiting.contains(socket))
            drop(socket);
    });
    readRequest(socket);
}

void SingleInstance::drop(QLocalSocket *socket)
{
    if (!m_connections.removeOne(socket))
        return;
    m_waiting.removeOne(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    // Read whole before any of it is made: a line asking for the reset place comes with the one
    // it goes with, and a refused request makes nothing.
    const QByteArray buffered = socket->peek(MaxRequestBytes + 1);
    const bool resetPosition = buffered.startsWith(ResetPosition);
    if (buffered.count('\n') < (resetPosition ? 2 : 1)) {
        if (buffered.size() > MaxRequestBytes)
            drop(socket);
        return;
    }
    if (resetPosition)
        socket->readLine(MaxRequestBytes);
    const QByteArray request = socket->readLine(MaxRequestBytes);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const auto answer = [socket](const QByteArray &line) {
        socket->write(line);
        socket->flush();
        socket->disconnectFromServer();
    };
    if (request == Raise) {
        if (resetPosition)
            emit resetPositionRequested();
        m_waiting.append(socket);
        QTimer::singleShot(RaiseAnswerWait, socket, [this, socket] { drop(socket); });
        emit raiseRequested();
        return;
    }
    if (!request.startsWith(Change)) {
        answer(Refused.toByteArray() + tr("時計にはわからない依頼です。").toUtf8() + '\n');
        return;
    }
    // Held to the rules of the command line: a value it would refuse is never made or stored.
    const QByteArrayView words = QByteArrayView(request).sliced(Change.size()).trimmed();
    if (const QByteArrayList refused = refusedWords(words); !refused.isEmpty()) {
        const QString said = QString::fromUtf8(refused.join(' ')).simplified();
        answer(Refused.toByteArray() + tr("時計は %1 を受け付けません。").arg(said).toUtf8() + '\n');
        return;
    }
    if (resetPosition)
        emit resetPositionRequested();
    // Answered at once, with the truth: whatever the clock then shows the user (a warning of a
    // save that failed) does not hold the start up.
    const ChangeOutcome outcome = m_changeHandler ? m_changeHandler(DisplayChange::fromText(words)) : ChangeOutcome{};
    if (outcome.saved)
        answer(Changed);
    else
        answer(NotSaved.toByteArray() + outcome.reason.simplified().toUtf8() + '\n');
}

void SingleInstance::answerRaise(bool shown)
{
    // Each may be gone from the list as soon as it is answered.
    for (QLocalSocket *socket : std::exchange(m_waiting, {})) {
        socket->write(shown ? Shown : Hidden);
        socket->flush();
        socket->disconnectFromServer();
    }
}

void SingleInstance::release()
{
    for (QLocalSocket *socket : QList(m_connections))
        drop(socket);
    if (m_listener >= 0) {
        delete m_acceptNotifier;
        m_acceptNotifier = nullptr;
        ::close(m_listener);
        m_listener = -1;
        // Removed only while it is still this clock's.
        const QByteArray path = QFile::encodeName(m_socketPath);
        struct stat there = {};
        if (::lstat(path.constData(), &there) == 0 && S_ISSOCK(there.st_mode) && there.st_ino == m_listenerInode)
            ::unlink(path.constData());
    }
    m_lock.unlock();
}
