// The clock's life as a session sees it, on the X server of run-under-xvfb: ended by a signal in
// whatever state it is in, and found again by a second start wherever a window manager put it.

#include "RunningClock.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// A mount of tests/e2e/hanging-files serving `picture` as picture.bmp, unmounted when it goes.
class HangingMount
{
public:
    HangingMount(const QImage &picture, const QString &hang)
    {
        picture.save(m_dir.filePath("source.bmp"));
        QDir(m_dir.path()).mkdir("mount");
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(
            qEnvironmentVariable("HANGING_FILES"),
            {"--hang=" + hang, "--trigger=" + m_dir.filePath("hang"), m_dir.filePath("source.bmp"), mountPoint()});
    }

    ~HangingMount()
    {
        abort();
        // The server is gone, so calls on the mount now fail at once instead of blocking.
        run("umount", {"-l", mountPoint()});
    }

    QString mountPoint() const { return m_dir.filePath("mount"); }
    QString picture() const { return mountPoint() + "/picture.bmp"; }

    // Whether the mount is up, read from the mount table: a look at the mount itself might block.
    bool waitUntilMounted()
    {
        if (!m_server.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000 && m_server.state() == QProcess::Running) {
            QFile table("/proc/self/mounts");
            if (table.open(QIODevice::ReadOnly)
                && table.readAll().contains(" " + QFile::encodeName(mountPoint()) + " "))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // The file system goes, as a lazy unmount of a dead mount does: the calls that wait fail.
    void abort()
    {
        m_server.kill();
        m_server.waitForFinished();
    }

    // From now on every call about the picture blocks (for the server started with "later").
    void hangNow() const
    {
        QFile trigger(m_dir.filePath("hang"));
        trigger.open(QIODevice::WriteOnly);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
};

// Whether the window is on screen: mapped, and in the window manager's normal state.
bool isShown(const QString &window)
{
    return run("xwininfo", {"-id", window}).contains("IsViewable")
        && run("xprop", {"-id", window, "WM_STATE"}).contains("window state: Normal");
}

bool waitUntilShown(const QString &window, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (!isShown(window)) {
        if (waited.elapsed() > milliseconds)
            return false;
        QTest::qWait(50);
    }
    return true;
}

bool waitUntilGone(const QString &window, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (run("xwininfo", {"-id", window}).contains("Map State")) {
        if (waited.elapsed() > milliseconds)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

class TestEndToEndSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signalEndsTheClockDuringAStartUpDialog_data();
    void signalEndsTheClockDuringAStartUpDialog();
    void secondStartBringsAMinimisedClockBack_data();
    void secondStartBringsAMinimisedClockBack();
    void hungFileSystemHoldsNothingUp_data();
    void hungFileSystemHoldsNothingUp();
    void changeThatCantBeSavedIsAnsweredAtOnce_data();
    void changeThatCantBeSavedIsAnsweredAtOnce();
};

void TestEndToEndSession::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("VELMORA"), "VELMORA names the program to start");
    QVERIFY2(waitForWindowManager(), "no window manager came up");
}

void TestEndToEndSession::signalEndsTheClockDuringAStartUpDialog_data()
{
    QTest::addColumn<QString>("store");  // what the store is
    QTest::addColumn<QString>("dialog"); // the title of what opens before the clock shows
    QTest::addColumn<int>("signalNumber");

    const QList<std::pair<const char *, const char *>> states = {
        {"missing dial", "オリジナル文字盤"}, {"FIFO", "Velmora"},      {"folder", "Velmora"},
        {"link to /dev/zero", "Velmora"},     {"too large", "Velmora"}, {"wrong type", "Velmora"},
    };
    const QList<std::pair<const char *, int>> signalNumbers = {
        {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto &[store, dialog] : states) {
        for (const auto &[name, number] : signalNumbers)
            QTest::addRow("%s, %s", store, name) << QString(store) << QString::fromUtf8(dialog) << number;
    }
}

void TestEndToEndSession::signalEndsTheClockDuringAStartUpDialog()
{
    QFETCH(QString, store);
    QFETCH(QString, dialog);
    QFETCH(int, signalNumber);

    const QByteArray tooLarge = "Left=7\n" + QByteArray(70 * 1024, ';') + '\n';
    RunningClock clock(store == "missing dial" ? QByteArray("O_Moji=1\nO_Moji_Num=3\nO_Moji_File=/missing.bmp\n")
                           : store == "wrong type"
                           ? QByteArray("Left=200\nMColor=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n")
                           : store == "too large" ? tooLarge
                                                  : QByteArray());
    const QByteArray path = QFile::encodeName(clock.storeFile());
    const QByteArray before = [&] {
        QFile file(clock.storeFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    if (store == "FIFO" || store == "folder" || store == "link to /dev/zero") {
        QVERIFY(QFile::remove(clock.storeFile()));
        if (store == "FIFO")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (store == "folder")
            QVERIFY(QDir().mkdir(clock.storeFile()));
        else
            QVERIFY(QFile::link("/dev/zero", clock.storeFile()));
    }

    QVERIFY(clock.launch("10:09:30"));
    const QString shown = clock.waitForWindow(dialog, 15000);
    QVERIFY2(!shown.isEmpty(), qPrintable(dialog + " opens before the clock"));
    QVERIFY(clock.isRunning());

    QElapsedTimer took;
    took.start();
    clock.signal(signalNumber);
    QVERIFY(clock.waitForExit());
    QVERIFY2(took.elapsed() < 1000, qPrintable(QString("ended after %1 ms").arg(took.elapsed())));

    // Saved where the store is the clock's to write; a store that is not one is left as it was.
    const QFileInfo info(clock.storeFile());
    if (store == "FIFO") {
        struct stat status = {};
        QCOMPARE(::lstat(path.constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
    } else if (store == "folder") {
        QVERIFY(info.isDir());
    } else if (store == "link to /dev/zero") {
        QCOMPARE(info.symLinkTarget(), "/dev/zero");
    } else if (store == "too large") {
        QFile file(clock.storeFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
    } else {
        const QMap<QString, QString> stored = clock.store();
        QCOMPARE(stored.size(), 22);
        if (store == "missing dial")
            QCOMPARE(stored.value("O_Moji_File"), "/missing.bmp"); // kept for when the file is back
        else
            QCOMPARE(stored.value("MColor"), "5"); // the default, now stored as text
    }
}

void TestEndToEndSession::secondStartBringsAMinimisedClockBack_data()
{
    QTest::addColumn<QString>("minimised");
    QTest::newRow("the options dialog") << "Option";
    QTest::newRow("the dial dialog at start") << "オリジナル文字盤";
    QTest::newRow("the clock") << "";
}

void TestEndToEndSession::secondStartBringsAMinimisedClockBack()
{
    QFETCH(QString, minimised);
    const bool atStart = minimised == "オリジナル文字盤";
    RunningClock clock(atStart ? "Left=200\nTop=100\nO_Moji=1\nO_Moji_Num=3\nO_Moji_File=/missing.bmp\n"
                               : "Left=200\nTop=100\n");
    QString dialog;
    if (atStart) {
        // Open before the clock shows.
        QVERIFY(clock.launch("10:09:30"));
        dialog = clock.waitForWindow(minimised, 15000);
    } else {
        QVERIFY(clock.start("10:09:30"));
        QVERIFY(waitUntilShown(clock.window, 5000));
        if (!minimised.isEmpty())
            dialog = clock.openFromMenu(ToOptions, minimised);
    }

    if (!minimised.isEmpty()) {
        QVERIFY2(!dialog.isEmpty(), qPrintable(minimised + " opens"));
        xdotool({"windowminimize", dialog});
        // Openbox minimises the clock along with its dialog; both come back at once.
        QVERIFY2(waitUntilShown(dialog, 3000), "the dialog comes back");
        if (!atStart)
            QVERIFY2(waitUntilShown(clock.window, 3000), "the clock comes back with it");
    } else {
        xdotool({"windowminimize", clock.window});
        QTRY_VERIFY(run("xprop", {"-id", clock.window, "WM_STATE"}).contains("window state: Iconic"));
    }

    const auto [status, standardError] = clock.startAgain();
    // Said only once the clock is on screen: it is there as soon as the second start ends.
    if (atStart)
        QVERIFY(clock.waitForClock());
    QVERIFY2(isShown(clock.window), qPrintable(run("xprop", {"-id", clock.window, "WM_STATE"})));
    QCOMPARE(status, 0);
    QCOMPARE(standardError, "Velmora は既に起動しています。そちらを前面に出しました。\n");

    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
}

void TestEndToEndSession::changeThatCantBeSavedIsAnsweredAtOnce_data()
{
    QTest::addColumn<QString>("store"); // what the store becomes while the clock runs
    QTest::addColumn<QString>("reason");
    QTest::newRow("grown past 64 KiB") << "too large"
                                       << "設定ファイルが大きすぎるため、保存しませんでした。";
    QTest::newRow("a FIFO") << "FIFO"
                            << "設定ファイルが通常のファイルではないため、保存しませんでした。";
}

// A second start asks the running clock for a change that it can't save: the answer comes at once,
// and says so, while the clock's warning is still open; the clock stays the one clock, and goes on
// when the warning is closed.
void TestEndToEndSession::changeThatCantBeSavedIsAnsweredAtOnce()
{
    QFETCH(QString, store);
    QFETCH(QString, reason);
    RunningClock clock("Left=100\nTop=100\n");
    QVERIFY(clock.start("10:09:30"));
    if (store == "FIFO") {
        QVERIFY(QFile::remove(clock.storeFile()));
        QCOMPARE(::mkfifo(QFile::encodeName(clock.storeFile()).constData(), 0600), 0);
    } else {
        QFile file(clock.storeFile());
        QVERIFY(file.open(QIODevice::Append));
        file.write("[Other]\nfill=" + QByteArray(70 * 1024, 'f') + '\n');
    }

    QElapsedTimer took;
    took.start();
    const auto [status, standardError] = clock.startAgain({"--size=150"});
    QVERIFY2(took.elapsed() < 3000, qPrintable(QString("answered after %1 ms").arg(took.elapsed())));
    QCOMPARE(status, 1);
    QVERIFY2(standardError.startsWith("velmora: 時計に変更を反映しました。" + reason), qPrintable(standardError));
    QVERIFY2(standardError.contains(clock.storeFile()), qPrintable(standardError));

    // The change shows, and the clock tells the user why it is not saved.
    QTRY_COMPARE(clock.geometry().size(), QSize(192, 192));
    const QString warning = clock.waitForWindow("Velmora");
    QVERIFY2(!warning.isEmpty(), "the warning is open");
    // One clock: a start meanwhile finds it and brings it to the front.
    const auto [again, said] = clock.startAgain();
    QCOMPARE(again, 0);
    QCOMPARE(said, "Velmora は既に起動しています。そちらを前面に出しました。\n");

    // Closed, the warning leaves the clock running, as it was.
    xdotool({"windowactivate", "--sync", warning, "key", "Return"});
    QVERIFY(waitUntilGone(warning, 3000));
    QTest::qWait(500);
    QVERIFY(clock.isRunning());
    QVERIFY(isShown(clock.window));
    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
}

QTEST_MAIN(TestEndToEndSession)
#include "tst_e2e_session.moc"

void TestEndToEndSession::hungFileSystemHoldsNothingUp_data()
{
    QTest::addColumn<QString>("hang");        // what of the picture's file system blocks, and from when
    QTest::addColumn<bool>("processEndsNow"); // whether the kernel lets every thread go at once

    // A read waits killably for its page; a look that the server has taken can't be interrupted,
    // so the process itself ends when the file system answers or goes. Its window goes at once
    // either way.
    QTest::newRow("reads, from the start") << "reads" << true;
    QTest::newRow("looks, from the start") << "looks" << false;
    QTest::newRow("everything, once the picture shows") << "later" << false;
}

void TestEndToEndSession::hungFileSystemHoldsNothingUp()
{
    QFETCH(QString, hang);
    QFETCH(bool, processEndsNow);
    if (!QFileInfo::exists("/dev/fuse"))
        QSKIP("this machine has no FUSE device");

    QImage red(128, 128, QImage::Format_RGB32);
    red.fill(Qt::red);
    HangingMount mount(red, hang);
    QVERIFY2(mount.waitUntilMounted(), "the hanging file system did not mount");
    RunningClock clock("Files=1\nFile1=" + QFile::encodeName(mount.picture()) + '\n');
    QVERIFY(clock.start("10:09:30"));
    if (hang == "later") {
        QVERIFY2(clock.waitForPixel({2, 2}, qRgb(255, 0, 0)), "the picture shows before the hang");
        mount.hangNow();
    }
    // Long enough for the once-a-second look at the file, and a new draw, to meet the hang.
    QTest::qWait(2500);

    const QImage before = clock.face();
    QTest::qWait(1100);
    QVERIFY2(clock.face() != before, "the hands go on");
    QVERIFY2(clock.waitForWindow("確認", 500).isEmpty(), "no prompt about the picture");

    QElapsedTimer took;
    took.start();
    clock.signal(SIGTERM);
    if (processEndsNow) {
        QVERIFY(clock.waitForExit());
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString("ended after %1 ms").arg(took.elapsed())));
        return;
    }
    QVERIFY2(waitUntilGone(clock.window, 1000), "the window goes within 1 s");
    mount.abort();
    QVERIFY(clock.waitForExit());
}
