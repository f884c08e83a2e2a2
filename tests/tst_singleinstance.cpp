#include "app/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

Q_DECLARE_METATYPE(DisplayChange)

namespace {

// A clock that runs elsewhere: it listens on the socket of `folder` on a thread of its own, so
// that the start under test may block while it waits for the answer, and gives `answer` to
// every start that asks.
class AnsweringClock : public QThread
{
public:
    AnsweringClock(const QString &folder, const QByteArray &answer)
        : m_socketPath(folder + "/velmora.socket")
        , m_answer(answer)
    {
        start();
        m_listening.acquire();
    }
    ~AnsweringClock() override
    {
        quit();
        wait();
    }

    std::atomic<int> asked = 0;

protected:
    void run() override
    {
        QLocalServer server;
        QLocalServer::removeServer(m_socketPath);
        server.listen(m_socketPath);
        QObject::connect(&server, &QLocalServer::newConnection, [&] {
            while (QLocalSocket *socket = server.nextPendingConnection()) {
                // As a clock does, the answer follows the request read whole: a socket closed with
                // the request unread is reset, and the asking side may lose the answer with it.
                const auto answer = [this, socket] {
                    if (!socket->canReadLine())
                        return;
                    socket->readAll();
                    QObject::disconnect(socket, &QLocalSocket::readyRead, socket, nullptr);
                    ++asked;
                    socket->write(m_answer);
                    socket->flush();
                    socket->disconnectFromServer();
                };
                QObject::connect(socket, &QLocalSocket::readyRead, socket, answer);
                answer();
            }
        });
        m_listening.release();
        exec();
    }

private:
    QString m_socketPath;
    QByteArray m_answer;
    QSemaphore m_listening;
};

// While it lives, the calling thread can't write where its file permissions forbid it, even as
// root (test machines often run as root, which writes anywhere).
class WithoutWriteOverride
{
public:
    WithoutWriteOverride()
    {
        if (::geteuid() != 0)
            return;
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutWriteOverride()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool ready() const { return ::geteuid() != 0 || m_lowered; }

private:
    __user_cap_header_struct m_header = {};
    __user_cap_data_struct m_saved[2] = {};
    bool m_lowered = false;
};

QByteArray lockOf(qint64 pid, const QByteArray &program)
{
    return QByteArray::number(pid) + '\n' + program + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// What is at `path`, and what a regular file there holds; a FIFO, a device or a link is not read.
QByteArray contents(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return "(nothing)";
    if (S_ISLNK(status.st_mode))
        return "(link to " + QFile::encodeName(QFile::symLinkTarget(path)) + ")";
    if (!S_ISREG(status.st_mode))
        return "(mode " + QByteArray::number(status.st_mode, 8) + ")";
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// While it lives, the process may open only `spare` more files than it has open now.
class DescriptorLimit
{
public:
    explicit DescriptorLimit(int spare)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        // Less the descriptor that lists them.
        const qsizetype open = QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size() - 1;
        const rlimit lowered{rlim_t(open + spare), m_saved.rlim_max};
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    bool ready() const { return m_lowered; }

private:
    rlimit m_saved = {};
    bool m_lowered = false;
};

// Connects `client`, a socket of its own, to the clock's socket, as a start does; it says nothing.
bool connectIdly(int client, const QString &socketPath)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return ::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

DisplayChange clickThroughOff()
{
    DisplayChange change;
    change.clickThrough = 0;
    return change;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondStartAsksTheFirstToRaise_data();
    void secondStartAsksTheFirstToRaise();
    void secondStartSendsAChange_data();
    void secondStartSendsAChange();
    void requestOutsideTheRulesIsRefused_data();
    void requestOutsideTheRulesIsRefused();
    void answerIsTheOnlyProofOfAClock_data();
    void answerIsTheOnlyProofOfAClock();
    void socketPlaceThatCantBeListenedOn_data();
    void socketPlaceThatCantBeListenedOn();
    void silentConnectionIsDropped();
    void waitingStartOutlastsIdleConnections();
    void descriptorsRunningOut_data();
    void descriptorsRunningOut();
};

void TestSingleInstance::secondStartAsksTheFirstToRaise_data()
{
    QTest::addColumn<bool>("resetPosition"); // the second start was given --reset-position
    QTest::newRow("to the front") << false;
    QTest::newRow("to the front and back to the reset place") << true;
}

void TestSingleInstance::secondStartAsksTheFirstToRaise()
{
    QFETCH(bool, resetPosition);
    QTemporaryDir folder;
    SingleInstance first(folder.path(), folder.filePath("velmora.lock"));
    QCOMPARE(first.claim(), SingleInstance::Claim::Claimed);
    QSignalSpy raise(&first, &SingleInstance::raiseRequested);
    QSignalSpy reset(&first, &SingleInstance::resetPositionRequested);

    // The second start blocks while it waits for the answer, so it asks from a thread of its own.
    std::atomic<int> claim = -1;
    QThread *second = QThread::create([&folder, &claim, resetPosition] {
        SingleInstance instance(folder.path(), folder.filePath("velmora.lock"));
        instance.askToResetPosition(resetPosition);
        claim = int(instance.claim());
    });
    second->start();
    QVERIFY(raise.wait(2000));
    QCOMPARE(claim.load(), -1); // no answer yet: the clock has not said where it is
    if (resetPosition)
        QTRY_COMPARE(reset.size(), 1);
    first.answerRaise(true);
    QVERIFY(second->wait(5000));
    delete second;
    QCOMPARE(SingleInstance::Claim(claim.load()), SingleInstance::Claim::OtherRaised);
    QCOMPARE(reset.size(), resetPosition ? 1 : 0);
    QCOMPARE(raise.size(), 1);
}

void TestSingleInstance::secondStartSendsAChange_data()
{
    QTest::addColumn<DisplayChange>("change");
    QTest::addColumn<QString>("notSaved"); // why the clock could not save it; empty: saved
    QTest::addColumn<SingleInstance::Claim>("claim");
    using Claim = SingleInstance::Claim;
    // Size, shape, opacity, below, click-through, face opacity, keep-shape, smooth.
    QTest::newRow("every setting") << DisplayChange{300, 1, 20, 0, 1, 40, 1, 1} << "" << Claim::OtherChanged;
    QTest::newRow("click-through off alone")
        << DisplayChange{{}, {}, {}, {}, 0, {}, {}, {}} << "" << Claim::OtherChanged;
    QTest::newRow("keep-shape on alone") << DisplayChange{{}, {}, {}, {}, {}, {}, 1, {}} << "" << Claim::OtherChanged;
    QTest::newRow("smooth off alone") << DisplayChange{{}, {}, {}, {}, {}, {}, {}, 0} << "" << Claim::OtherChanged;
    // The command line refuses it, and so does the clock: nothing is made.
    QTest::newRow("a negative value") << DisplayChange{-1, {}, {}, {}, {}, {}, {}, {}} << "" << Claim::OtherRefused;
    QTest::newRow("made but not saved") << DisplayChange{200, {}, {}, {}, {}, {}, {}, {}}
                                        << "設定を保存できませんでした。 /home/u/.config/Kestrune/0021.conf"
                                        << Claim::OtherNotSaved;
}

// A start with a change hands it to the clock that runs, which makes it and answers at once with
// what became of it: the start ends there, and the clock is not asked to come to the front.
void TestSingleInstance::secondStartSendsAChange()
{
    QFETCH(DisplayChange, change);
    QFETCH(QString, notSaved);
    QFETCH(SingleInstance::Claim, claim);
    QTemporaryDir folder;
    SingleInstance first(folder.path(), folder.filePath("velmora.lock"));
    QCOMPARE(first.claim(), SingleInstance::Claim::Claimed);
    QSignalSpy raise(&first, &SingleInstance::raiseRequested);
    QList<DisplayChange> received;
    first.setChangeHandler([&received, &notSaved](const DisplayChange &asked) {
        received.append(asked);
        // A reason of two lines, as a failed save's is, comes as one.
        return SingleInstance::ChangeOutcome{notSaved.isEmpty(), QString(notSaved).replace(u' ', u'\n')};
    });

    std::atomic<int> answered = -1;
    QString reason;
    QThread *second = QThread::create([&folder, &answered, &reason, change] {
        SingleInstance instance(folder.path(), folder.filePath("velmora.lock"));
        answered = int(instance.claim(std::chrono::seconds(5), change));
        reason = instance.answerReason();
    });
    second->start();
    QTRY_VERIFY(second->isFinished());
    delete second;
    QCOMPARE(SingleInstance::Claim(answered.load()), claim);
    QCOMPARE(raise.size(), 0);
    if (claim == SingleInstance::Claim::OtherRefused) {
        QVERIFY(received.isEmpty());
        QVERIFY2(reason.contains("Size=-1"), qPrintable(reason));
        return;
    }
    QCOMPARE(reason, notSaved);
    QCOMPARE(received.size(), 1);
    QVERIFY(received.constFirst() == change);
}

void TestSingleInstance::requestOutsideTheRulesIsRefused_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("named"); // what the refusal names
    QTest::newRow("size too large") << QByteArray("display Size=99999\n") << QByteArray("Size=99999");
    QTest::newRow("negative opacity") << QByteArray("display Opacity=-5\n") << QByteArray("Opacity=-5");
    QTest::newRow("click-through neither on nor off")
        << QByteArray("display ClickThrough=9\n") << QByteArray("ClickThrough=9");
    QTest::newRow("largest integer") << QByteArray("display Opacity=2147483647\n") << QByteArray("Opacity=2147483647");
    QTest::newRow("past 32 bits") << QByteArray("display Size=4294967496\n") << QByteArray("Size=4294967496");
    QTest::newRow("one bad value among good ones")
        << QByteArray("display Size=200 Shape=7 Below=1\n") << QByteArray("Shape=7");
    QTest::newRow("no number") << QByteArray("display Size=big\n") << QByteArray("Size=big");
    QTest::newRow("no value") << QByteArray("display Size\n") << QByteArray("Size");
    QTest::newRow("a name the clock does not know") << QByteArray("display Colour=3\n") << QByteArray("Colour=3");
    QTest::newRow("a request the clock does not know") << QByteArray("quit\n") << QByteArray();
    QTest::newRow("back to the reset place, with a bad value")
        << QByteArray("reset-position\ndisplay Size=99999\n") << QByteArray("Size=99999");
}

// Whatever talks to the socket is held to the rules of the command line: a value it would refuse
// is answered with the reason, and nothing of the request is made or stored.
void TestSingleInstance::requestOutsideTheRulesIsRefused()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, named);
    QTemporaryDir folder;
    SingleInstance clock(folder.path(), folder.filePath("velmora.lock"));
    QCOMPARE(clock.claim(), SingleInstance::Claim::Claimed);
    QSignalSpy raise(&clock, &SingleInstance::raiseRequested);
    QSignalSpy reset(&clock, &SingleInstance::resetPositionRequested);
    int changes = 0;
    clock.setChangeHandler([&changes](const DisplayChange &) {
        ++changes;
        return SingleInstance::ChangeOutcome{};
    });

