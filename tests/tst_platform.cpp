/*
 * Checks the decisions taken about the platform: which Qt platform to ask for, whether a display
 * can be reached, and where the plugins lie. The functions are given an environment, command line
 * values and a probe as arguments, so the cases do not depend on the session the test runs in. The
 * display check returns a message, empty when nothing is missing, together with the connection it
 * opened, which lives as long as that result. The plugin folder is checked on real folders and a
 * link below a scratch folder.
 */
#include "app/Platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An environment of the given NAME=value pairs alone.
QProcessEnvironment environmentOf(const QStringList &pairs)
{
    // Starts empty, so no variable of the running session gets in.
    QProcessEnvironment environment;
    // Only the first '=' divides name from value. "DISPLAY=" gives a variable that is set but
    // empty, which several rows need to be different from one that is absent.
    for (const QString &pair : pairs)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return environment;
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void choosePlatform_data();
    void choosePlatform();
    void missingDisplay_data();
    void missingDisplay();
    void refusedConnectionIsTriedAgain_data();
    void refusedConnectionIsTriedAgain();
    void pluginFolderIsTheBuildsOrTheInstalledOne_data();
    void pluginFolderIsTheBuildsOrTheInstalledOne();
};

// xcb is expected only where DISPLAY has a value, one of the two variables tells of a Wayland
// session, and QT_QPA_PLATFORM is unset or empty. An empty result leaves the choice to Qt.
void TestPlatform::choosePlatform_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("platform");
    QTest::newRow("X11 session") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QByteArray();
    QTest::newRow("X server alone") << QStringList{"DISPLAY=:0"} << QByteArray();
    QTest::newRow("Wayland session with XWayland")
        << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"} << QByteArray("xcb");
    QTest::newRow("WAYLAND_DISPLAY only tells it")
        << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << QByteArray("xcb");
    QTest::newRow("XDG_SESSION_TYPE only tells it")
        << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=wayland"} << QByteArray("xcb");
    QTest::newRow("Wayland alone: Qt chooses")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"} << QByteArray();
    QTest::newRow("DISPLAY empty") << QStringList{"DISPLAY=", "WAYLAND_DISPLAY=wayland-0"} << QByteArray();
    QTest::newRow("the user's choice stays")
        << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << QByteArray();
    QTest::newRow("an empty QT_QPA_PLATFORM chooses nothing")
        << QStringList{"QT_QPA_PLATFORM=", "DISPLAY=:0", "XDG_SESSION_TYPE=wayland"} << QByteArray("xcb");
}

void TestPlatform::choosePlatform()
{
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, platform);
    // The leading colons reach the function under test; the plain name is this slot.
    QCOMPARE(::choosePlatform(environmentOf(environment)), platform);
}

void TestPlatform::missingDisplay_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("waylandPlugin"); // whether Qt's Wayland platform is installed
    QTest::addColumn<bool>("missing");
    // No X server answers on a display this high.
    const QString deadDisplay = QStringLiteral("DISPLAY=:9731");
    QTest::newRow("nothing at all") << QStringList{} << QString() << QString() << true << true;
    QTest::newRow("DISPLAY empty") << QStringList{"DISPLAY="} << QString() << QString() << true << true;
    QTest::newRow("no server at DISPLAY") << QStringList{deadDisplay} << QString() << QString() << true << true;
    QTest::newRow("no server at -display") << QStringList{} << QString() << ":9731" << true << true;
    // A Wayland session does not make up for the missing X display once xcb has been asked for.
    QTest::newRow("xcb asked for, no DISPLAY")
        << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << QString() << QString() << true << true;
    // The command line wins: the environment names offscreen, which needs no display, and yet one
    // is found missing.
    QTest::newRow("-platform xcb, no DISPLAY")
        << QStringList{"QT_QPA_PLATFORM=offscreen"} << "xcb" << QString() << true << true;
    QTest::newRow("Wayland alone: Qt runs there")
        << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QString() << QString() << true << false;
    QTest::newRow("Wayland alone without qt6-wayland")
        << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QString() << QString() << false << true;
    // Fails for want of the plugin, and the message has to say so although the X display is dead
    // as well.
    QTest::newRow("wayland asked for without qt6-wayland")
        << QStringList{"QT_QPA_PLATFORM=wayland", deadDisplay} << QString() << QString() << false << true;
    QTest::newRow("offscreen needs none")
        << QStringList{"QT_QPA_PLATFORM=offscreen"} << QString() << QString() << false << false;
    // The dead display does not matter, as offscreen has no use for it.
    QTest::newRow("-platform offscreen needs none")
        << QStringList{deadDisplay} << "offscreen" << QString() << false << false;
}

void TestPlatform::missingDisplay()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(bool, waylandPlugin);
    QFETCH(bool, missing);
    // Only the plugin lookup and the patience are replaced here; the probe keeps its own way to
    // connect.
    DisplayProbe probe;
    probe.hasPlugin = [waylandPlugin](const QString &name) { return name == u"wayland" && waylandPlugin; };
    // Short, because a display that does not answer is tried until this time is up.
    probe.patience = std::chrono::milliseconds(100);
    const DisplayCheck check = checkDisplay(environmentOf(environment), platform, display, probe);
    QCOMPARE(!check.missing.isEmpty(), missing);
    QVERIFY2(!check.missing.contains(u'\n'), qPrintable(check.missing)); // one line
    if (missing && !waylandPlugin)
        QVERIFY2(check.missing.contains("qt6-wayland"), qPrintable(check.missing)); // what to install
    // No row ends with a connection: either something is missing or the platform is not X.
    QVERIFY(!check.connection);
}

