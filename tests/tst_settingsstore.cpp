#include "TestStore.h"

#include "core/SettingsStore.h"

#include <QTest>

#include <sys/stat.h>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void firstStartGivesDefaults();
    void loadsStoredText_data();
    void loadsStoredText();
    void valueOfAnotherTypeIsReportedAndDefaulted_data();
    void valueOfAnotherTypeIsReportedAndDefaulted();
    void saveWritesAll22NamesAsText();
    void roundTrip();
    void colorWrittenAsDecimal();
    void failedSaveNamesTheFile();
    void unreadableLinesDoNotFailTheSave_data();
    void unreadableLinesDoNotFailTheSave();
    void storeThatIsNotARegularFile_data();
    void storeThatIsNotARegularFile();
    void storeLinkedToARegularFileIsWrittenThrough();
};

void TestSettingsStore::firstStartGivesDefaults()
{
    TestStore store;
    Settings settings;
    settings.windowLeft = settings.windowTop = settings.handColour = 7;
    settings.dialColourIndex = settings.originalDialIndex = settings.showDial = 7;

    QVERIFY(SettingsStore::load(settings).isEmpty());

    QCOMPARE(settings.windowLeft, 0);
    QCOMPARE(settings.windowTop, 0);
    QCOMPARE(settings.handColour, 0);
    QCOMPARE(settings.dialColourIndex, 5);
    QCOMPARE(settings.originalDialIndex, 1);
    for (qint32 value : {settings.showDial, settings.sameColour, settings.pictureCount, settings.fitPicture, settings.hideHandsAndDial,
                         settings.centrePicture, settings.stayOnTop, settings.hideSecondHand, settings.useOriginalDial,
                         settings.userDialMask})
        QCOMPARE(value, 0);
    for (int i = 1; i <= 6; ++i)
        QVERIFY(settings.picture(i)->isEmpty());
    QVERIFY(settings.userDialFile.isEmpty());
}

void TestSettingsStore::loadsStoredText_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("position off the screen") << QByteArray("Left=-20\nTop=3000") << "Left,Top" << "-20,3000";
    QTest::newRow("hex colour") << QByteArray("Color=0xFFFFFF") << "Color" << "16777215";
    QTest::newRow("MColor 0X0c") << QByteArray("MColor=0X0c") << "MColor" << "12";
    QTest::newRow("MColor with blank before") << QByteArray("MColor=\"  12\"") << "MColor" << "12";
    QTest::newRow("MColor with blank after") << QByteArray("MColor=\"12 \"") << "MColor" << "5";
    QTest::newRow("MColor empty") << QByteArray("MColor=") << "MColor" << "5";
    QTest::newRow("MColor word") << QByteArray("MColor=twelve") << "MColor" << "5";
    QTest::newRow("O_Moji_Num malformed keeps its default") << QByteArray("O_Moji_Num=x") << "O_Moji_Num" << "1";
    QTest::newRow("FormStyle 2 is kept as it is") << QByteArray("FormStyle=2") << "FormStyle" << "2";
    QTest::newRow("Files 9 is kept as it is") << QByteArray("Files=9") << "Files" << "9";
    QTest::newRow("path with comma and Japanese")
        << QByteArray("File1=\"/home/u/\xe5\x86\x99\xe7\x9c\x9f, 1.bmp\"") << "File1" << "/home/u/写真, 1.bmp";
    QTest::newRow("text ends at NUL") << QByteArray("O_Moji_File=/a.bmp\\0/b.bmp") << "O_Moji_File" << "/a.bmp";
}

static QString fieldText(const Settings &s, const QString &name)
{
    const QMap<QString, QString> values = {
        {"Left", QString::number(s.windowLeft)}, {"Top", QString::number(s.windowTop)},
        {"Color", QString::number(s.handColour)},   {"MColor", QString::number(s.dialColourIndex)},
        {"FormStyle", QString::number(s.stayOnTop)}, {"Files", QString::number(s.pictureCount)},
        {"O_Moji_Num", QString::number(s.originalDialIndex)}, {"File1", *s.picture(1)},
        {"O_Moji_File", s.userDialFile},
    };
    return values.value(name, QStringLiteral("?"));
}

