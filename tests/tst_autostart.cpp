#include "app/Autostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The keys of the [Desktop Entry] group of a desktop file; a key given twice counts twice.
QMultiMap<QString, QString> desktopEntry(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMultiMap<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith('['))
            inGroup = line == "[Desktop Entry]";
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
    if (!succeeds)
        QVERIFY2(error.contains(entry), qPrintable(error)); // names the file
    QCOMPARE(Autostart::isEnabled(), there);
    if (there)
        QCOMPARE(desktopEntry(entry).value("Exec"), "velmora"); // an old entry is replaced whole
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
    QVERIFY(Autostart::setEnabled(true));
    // The installed menu entry, as data/ installs it: the autostart entry is that, key for key
    // (Name, Comment, Icon, Categories, Exec and the rest, translations too), and the one key that
    // makes it start at login.
    QMultiMap<QString, QString> menuEntry = desktopEntry(
        QStringLiteral(VELMORA_SOURCE_DIR "/data/com.kestrune.Velmora.desktop"));
    for (const char *key : {"Type", "Name", "Comment", "Icon", "Categories", "Exec"})
        QVERIFY2(menuEntry.contains(key), key);
    QVERIFY(!menuEntry.contains("X-GNOME-Autostart-enabled"));
    menuEntry.insert("X-GNOME-Autostart-enabled", "true");
    QCOMPARE(lines(desktopEntry(Autostart::fileName())), lines(menuEntry));

    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        QSKIP("desktop-file-validate is missing: run scripts/setup test");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {Autostart::fileName()});
    QVERIFY(validate.waitForFinished());
    const QByteArray report = validate.readAll();
    QVERIFY2(validate.exitCode() == 0 && report.isEmpty(), report.constData());
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
