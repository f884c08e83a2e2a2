#include "TestStore.h"

#include "clock/SettingsStore.h"

#include <QTest>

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
};

void TestSettingsStore::firstStartGivesDefaults()
{
    TestStore store;
    TClockSettings settings;
    WindowValues window{7, 7, 7};

    QVERIFY(SettingsStore::load(settings, window).isEmpty());

    QCOMPARE(window.Left, 0);
    QCOMPARE(window.Top, 0);
    QCOMPARE(window.Color, 0);
    QCOMPARE(settings.MColor, 5);
    QCOMPARE(settings.O_Moji_Num, 1);
    for (qint32 value : {settings.Moji, settings.ColorX, settings.Files, settings.G_Size, settings.NoPrint,
                         settings.Center, settings.FormStyle, settings.Sec_Print, settings.O_Moji,
                         settings.O_Moji_Mask})
        QCOMPARE(value, 0);
    for (int i = 1; i <= 6; ++i)
        QVERIFY(settings.File[i].isEmpty());
    QVERIFY(settings.O_Moji_File.isEmpty());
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

static QString fieldText(const TClockSettings &s, const WindowValues &w, const QString &name)
{
    const QMap<QString, QString> values = {
        {"Left", QString::number(w.Left)},     {"Top", QString::number(w.Top)},
        {"Color", QString::number(w.Color)},   {"MColor", QString::number(s.MColor)},
        {"FormStyle", QString::number(s.FormStyle)}, {"Files", QString::number(s.Files)},
        {"O_Moji_Num", QString::number(s.O_Moji_Num)}, {"File1", s.File[1]},
        {"O_Moji_File", s.O_Moji_File},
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
    TClockSettings settings;
    WindowValues window;
    QVERIFY(SettingsStore::load(settings, window).isEmpty());

    QStringList actual;
    for (const QString &name : field.split(u','))
        actual << fieldText(settings, window, name);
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
    TClockSettings settings;
    WindowValues window;
    QCOMPARE(SettingsStore::load(settings, window), QStringList{message});
    QCOMPARE(settings.MColor, 5);
    // The rest of the load goes on.
    QCOMPARE(settings.Files, 2);
    QCOMPARE(settings.Moji, 1);
}

void TestSettingsStore::saveWritesAll22NamesAsText()
{
    TestStore store;
    TClockSettings settings;
    settings.MColor = 5;
    settings.Files = 1;
    settings.File[1] = QStringLiteral("/pictures/a.bmp");

    QVERIFY(SettingsStore::save(settings, {-20, 3000, 255}));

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
    TClockSettings saved;
    saved.Moji = 1;
    saved.MColor = 17;
    saved.ColorX = 1;
    saved.Files = 6;
    for (int i = 1; i <= 6; ++i)
        saved.File[i] = QStringLiteral("/p/ピクチャ %1=\"x\".bmp").arg(i);
    saved.G_Size = 1;
    saved.NoPrint = 1;
    saved.Center = 1;
    saved.FormStyle = 2;
    saved.Sec_Print = 1;
    saved.O_Moji = 1;
    saved.O_Moji_Num = 3;
    saved.O_Moji_File = QStringLiteral("@face.bmp");
    saved.O_Moji_Mask = 1;
    QVERIFY(SettingsStore::save(saved, {-1, 2147483647, qint32(0x80000000)}));

    TClockSettings loaded;
    WindowValues window;
    QVERIFY(SettingsStore::load(loaded, window).isEmpty());
    QCOMPARE(window.Left, -1);
    QCOMPARE(window.Top, 2147483647);
    QCOMPARE(window.Color, qint32(0x80000000));
    QCOMPARE(loaded.Moji, 1);
    QCOMPARE(loaded.MColor, 17);
    QCOMPARE(loaded.ColorX, 1);
    QCOMPARE(loaded.Files, 6);
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(loaded.File[i], saved.File[i]);
    QCOMPARE(loaded.G_Size, 1);
    QCOMPARE(loaded.NoPrint, 1);
    QCOMPARE(loaded.Center, 1);
    QCOMPARE(loaded.FormStyle, 2);
    QCOMPARE(loaded.Sec_Print, 1);
    QCOMPARE(loaded.O_Moji, 1);
    QCOMPARE(loaded.O_Moji_Num, 3);
    QCOMPARE(loaded.O_Moji_File, saved.O_Moji_File);
    QCOMPARE(loaded.O_Moji_Mask, 1);
}

void TestSettingsStore::colorWrittenAsDecimal()
{
    TestStore store;
    store.writeRaw("Color=0xFFFFFF\n");
    TClockSettings settings;
    WindowValues window;
    SettingsStore::load(settings, window);
    QVERIFY(SettingsStore::save(settings, window));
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
    QVERIFY(!SettingsStore::save(TClockSettings{}, {}, &failedFile));
    QCOMPARE(failedFile, store.fileName());
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