    QLocalSocket client;
    client.connectToServer(folder.filePath("velmora.socket"));
    QVERIFY(client.waitForConnected(1000));
    client.write(request);
    QTRY_VERIFY(client.canReadLine());
    const QByteArray answer = client.readLine();
    QVERIFY2(answer.startsWith("refused: ") && answer.endsWith('\n') && answer.contains(named), answer.constData());
    QCOMPARE(answer.count('\n'), 1);
    QCOMPARE(changes, 0);
    QCOMPARE(raise.size(), 0);
    QCOMPARE(reset.size(), 0);
}

void TestSingleInstance::answerIsTheOnlyProofOfAClock_data()
{
    QTest::addColumn<QString>("lock");      // what is at velmora.lock
    QTest::addColumn<QByteArray>("answer"); // of a clock on the socket; none: no clock listens
    QTest::addColumn<SingleInstance::Claim>("claim");

    using Claim = SingleInstance::Claim;
    // Without an answer the clock starts: under the lock where nobody holds it, else without it,
    // listening all the same. A clock that holds the lock lives, answer or not.
    const QList<std::pair<const char *, Claim>> locks = {
        {"none", Claim::Claimed},
        {"empty", Claim::Claimed},
        {"junk", Claim::Claimed},
        {"stale: its PID is another live program's", Claim::Claimed},
        {"stale: its PID is this process's", Claim::Claimed},
        {"folder", Claim::Unlocked},
        {"FIFO", Claim::Unlocked},
        {"link to /dev/zero", Claim::Unlocked},
        {"link to a folder", Claim::Unlocked},
        {"held by a process that does not answer", Claim::Unlocked},
        {"held by a clock that does not answer", Claim::OtherSilent},
        // Neither a lock nor a socket: nothing would tell a later start of this clock.
        {"unwritable folder", Claim::Unguarded},
    };
    for (const auto &[lock, claim] : locks) {
        QTest::addRow("%s, no clock", lock) << QString(lock) << QByteArray() << claim;
        QTest::addRow("%s, a clock answers", lock) << QString(lock) << QByteArray("shown\n") << Claim::OtherRaised;
    }
    QTest::newRow("a clock answers it could not come to the front")
        << "held by a process that does not answer" << QByteArray("hidden\n") << Claim::OtherNotRaised;
    QTest::newRow("a clock that says something else is none") << "none" << QByteArray("what?\n") << Claim::Claimed;
}

void TestSingleInstance::answerIsTheOnlyProofOfAClock()
{
    QFETCH(QString, lock);
    QFETCH(QByteArray, answer);
    QFETCH(SingleInstance::Claim, claim);

    QTemporaryDir folder;
    const auto writableAgain = qScopeGuard(
        [&folder] { QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    const QString lockPath = folder.filePath("velmora.lock");
    const QByteArray encodedLockPath = QFile::encodeName(lockPath);
    const auto writeLock = [&](const QByteArray &text) {
        QFile file(lockPath);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QProcess other; // a live program that is no clock
    const auto stopOther = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished();
    });
    if (lock == "empty") {
        QVERIFY(writeLock({}));
    } else if (lock == "junk") {
        QVERIFY(writeLock("not a lock at all\n\x01\x02"));
    } else if (lock == "folder") {
        QVERIFY(QDir(folder.path()).mkdir("velmora.lock"));
    } else if (lock == "FIFO") {
        QCOMPARE(::mkfifo(encodedLockPath.constData(), 0600), 0);
    } else if (lock == "link to /dev/zero") {
        QVERIFY(QFile::link("/dev/zero", lockPath));
    } else if (lock == "link to a folder") {
        QVERIFY(QDir(folder.path()).mkdir("elsewhere"));
        QVERIFY(QFile::link(folder.filePath("elsewhere"), lockPath));
    } else if (lock.startsWith("stale: its PID is another")) {
        other.start("sleep", {"30"});
        QVERIFY(other.waitForStarted());
        QVERIFY(writeLock(lockOf(other.processId(), "sleep")));
    } else if (lock.startsWith("stale: its PID is this")) {
        // As inside a PID namespace, where every start is process 1.
        QVERIFY(writeLock(lockOf(QCoreApplication::applicationPid(), "tst_singleinstance")));
    } else if (lock.startsWith("held")) {
        // flock makes the file before it holds the lock: the line says that it holds it.
        other.start("flock", {lockPath, "sh", "-c", "echo held && exec sleep 30"});
        QVERIFY(other.waitForStarted());
        QTRY_VERIFY(other.canReadLine());
        QCOMPARE(other.readLine(), "held\n");
        // A clock names itself in its lock as this program does.
        const bool clock = lock.contains("clock");
        QVERIFY(writeLock(lockOf(other.processId(), clock ? QCoreApplication::applicationName().toUtf8() : "flock")));
    }
    const QByteArray lockBefore = contents(lockPath);

    std::optional<AnsweringClock> running;
    if (!answer.isEmpty())
        running.emplace(folder.path(), answer);
    const bool unwritable = lock == "unwritable folder";
    if (unwritable)
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    const WithoutWriteOverride asUser;
    QVERIFY(asUser.ready());

    SingleInstance start(folder.path(), folder.filePath("velmora.lock"));
    QElapsedTimer took;
    took.start();
    QCOMPARE(start.claim(std::chrono::seconds(2)), claim);
    // Only a clock that holds the lock is waited for; nothing is waited on for a lock that is no lock.
    if (claim != SingleInstance::Claim::OtherSilent)
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString("took %1 ms").arg(took.elapsed())));

