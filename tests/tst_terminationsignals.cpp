/*
 * Raises SIGTERM, SIGHUP and SIGINT in the test's own process and checks that TerminationSignals
 * passes each on as a Qt signal carrying its number, once the event loop runs.
 */
#include "app/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalArrivesInTheEventLoop_data();
    void signalArrivesInTheEventLoop();
};

void TestTerminationSignals::signalArrivesInTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestTerminationSignals::signalArrivesInTheEventLoop()
{
    QFETCH(int, signalNumber);
    TerminationSignals signals_;
    QSignalSpy received(&signals_, &TerminationSignals::received);

    // Without the handler this would end the test program.
    QCOMPARE(::raise(signalNumber), 0);
    QVERIFY(received.isEmpty()); // nothing runs inside the handler itself
    // Runs an event loop and returns as soon as the signal comes; the full 2000 ms pass only on
    // failure.
    QVERIFY(received.wait(2000));
    QCOMPARE(received.takeFirst().at(0).toInt(), signalNumber);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
