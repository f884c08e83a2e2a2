#include "app/Autostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The keys of `group` of a desktop file; a key given twice counts twice.
QMultiMap<QString, QString> desktopGroup(const QString &fileName,
                                         const QByteArray &group = QByteArrayLiteral("[Desktop Entry]"))
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMultiMap<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith('['))
            inGroup = line == group;
        const qsizetype equals = line.indexOf('=');
        if (inGroup && equals > 0 && !line.startsWith('#'))
            keys.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return keys;
}

// As "key=value" lines in the order of the keys, so that a comparison shows what differs.
QStringList lines(const QMultiMap<QString, QString> &keys)
{
    QStringList result;
    for (const auto &[key, value] : keys.asKeyValueRange())
        result << key + u'=' + value;
    return result;
}

// A program that writes how it was called ($0, then each argument on a line of its own) to
// $VELMORA_CALLED, whole or not at all.
bool writeRecordingProgram(const QString &fileName)
{
    if (!QDir().mkpath(QFileInfo(fileName).path()))
        return false;
    QFile program(fileName);
    if (!program.open(QIODevice::WriteOnly))
        return false;
    program.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$VELMORA_CALLED.new\" && "
                  "mv \"$VELMORA_CALLED.new\" \"$VELMORA_CALLED\"\n");
    return program.setPermissions(program.permissions() | QFile::ExeOwner);
}

QString validationReport(const QString &fileName)
{
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {fileName});
    if (!validate.waitForFinished())
        return QStringLiteral("desktop-file-validate did not run");
    const QString report = QString::fromUtf8(validate.readAll());
    return validate.exitCode() == 0 ? report : QStringLiteral("exit %1: %2").arg(validate.exitCode()).arg(report);
}

} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void setEnabled_data();
    void setEnabled();
    void homeWithoutXdgConfigHome();
    void entryIsValidAndNamedAsTheMenuEntry();
    void state_data();
    void state();
    void entryStartsTheProgramThatWroteIt_data();
    void entryStartsTheProgramThatWroteIt();

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestAutostart::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
}

void TestAutostart::setEnabled_data()
{
    QTest::addColumn<QString>("before"); // "" none, "entry" an earlier entry, "folder" a folder in its place,
                                         // "blocked" a file where the autostart folder belongs
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<bool>("there");
    QTest::newRow("on, no autostart folder yet") << "" << true << true << true;
    QTest::newRow("on over an old entry") << "entry" << true << true << true;
    QTest::newRow("off removes the entry") << "entry" << false << true << false;
    QTest::newRow("off with none there") << "" << false << true << false;
    QTest::newRow("on where a file blocks the folder") << "blocked" << true << false << false;
    QTest::newRow("off, a folder in the entry's place") << "folder" << false << false << false;
}