void TestSettingsStore::loadsStoredText()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    TestStore store;
    store.writeRaw(line + '\n');
    Settings settings;
    QVERIFY(SettingsStore::load(settings).isEmpty());

    QStringList actual;
    for (const QString &name : field.split(u','))
        actual << fieldText(settings, name);
    QCOMPARE(actual.join(u','), expected);
}

void TestSettingsStore::valueOfAnotherTypeIsReportedAndDefaulted_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("stored number") << QByteArray("MColor=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)")
                                   << "'MColor' のﾃﾞｰﾀ型が不正です";
    QTest::newRow("list") << QByteArray("MColor=3, 4") << "'MColor' のﾃﾞｰﾀ型が不正です";
    QTest::newRow("bytes") << QByteArray("MColor=@ByteArray(3)") << "'MColor' のﾃﾞｰﾀ型が不正です";
}

void TestSettingsStore::valueOfAnotherTypeIsReportedAndDefaulted()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, message);

    TestStore store;
    store.writeRaw(line + "\nFiles=2\nMoji=1\n");
    Settings settings;
    QCOMPARE(SettingsStore::load(settings), QStringList{message});
    QCOMPARE(settings.dialColourIndex, 5);
    // The rest of the load goes on.
    QCOMPARE(settings.pictureCount, 2);
    QCOMPARE(settings.showDial, 1);
}

void TestSettingsStore::saveWritesAll22NamesAsText()
{
    TestStore store;
    Settings settings;
    settings.dialColourIndex = 5;
    settings.pictureCount = 1;
    *settings.picture(1) = QStringLiteral("/pictures/a.bmp");

    settings.windowLeft = -20;
    settings.windowTop = 3000;
    settings.handColour = 255;
    QVERIFY(SettingsStore::save(settings));

    const QMap<QString, QString> written = store.read();
    QStringList names = SettingsStore::names();
    QCOMPARE(names.size(), 22);
    QCOMPARE(QStringList(written.keys()), (std::sort(names.begin(), names.end()), names));
    QCOMPARE(written.value("Left"), "-20");
    QCOMPARE(written.value("Top"), "3000");
    QCOMPARE(written.value("Color"), "255");
    QCOMPARE(written.value("File1"), "/pictures/a.bmp");
    for (const char *empty : {"File2", "File3", "File4", "File5", "File6", "O_Moji_File"})
        QCOMPARE(written.value(empty), QString());

    // Every value is stored as text, never as a typed value.
    QFile file(store.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("@Variant"));
}

void TestSettingsStore::roundTrip()
{
    TestStore store;
    Settings saved;
    saved.showDial = 1;
    saved.dialColourIndex = 17;
    saved.sameColour = 1;
    saved.pictureCount = 6;
    for (int i = 1; i <= 6; ++i)
        *saved.picture(i) = QStringLiteral("/p/ピクチャ %1=\"x\".bmp").arg(i);
    saved.fitPicture = 1;
    saved.hideHandsAndDial = 1;
    saved.centrePicture = 1;
    saved.stayOnTop = 2;
    saved.hideSecondHand = 1;
    saved.useOriginalDial = 1;
    saved.originalDialIndex = 3;
    saved.userDialFile = QStringLiteral("@face.bmp");
    saved.userDialMask = 1;
    saved.windowLeft = -1;
    saved.windowTop = 2147483647;
    saved.handColour = qint32(0x80000000);
    QVERIFY(SettingsStore::save(saved));

    Settings loaded;
    QVERIFY(SettingsStore::load(loaded).isEmpty());
    QCOMPARE(loaded.windowLeft, -1);
    QCOMPARE(loaded.windowTop, 2147483647);
    QCOMPARE(loaded.handColour, qint32(0x80000000));
    QCOMPARE(loaded.showDial, 1);
    QCOMPARE(loaded.dialColourIndex, 17);
    QCOMPARE(loaded.sameColour, 1);
    QCOMPARE(loaded.pictureCount, 6);
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(*loaded.picture(i), *saved.picture(i));
    QCOMPARE(loaded.fitPicture, 1);
    QCOMPARE(loaded.hideHandsAndDial, 1);
    QCOMPARE(loaded.centrePicture, 1);
    QCOMPARE(loaded.stayOnTop, 2);
    QCOMPARE(loaded.hideSecondHand, 1);
    QCOMPARE(loaded.useOriginalDial, 1);
    QCOMPARE(loaded.originalDialIndex, 3);
    QCOMPARE(loaded.userDialFile, saved.userDialFile);
    QCOMPARE(loaded.userDialMask, 1);
}