    using Claim = SingleInstance::Claim;
    if (claim == Claim::OtherRaised || claim == Claim::OtherNotRaised) {
        // Found the clock, which was asked once, and left its lock as it was.
        QCOMPARE(running->asked.load(), 1);
        QCOMPARE(contents(lockPath), lockBefore);
        return;
    }
    const bool listening = claim == Claim::Claimed || claim == Claim::Unlocked;
    if (claim == Claim::Claimed) {
        // The lock is this start's now.
        QCOMPARE(contents(lockPath).split('\n').first().toLongLong(), QCoreApplication::applicationPid());
        QVERIFY(start.problem().isEmpty());
    } else {
        // It says why, in one line that names the lock, or its holder; and leaves it as it was.
        const QString named = claim == Claim::OtherSilent ? QString::number(other.processId())
                                                          : QDir::toNativeSeparators(lockPath);
        QVERIFY2(start.problem().contains(named), qPrintable(start.problem()));
        QVERIFY(!start.problem().contains('\n'));
        QCOMPARE(contents(lockPath), lockBefore);
    }
    // Listening, so that a later start finds this clock even without the lock.
    QLocalSocket later;
    later.connectToServer(folder.filePath("velmora.socket"));
    QCOMPARE(later.waitForConnected(1000), listening);
    start.release();
    QVERIFY(!QFile::exists(folder.filePath("velmora.socket")));
    if (claim == Claim::Claimed)
        QCOMPARE(contents(lockPath), "(nothing)");
}