void TestAutostart::setEnabled()
{
    QFETCH(QString, before);
    QFETCH(bool, enable);
    QFETCH(bool, succeeds);
    QFETCH(bool, there);
    const QString entry = m_config->filePath(QStringLiteral("autostart/com.kestrune.Velmora.desktop"));
    QCOMPARE(Autostart::fileName(), entry);
    if (before == u"blocked") {
        QFile blocker(m_config->filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (before == u"folder") {
        QVERIFY(QDir().mkpath(entry));
    } else if (before == u"entry") {
        QVERIFY(QDir().mkpath(m_config->filePath(QStringLiteral("autostart"))));
        QFile old(entry);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[Desktop Entry]\nType=Application\nName=Old\nExec=/opt/old/velmora --stale\n");
    }

    QString error;
    QCOMPARE(Autostart::setEnabled(enable, &error), succeeds);
    QCOMPARE(error.isEmpty(), succeeds);
    if (!succeeds) {
        QVERIFY2(error.contains(entry), qPrintable(error));  // names the file
        QVERIFY2(!error.contains(u'\n'), qPrintable(error)); // in one line, on a terminal as well
    }
    QCOMPARE(Autostart::isEnabled(), there);
    if (there) // an old entry is replaced whole, by one for this program
        QCOMPARE(desktopGroup(entry).value("TryExec"), QCoreApplication::applicationFilePath());
    // Written through a temporary file: nothing is left beside the entry.
    if (before != u"blocked")
        QCOMPARE(QDir(m_config->filePath(QStringLiteral("autostart"))).entryList(QDir::Files).size(), there ? 1 : 0);
}

void TestAutostart::homeWithoutXdgConfigHome()
{
    const QByteArray home = qgetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(m_config->path()));
    const QString fileName = Autostart::fileName();
    const bool enabled = Autostart::setEnabled(true);
    qputenv("HOME", home);
    QCOMPARE(fileName, m_config->filePath(QStringLiteral(".config/autostart/com.kestrune.Velmora.desktop")));
    QVERIFY(enabled);
    QVERIFY(QFile::exists(fileName));
}

void TestAutostart::entryIsValidAndNamedAsTheMenuEntry()
{
    const QString program = m_config->filePath(QStringLiteral("bin/velmora"));
    QVERIFY(Autostart::setEnabled(true, nullptr, program));
    // The installed menu entry, as data/ installs it: the autostart entry is that, key for key
    // (Name, Comment, Icon, Categories and the rest, translations too), but that it runs the
    // program that wrote it and is skipped once that is gone, and has the key that makes it start
    // at login.
    const QString menuEntryFile = QStringLiteral(VELMORA_SOURCE_DIR "/data/com.kestrune.Velmora.desktop");
    QMultiMap<QString, QString> menuEntry = desktopGroup(menuEntryFile);
    for (const char *key : {"Type", "Name", "Comment", "Icon", "Categories", "Exec"})
        QVERIFY2(menuEntry.contains(key), key);
    QCOMPARE(menuEntry.value("Exec"), "velmora");
    QVERIFY(!menuEntry.contains("X-GNOME-Autostart-enabled"));
    QVERIFY(!menuEntry.contains("TryExec"));
    menuEntry.replace("Exec", program);
    menuEntry.insert("TryExec", program);
    menuEntry.insert("X-GNOME-Autostart-enabled", "true");
    QCOMPARE(lines(desktopGroup(Autostart::fileName())), lines(menuEntry));
    // Its action too runs this program.
    QMultiMap<QString, QString> action = desktopGroup(menuEntryFile, "[Desktop Action reset-position]");
    QCOMPARE(action.value("Exec"), "velmora --reset-position");
    action.replace("Exec", program + " --reset-position");
    QCOMPARE(lines(desktopGroup(Autostart::fileName(), "[Desktop Action reset-position]")), lines(action));

    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        QSKIP("desktop-file-validate is missing: run scripts/setup test");
    const QString report = validationReport(Autostart::fileName());
    QVERIFY2(report.isEmpty(), qPrintable(report));
}

void TestAutostart::state_data()
{
    // @ stands for the test's folder, which holds bin/velmora (a program), bin/text (a file that is
    // not one) and "my clocks/velmora" (a program in a folder with a space in its name). The PATH
    // is bin/ or an empty folder.
    QTest::addColumn<QByteArray>("entry"); // the [Desktop Entry] group's keys; empty: no entry
    QTest::addColumn<bool>("onPath");
    QTest::addColumn<Autostart::State>("state");
    using State = Autostart::State;
    QTest::newRow("no entry") << QByteArray() << true << State::Off;
    QTest::newRow("written for a program that is there")
        << QByteArray("TryExec=@/bin/velmora\nExec=@/bin/velmora") << false << State::On;
    QTest::newRow("its program removed") << QByteArray("TryExec=@/gone/velmora\nExec=@/gone/velmora") << true
                                         << State::Stranded;
    QTest::newRow("its program no longer executable")
        << QByteArray("TryExec=@/bin/text\nExec=@/bin/text") << true << State::Stranded;
    QTest::newRow("its program a folder") << QByteArray("TryExec=@/bin\nExec=@/bin") << true << State::Stranded;
    QTest::newRow("TryExec is what counts")
        << QByteArray("TryExec=@/gone/velmora\nExec=@/bin/velmora") << true << State::Stranded;
    QTest::newRow("TryExec by name, on the PATH") << QByteArray("TryExec=velmora\nExec=velmora") << true << State::On;
    QTest::newRow("TryExec by name, not on the PATH")
        << QByteArray("TryExec=velmora\nExec=velmora") << false << State::Stranded;
    QTest::newRow("earlier versions' entry, velmora on the PATH") << QByteArray("Exec=velmora") << true << State::On;
    QTest::newRow("earlier versions' entry, no velmora on the PATH")
        << QByteArray("Exec=velmora") << false << State::Stranded;
    QTest::newRow("Exec quoted, with arguments")
        << QByteArray(R"(Exec="@/my clocks/velmora" --reset-position)") << false << State::On;
    QTest::newRow("TryExec escaped") << QByteArray(R"(TryExec=@/my\sclocks/velmora)") << false << State::On;
    QTest::newRow("no Exec at all") << QByteArray("Name=Velmora") << true << State::Stranded;
    QTest::newRow("switched off by the desktop: Hidden")
        << QByteArray("TryExec=@/bin/velmora\nExec=@/bin/velmora\nHidden=true") << true << State::Off;
    QTest::newRow("switched off by the desktop: X-GNOME-Autostart-enabled")
        << QByteArray("Exec=@/bin/velmora\nX-GNOME-Autostart-enabled=false") << true << State::Off;
    QTest::newRow("keys of another group don't count")
        << QByteArray("Exec=@/gone/velmora\n[Desktop Action reset-position]\nExec=@/bin/velmora") << true
        << State::Stranded;
}

void TestAutostart::state()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, onPath);
    QFETCH(Autostart::State, state);
    const QString folder = m_config->path();
    QVERIFY(writeRecordingProgram(folder + "/bin/velmora"));
    QVERIFY(writeRecordingProgram(folder + "/my clocks/velmora"));
    QFile text(folder + "/bin/text");
    QVERIFY(text.open(QIODevice::WriteOnly));
    QVERIFY(QDir().mkpath(folder + "/empty"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(folder + (onPath ? "/bin" : "/empty")));
    if (!entry.isEmpty()) {
        QVERIFY(QDir().mkpath(folder + "/autostart"));
        QFile file(Autostart::fileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Velmora\n" + entry.replace('@', QFile::encodeName(folder))
                   + '\n');
    }
    const Autostart::State found = Autostart::state();
    qputenv("PATH", path);
    QCOMPARE(found, state);
}

