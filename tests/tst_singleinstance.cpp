#include "app/SingleInstance.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondStartAsksTheFirstToRaise();
    void staleLockNeverStopsAStart();
};

void TestSingleInstance::secondStartAsksTheFirstToRaise()
{
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    QVERIFY(first.claim());
    QSignalSpy raise(&first, &SingleInstance::raiseRequested);

    SingleInstance second(folder.path());
    QVERIFY(!second.claim());
    QVERIFY(raise.wait(2000));
}

void TestSingleInstance::staleLockNeverStopsAStart()
{
    QTemporaryDir folder;
    // The lock of a clock that crashed: its process is gone.
    QProcess gone;
    gone.start("true");
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    QFile lock(folder.filePath("velmora.lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();

    SingleInstance start(folder.path());
    QVERIFY(start.claim());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
