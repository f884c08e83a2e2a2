#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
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

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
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
    void answerIsTheOnlyProofOfAClock_data();
    void answerIsTheOnlyProofOfAClock();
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
    SingleInstance first(folder.path());
    QCOMPARE(first.claim(), SingleInstance::Claim::Claimed);
    QSignalSpy raise(&first, &SingleInstance::raiseRequested);
    QSignalSpy reset(&first, &SingleInstance::resetPositionRequested);

    // The second start blocks while it waits for the answer, so it asks from a thread of its own.
    std::atomic<int> claim = -1;
    QThread *second = QThread::create([&folder, &claim, resetPosition] {
        SingleInstance instance(folder.path());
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
    // Size, shape, opacity, below, click-through, keep-shape, smooth.
    QTest::newRow("every setting") << DisplayChange{300, 1, 20, 0, 1, 1, 1} << "";
    QTest::newRow("click-through off alone") << DisplayChange{{}, {}, {}, {}, 0, {}, {}} << "";
    QTest::newRow("keep-shape on alone") << DisplayChange{{}, {}, {}, {}, {}, 1, {}} << "";
    QTest::newRow("smooth off alone") << DisplayChange{{}, {}, {}, {}, {}, {}, 0} << "";
    QTest::newRow("a negative value") << DisplayChange{-1, {}, {}, {}, {}, {}, {}} << "";
    QTest::newRow("made but not saved") << DisplayChange{200, {}, {}, {}, {}, {}, {}}
                                        << "設定を保存できませんでした。 /home/u/.config/Kestrune/0021.conf";
}

// A start with a change hands it to the clock that runs, which makes it and answers at once with
// what became of it: the start ends there, and the clock is not asked to come to the front.
void TestSingleInstance::secondStartSendsAChange()
{
    QFETCH(DisplayChange, change);
    QFETCH(QString, notSaved);
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    QCOMPARE(first.claim(), SingleInstance::Claim::Claimed);
    QSignalSpy raise(&first, &SingleInstance::raiseRequested);
    QList<DisplayChange> received;
    first.setChangeHandler([&received, &notSaved](const DisplayChange &asked) {
        received.append(asked);
        // A reason of two lines, as a failed save's is, comes as one.
        return SingleInstance::ChangeOutcome{notSaved.isEmpty(), QString(notSaved).replace(u' ', u'\n')};
    });

    std::atomic<int> claim = -1;
    QString reason;
    QThread *second = QThread::create([&folder, &claim, &reason, change] {
        SingleInstance instance(folder.path());
        claim = int(instance.claim(std::chrono::seconds(5), change));
        reason = instance.answerReason();
    });
    second->start();
    QTRY_VERIFY(second->isFinished());
    delete second;
    QCOMPARE(SingleInstance::Claim(claim.load()),
             notSaved.isEmpty() ? SingleInstance::Claim::OtherChanged : SingleInstance::Claim::OtherNotSaved);
    QCOMPARE(reason, notSaved);
    QCOMPARE(received.size(), 1);
    QVERIFY(received.constFirst() == change);
    QCOMPARE(raise.size(), 0);
}

void TestSingleInstance::answerIsTheOnlyProofOfAClock_data()
{
    QTest::addColumn<QString>("lock");      // what is at velmora.lock
    QTest::addColumn<QByteArray>("answer"); // of a clock on the socket; none: no clock listens
    QTest::addColumn<SingleInstance::Claim>("claim");

    using Claim = SingleInstance::Claim;
    const QStringList locks = {"none",
                               "empty",
                               "junk",
                               "folder",
                               "stale: its PID is another live program's",
                               "stale: its PID is this process's",
                               "held by a process that does not answer",
                               "unwritable folder"};
    // Without an answer the clock starts: under the lock where nobody holds it, else without it.
    const QStringList unusable = {"folder", "held by a process that does not answer", "unwritable folder"};
    for (const QString &lock : locks) {
        QTest::addRow("%s, no clock", qPrintable(lock))
            << lock << QByteArray() << (unusable.contains(lock) ? Claim::Unlocked : Claim::Claimed);
        QTest::addRow("%s, a clock answers", qPrintable(lock)) << lock << QByteArray("shown\n") << Claim::OtherRaised;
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
        QVERIFY(writeLock(lockOf(other.processId(), "flock")));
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

    SingleInstance start(folder.path());
    QCOMPARE(start.claim(std::chrono::seconds(2)), claim);

    using Claim = SingleInstance::Claim;
    if (claim == Claim::OtherRaised || claim == Claim::OtherNotRaised) {
        // Found the clock, which was asked once, and left its lock as it was.
        QCOMPARE(running->asked.load(), 1);
        QCOMPARE(contents(lockPath), lockBefore);
        return;
    }
    if (claim == Claim::Claimed) {
        // The lock is this start's now.
        QCOMPARE(contents(lockPath).split('\n').first().toLongLong(), QCoreApplication::applicationPid());
        QVERIFY(start.lockProblem().isEmpty());
    } else {
        // It says why, in one line that names the lock.
        QVERIFY2(start.lockProblem().contains(QDir::toNativeSeparators(lockPath)), qPrintable(start.lockProblem()));
        QVERIFY(!start.lockProblem().contains('\n'));
    }
    if (!unwritable) {
        // Listening, so that a later start finds this clock even without the lock.
        QLocalSocket later;
        later.connectToServer(folder.filePath("velmora.socket"));
        QVERIFY(later.waitForConnected(1000));
    }
    start.release();
    QVERIFY(!QFile::exists(folder.filePath("velmora.socket")) || unwritable);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