void TestAutostart::entryStartsTheProgramThatWroteIt_data()
{
    QTest::addColumn<QString>("folder");  // the program's folder, in the test's folder
    QTest::addColumn<bool>("launchable"); // by GLib, which desktops built on it start entries with
    QTest::newRow("plain") << "bin" << true;
    QTest::newRow("a space") << "my clocks" << true;
    QTest::newRow("characters special in quotes") << R"(a"b$c`d\e)" << true;
    QTest::newRow("characters special to a shell") << "a'b*c?d;e&f|g<h>i~j#k(l)m" << true;
    QTest::newRow("not ASCII") << "時計" << true;
    // GLib looks for the program before it turns %% back into %, and so finds none.
    QTest::newRow("a percent sign") << "100%" << false;
}

void TestAutostart::entryStartsTheProgramThatWroteIt()
{
    QFETCH(QString, folder);
    QFETCH(bool, launchable);
    const QString program = m_config->filePath(folder + "/velmora");
    QVERIFY(writeRecordingProgram(program));
    QVERIFY(Autostart::setEnabled(true, nullptr, program));
    QCOMPARE(Autostart::state(), Autostart::State::On);

    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        QSKIP("desktop-file-validate or gio is missing: run scripts/setup test");
    const QString report = validationReport(Autostart::fileName());
    QVERIFY2(report.isEmpty(), qPrintable(report));
    if (!launchable)
        return;
    // Started as a desktop starts it at login, the entry runs the program, with no arguments.
    const QString called = m_config->filePath(QStringLiteral("called"));
    QProcess launch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMORA_CALLED"), called);
    launch.setProcessEnvironment(environment);
    launch.setProcessChannelMode(QProcess::MergedChannels);
    launch.start(QStringLiteral("gio"), {QStringLiteral("launch"), Autostart::fileName()});
    QVERIFY(launch.waitForFinished());
    QVERIFY2(launch.exitCode() == 0, launch.readAll().constData());
    QTRY_VERIFY(QFile::exists(called));
    QFile calledFile(called);
    QVERIFY(calledFile.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(calledFile.readAll()), program + u'\n');
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