void TestSingleInstance::socketPlaceThatCantBeListenedOn_data()
{
    QTest::addColumn<QString>("place"); // what is where the socket would be
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a file") << "file";
    QTest::newRow("a link to a socket") << "link";
    QTest::newRow("a runtime folder that can't be written") << "unwritable";
    QTest::newRow("no runtime folder") << "none";
}

// A clock that can't listen can't be reached, and says so; a later start finds it by its lock
// beside the store and starts no second clock, at once.
void TestSingleInstance::socketPlaceThatCantBeListenedOn()
{
    QFETCH(QString, place);
    QTemporaryDir runtime;
    QTemporaryDir store;
    const auto writableAgain = qScopeGuard(
        [&runtime] { QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    const QString folder = place == "none" ? QString() : runtime.path();
    const QString socketPath = runtime.filePath("velmora.socket");
    if (place == "folder") {
        QVERIFY(QDir(runtime.path()).mkdir("velmora.socket"));
    } else if (place == "file") {
        QFile file(socketPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (place == "link") {
        QVERIFY(QFile::link(runtime.filePath("elsewhere.socket"), socketPath));
    } else if (place == "unwritable") {
        QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::ExeOwner));
    }
    // What the problem names: the socket, or the lack of a folder for it.
    const QString named = place == "none" ? SingleInstance::tr("実行時フォルダーがありません。")
                                          : QDir::toNativeSeparators(socketPath);
    using Claim = SingleInstance::Claim;
    SingleInstance first(folder, store.filePath("velmora.lock"));
    {
        const WithoutWriteOverride asUser;
        QVERIFY(asUser.ready());
        QCOMPARE(first.claim(std::chrono::seconds(2)), Claim::Unreachable);
    }
    QVERIFY2(first.problem().contains(named), qPrintable(first.problem()));
    QVERIFY(!first.problem().contains('\n'));

    std::atomic<int> second = -1;
    QString problem;
    QElapsedTimer took;
    took.start();
    QThread *later = QThread::create([&folder, &store, &second, &problem] {
        const WithoutWriteOverride asUser;
        SingleInstance instance(folder, store.filePath("velmora.lock"));
        second = int(instance.claim(std::chrono::seconds(5)));
        problem = instance.problem();
    });
    later->start();
    QVERIFY(later->wait(10000));
    delete later;
    QCOMPARE(Claim(second.load()), Claim::OtherSilent);
    QVERIFY2(took.elapsed() < 1000, qPrintable(QString("took %1 ms").arg(took.elapsed())));
    QVERIFY2(problem.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(problem));
    QVERIFY2(problem.contains(named), qPrintable(problem));

    // What was there stays.
    first.release();
    QCOMPARE(QFileInfo(socketPath).isSymLink(), place == "link");
    QCOMPARE(QFileInfo::exists(socketPath), place == "folder" || place == "file");
}

// A connection that says nothing is dropped after a second: it is no start, and holds nothing of
// the clock's for long.
void TestSingleInstance::silentConnectionIsDropped()
{
    QTemporaryDir folder;
    SingleInstance clock(folder.path(), folder.filePath("velmora.lock"));
    QCOMPARE(clock.claim(), SingleInstance::Claim::Claimed);
    const int silent = newSocket();
    const auto closeSilent = qScopeGuard([silent] { ::close(silent); });
    QVERIFY(connectIdly(silent, folder.filePath("velmora.socket")));
    QElapsedTimer took;
    took.start();
    // The clock's end of it closes: the client reads the end of the stream.
    char byte = 0;
    QTRY_VERIFY_WITH_TIMEOUT(::recv(silent, &byte, 1, MSG_DONTWAIT) == 0, 3000);
    QVERIFY2(took.elapsed() >= 900, qPrintable(QString("dropped after %1 ms").arg(took.elapsed())));
}

// A start that has asked the clock to come to the front is kept while idle connections come and
// go: they make room for each other, not for it.
void TestSingleInstance::waitingStartOutlastsIdleConnections()
{
    QTemporaryDir folder;
    SingleInstance clock(folder.path(), folder.filePath("velmora.lock"));
    QCOMPARE(clock.claim(), SingleInstance::Claim::Claimed);
    QSignalSpy raise(&clock, &SingleInstance::raiseRequested);
    const QString socketPath = folder.filePath("velmora.socket");
    QLocalSocket start;
    start.connectToServer(socketPath);
    QVERIFY(start.waitForConnected(1000));
    start.write("raise\n");
    QVERIFY(raise.wait(2000));

    QList<int> idle;
    const auto closeIdle = qScopeGuard([&idle] {
        for (const int connection : std::as_const(idle))
            ::close(connection);
    });
    for (int i = 0; i < 40; ++i) {
        idle.append(newSocket());
        QVERIFY(connectIdly(idle.constLast(), socketPath));
        QCoreApplication::processEvents();
    }
    QTest::qWait(100);
    clock.answerRaise(true);
    QTRY_VERIFY_WITH_TIMEOUT(start.canReadLine(), 2000);
    QCOMPARE(start.readLine(), "shown\n");
}

void TestSingleInstance::descriptorsRunningOut_data()
{
    QTest::addColumn<bool>("flood"); // idle connections, else a start that comes with no descriptor left
    QTest::newRow("idle connections past the descriptor limit") << true;
    QTest::newRow("a start when no descriptor is left") << false;
}

// The clock stays reachable whatever the socket is sent: idle connections never use up its
// descriptors, and where other things have, the listener waits for some and goes on. Qt's
// QLocalServer stops listening for good at the first accept that fails.
void TestSingleInstance::descriptorsRunningOut()
{
    QFETCH(bool, flood);
    QTemporaryDir folder;
    SingleInstance clock(folder.path(), folder.filePath("velmora.lock"));
    QCOMPARE(clock.claim(), SingleInstance::Claim::Claimed);
    QList<DisplayChange> received;
    clock.setChangeHandler([&received](const DisplayChange &asked) {
        received.append(asked);
        return SingleInstance::ChangeOutcome{};
    });
    const QString socketPath = folder.filePath("velmora.socket");
    QList<int> clients;
    const auto closeClients = qScopeGuard([&clients] {
        for (const int client : std::as_const(clients))
            ::close(client);
    });

    if (flood) {
        // The starts' sockets are made first: only the clock needs descriptors as they connect, as
        // when they are other processes.
        const int idle = 300;
        for (int i = 0; i < idle; ++i)
            clients.append(newSocket());
        QVERIFY(!clients.contains(-1));
        int connected = 0;
        {
            // Room for a few more than the clock keeps at once (8); far too little for 300.
            const DescriptorLimit limit(16);
            QVERIFY(limit.ready());
            for (const int client : std::as_const(clients)) {
                connected += connectIdly(client, socketPath) ? 1 : 0;
                QCoreApplication::processEvents(); // the clock takes them in
            }
            QTest::qWait(200);
        }
        qInfo("%d of %d idle connections made", connected, idle);
    } else {
        // A start that connects; then the process runs out of descriptors before the clock takes
        // it in.
        const int waiting = newSocket();
        QVERIFY(connectIdly(waiting, socketPath));
        QList<int> filling;
        {
            const DescriptorLimit limit(16);
            QVERIFY(limit.ready());
            for (int fill; (fill = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                filling.append(fill);
            QCOMPARE(errno, EMFILE);
            QTest::qWait(300);
            for (const int fill : std::as_const(filling))
                ::close(fill);
        }
        // The start that waited is taken in once there are descriptors again, and answered.
        QLocalSocket start;
        QVERIFY(start.setSocketDescriptor(waiting));
        start.write("display Size=150\n");
        QTRY_VERIFY_WITH_TIMEOUT(start.canReadLine(), 3000);
        QCOMPARE(start.readLine(), "changed\n");
    }

    // A later start still finds the clock, and --click-through=off still reaches it.
    std::atomic<int> answered = -1;
    QThread *later = QThread::create([&folder, &answered] {
        SingleInstance instance(folder.path(), folder.filePath("velmora.lock"));
        answered = int(instance.claim(std::chrono::seconds(5), clickThroughOff()));
    });
    later->start();
    QTRY_VERIFY_WITH_TIMEOUT(later->isFinished(), 10000);
    delete later;
    QCOMPARE(SingleInstance::Claim(answered.load()), SingleInstance::Claim::OtherChanged);
    QVERIFY(received.constLast() == (clickThroughOff()));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