void TestSettingsStore::colorWrittenAsDecimal()
{
    TestStore store;
    store.writeRaw("Color=0xFFFFFF\n");
    Settings settings;
    SettingsStore::load(settings);
    QVERIFY(SettingsStore::save(settings));
    QCOMPARE(store.read().value("Color"), "16777215");
}

void TestSettingsStore::failedSaveNamesTheFile()
{
    TestStore store;
    // A file where the store's folder should be: the folder can't be made.
    QFile blocker(store.path("Kestrune"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString failedFile;
    QVERIFY(!SettingsStore::save(Settings{}, &failedFile));
    QCOMPARE(failedFile, store.fileName());
}

void TestSettingsStore::unreadableLinesDoNotFailTheSave_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Locate]\nMColor=7\n");
    QTest::newRow("line of control characters") << QByteArray("[Locate]\nMColor=7\n\x01\x02\x03\n");
    QTest::newRow("key of a lone quote") << QByteArray("[Locate]\nMColor=7\n\"=1\n");
}

void TestSettingsStore::unreadableLinesDoNotFailTheSave()
{
    QFETCH(QByteArray, stored);
    TestStore store;
    QDir().mkpath(store.path("Kestrune"));
    QFile file(store.fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stored);
    file.close();

    // Saved without a load first, as when the file changed since the start: the save reads it.
    Settings settings;
    settings.dialColourIndex = 12;
    // The write succeeds: it must not be reported as failed because the old text could not be read.
    QVERIFY(SettingsStore::save(settings));
    QCOMPARE(store.read().value("MColor"), "12");
}

void TestSettingsStore::storeThatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("symlink to /dev/null") << "device link";
}

void TestSettingsStore::storeThatIsNotARegularFile()
{
    QFETCH(QString, kind);
    TestStore store;
    QDir().mkpath(store.path("Kestrune"));
    const QByteArray name = QFile::encodeName(store.fileName());
    if (kind == "fifo")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(store.fileName()));
    else
        QVERIFY(QFile::link("/dev/null", store.fileName()));

    // Neither blocks nor reads: every value takes its default, and the user is told once.
    Settings settings;
    settings.dialColourIndex = 9;
    const QStringList errors = SettingsStore::load(settings);
    QCOMPARE(errors, QStringList{"設定ファイルが通常のファイルではないため、読み込めませんでした。\n" + store.fileName()});
    QCOMPARE(settings.dialColourIndex, 5);

    // Nothing is written, and what is there stays what it was.
    QString failedFile;
    SettingsStore::SaveFailure failure{};
    QVERIFY(!SettingsStore::save(settings, &failedFile, &failure));
    QCOMPARE(failure, SettingsStore::SaveFailure::NotARegularFile);
    QCOMPARE(failedFile, store.fileName());
    const QFileInfo after(store.fileName());
    QCOMPARE(after.isDir(), kind == "folder");
    QCOMPARE(after.isSymLink(), kind == "device link");
    QVERIFY(!after.isFile());
}

void TestSettingsStore::storeLinkedToARegularFileIsWrittenThrough()
{
    TestStore store;
    QDir().mkpath(store.path("Kestrune"));
    const QString target = store.path("elsewhere.conf");
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Locate]\nMColor=7\n");
    file.close();
    QVERIFY(QFile::link(target, store.fileName()));

    Settings settings;
    QVERIFY(SettingsStore::load(settings).isEmpty());
    QCOMPARE(settings.dialColourIndex, 7);
    settings.dialColourIndex = 12;
    QVERIFY(SettingsStore::save(settings));
    QVERIFY(QFileInfo(store.fileName()).isSymLink());
    QCOMPARE(store.read().value("MColor"), "12");
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
