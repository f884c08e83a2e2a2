#include "app/Platform.h"

#include <QProcessEnvironment>
#include <QTest>

namespace {

// An environment of the given NAME=value pairs alone.
QProcessEnvironment environmentOf(const QStringList &pairs)
{
    QProcessEnvironment environment;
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
};

void TestPlatform::choosePlatform_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("platform");
    QTest::newRow("X11 session") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QByteArray();
    QTest::newRow("X server alone") << QStringList{"DISPLAY=:0"} << QByteArray();
    QTest::newRow("Wayland session with XWayland") << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0",
                                                                  "XDG_SESSION_TYPE=wayland"}
                                                   << QByteArray("xcb");
    QTest::newRow("WAYLAND_DISPLAY only tells it") << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"}
                                                   << QByteArray("xcb");
    QTest::newRow("XDG_SESSION_TYPE only tells it") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=wayland"}
                                                    << QByteArray("xcb");
    QTest::newRow("Wayland alone: Qt chooses") << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}
                                               << QByteArray();
    QTest::newRow("DISPLAY empty") << QStringList{"DISPLAY=", "WAYLAND_DISPLAY=wayland-0"} << QByteArray();
    QTest::newRow("the user's choice stays") << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0",
                                                            "WAYLAND_DISPLAY=wayland-0"}
                                             << QByteArray();
    QTest::newRow("an empty QT_QPA_PLATFORM chooses nothing") << QStringList{"QT_QPA_PLATFORM=", "DISPLAY=:0",
                                                                             "XDG_SESSION_TYPE=wayland"}
                                                              << QByteArray("xcb");
}

void TestPlatform::choosePlatform()
{
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, platform);
    QCOMPARE(::choosePlatform(environmentOf(environment)), platform);
}

void TestPlatform::missingDisplay_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("missing");
    // No X server answers on a display this high.
    const QString deadDisplay = QStringLiteral("DISPLAY=:9731");
    QTest::newRow("nothing at all") << QStringList{} << QString() << QString() << true;
    QTest::newRow("DISPLAY empty") << QStringList{"DISPLAY="} << QString() << QString() << true;
    QTest::newRow("no server at DISPLAY") << QStringList{deadDisplay} << QString() << QString() << true;
    QTest::newRow("no server at -display") << QStringList{} << QString() << ":9731" << true;
    QTest::newRow("xcb asked for, no DISPLAY") << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"}
                                               << QString() << QString() << true;
    QTest::newRow("-platform xcb, no DISPLAY") << QStringList{"QT_QPA_PLATFORM=offscreen"} << "xcb" << QString() << true;
    QTest::newRow("Wayland alone: Qt runs there") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QString() << QString()
                                                  << false;
    QTest::newRow("offscreen needs none") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QString() << QString() << false;
    QTest::newRow("-platform offscreen needs none") << QStringList{deadDisplay} << "offscreen" << QString() << false;
}

void TestPlatform::missingDisplay()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(bool, missing);
    const QString reason = ::missingDisplay(environmentOf(environment), platform, display);
    QCOMPARE(!reason.isEmpty(), missing);
    QVERIFY2(!reason.contains(u'\n'), qPrintable(reason)); // one line
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