void TestPlatform::refusedConnectionIsTriedAgain_data()
{
    QTest::addColumn<int>("refusals"); // before the server takes the connection; -1: it never does
    QTest::addColumn<bool>("connected");
    QTest::newRow("taken at once") << 0 << true;
    QTest::newRow("refused once, as by a server in mid-reset") << 1 << true;
    QTest::newRow("refused for a while") << 6 << true;
    QTest::newRow("refused for good") << -1 << false;
}

// Plays an X server that refuses a given number of times, and counts both the attempts and the
// connections still held.
void TestPlatform::refusedConnectionIsTriedAgain()
{
    QFETCH(int, refusals);
    QFETCH(bool, connected);
    int attempts = 0;
    int open = 0; // connections the check holds
    DisplayProbe probe;
    // Has to leave room for seven attempts, six refused and one taken, and is also the least time
    // that the row refused for good takes.
    probe.patience = std::chrono::milliseconds(1500);
    probe.connect = [&](const QString &display) -> std::shared_ptr<void> {
        ++attempts;
        // With 6 refusals attempts 1 to 6 get nothing and the seventh connects. A display other
        // than the one in the environment is refused as well.
        if (display != ":5" || refusals < 0 || attempts <= refusals)
            return nullptr;
        ++open;
        // The pointer owns no memory: its deleter only lowers the count when the last holder lets
        // go. The count must outlive every holder, which is why it is declared before the probe
        // and the check.
        return std::shared_ptr<void>(&open, [](void *count) { --*static_cast<int *>(count); });
    };
    QElapsedTimer took;
    took.start();
    DisplayCheck check = checkDisplay(environmentOf({"DISPLAY=:5"}), QString(), QString(), probe);
    QCOMPARE(check.missing.isEmpty(), connected);
    if (connected) {
        // Exactly one attempt more than the refusals: the check stops at the first connection.
        QCOMPARE(attempts, refusals + 1);
        // The connection stays open for as long as the check's result holds it.
        QCOMPARE(open, 1);
        check.connection.reset();
        QCOMPARE(open, 0);
    } else {
        // Tried again and again, at a pace that does not flood the server, for the time allowed.
        QVERIFY2(took.elapsed() >= 1500, qPrintable(QString::number(took.elapsed())));
        // Over 1500 ms these bounds allow an average pace of roughly one attempt every 300 ms down
        // to one every 40 ms.
        QVERIFY2(attempts >= 5 && attempts <= 40, qPrintable(QString::number(attempts)));
        QVERIFY(check.missing.contains(":5"));
    }
}

// Only the build folder itself, reached directly or through a link, uses the build's plugins. For
// any other program folder they are expected below its parent, so usr/bin leads to the library
// folder in usr, and even a folder inside the build counts as installed.
void TestPlatform::pluginFolderIsTheBuildsOrTheInstalledOne_data()
{
    // The program's folder, given as a path below a scratch folder that holds a link "linked" to
    // the build; the plugin folder expected, below the same scratch folder ("=build": the build's).
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    // Appended after the library folder: the literals around the macro are joined by the compiler
    // before the + is applied.
    const QString installed = QStringLiteral("/velmora/plugins");
    QTest::newRow("the build's own program") << "=build"
                                             << "=build";
    QTest::newRow("the build through a link") << "linked"
                                              << "=build";
    QTest::newRow("installed in bin") << "usr/bin"
                                      << "usr/" VELMORA_LIBDIR + installed;
    QTest::newRow("installed elsewhere") << "opt/clock/bin"
                                         << "opt/clock/" VELMORA_LIBDIR + installed;
    QTest::newRow("a folder in the build") << "=build/tests"
                                           << "=build/" VELMORA_LIBDIR + installed;
}

// The build's plugin is found by the program run from its build, and an installed program looks
// only where the install puts it, never in a build it might share a path with.
void TestPlatform::pluginFolderIsTheBuildsOrTheInstalledOne()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);
    QTemporaryDir scratch;
    QVERIFY(QFile::link(QStringLiteral(VELMORA_BUILD_DIR), scratch.filePath(QStringLiteral("linked"))));
    // Turns a table entry into a full path. Entries with "=build" are only rewritten as text, the
    // others are also created below the scratch folder, so the program's folder exists when it is
    // looked at.
    const auto resolve = [&scratch](QString path) {
        if (path.startsWith(u'='))
            return QDir::cleanPath(path.replace(QStringLiteral("=build"), QStringLiteral(VELMORA_BUILD_DIR)));
        const QString below = scratch.filePath(path);
        QDir().mkpath(below);
        return below;
    };
    const QString programFolder = resolve(program);
    // Without the colons the name would mean the variable being declared here.
    const QString pluginFolder = ::pluginFolder(programFolder);
    if (expected == QLatin1String("=build")) {
        QCOMPARE(QDir::cleanPath(pluginFolder), QStringLiteral(VELMORA_BUILD_DIR "/plugins"));
        // Needs the image plugin to have been built; the right folder without it is not enough.
        QVERIFY(QFile::exists(pluginFolder + QStringLiteral("/imageformats/libvelmoraheif.so")));
    } else {
        // An expected scratch path is put together without resolve, which would create it. The
        // answer thus has to come without the installed folder being there.
        QCOMPARE(pluginFolder, expected.startsWith(u'=') ? resolve(expected) : scratch.filePath(expected));
    }
}

// Runs without a GUI application, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
