/*
 * Checks how the clock's settings travel to an INI file and back, and what happens to that file
 * when it is damaged, shared with other programs, locked, linked elsewhere or too large. A test
 * makes a TestStore first, because SettingsStore is given no path; it then puts bytes in the file,
 * loads or saves, and compares the fields, the messages or the bytes left on disk. Where a load
 * must see the disk, the test calls forgetParsedCopy between the save and the load. Two things
 * reach beyond one test's own store: the ignored SIGXFSZ signal, and the file size limit that
 * saveWithRoomFor lowers for a single save.
 */
#include "TestStore.h"

#include "core/ClockRenderer.h"
#include "core/SettingsStore.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSysInfo>
#include <QTest>

#include <atomic>
#include <csignal>
#include <memory>
#include <optional>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>

// Qt Test finds the private slots by name: initTestCase runs once before the tests, and a slot
// with a _data partner runs once per row that the partner adds. Renaming one of a pair without the
// other breaks that link.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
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
    void storeThatIsNotTheClocksIsLeftAlone_data();
    void storeThatIsNotTheClocksIsLeftAlone();
    void saveIsNeverHeldUpByItsLock_data();
    void saveIsNeverHeldUpByItsLock();
    void storeLinkedToARegularFileIsWrittenThrough();
    void storeLinkedIntoAnAbsentFolderKeepsTheLink();
    void oddPathsComeBackUnchanged_data();
    void oddPathsComeBackUnchanged();
    void saveThatRunsOutOfRoomKeepsTheOldStore_data();
    void saveThatRunsOutOfRoomKeepsTheOldStore();
    void otherLinesAreKeptAsTheyWere_data();
    void otherLinesAreKeptAsTheyWere();
    void saveNeverWritesAStoreTooLargeToLoad_data();
    void saveNeverWritesAStoreTooLargeToLoad();
    void valueIsTheTextOfItsLine_data();
    void valueIsTheTextOfItsLine();
    void displaySectionIsReadAndKept_data();
    void displaySectionIsReadAndKept();
};

// The signal setting belongs to the whole process and is not put back, so it still holds when
// saveThatRunsOutOfRoomKeepsTheOldStore lowers the limit much later.
void TestSettingsStore::initTestCase()
{
    // A write past the file size limit (see saveWithRoomFor) fails with EFBIG instead of ending
    // the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestSettingsStore::firstStartGivesDefaults()
{
    TestStore store;
    Settings settings;
    // These fields start at 7, which is the default of none of them, so a load that left them
    // untouched would be noticed.
    settings.windowLeft = settings.windowTop = settings.handColour = 7;
    settings.dialColourIndex = settings.originalDialIndex = settings.showDial = 7;

    // A missing file is a normal first start and gives no message.
    QVERIFY(SettingsStore::load(settings).isEmpty());

    QCOMPARE(settings.windowLeft, 0);
    QCOMPARE(settings.windowTop, 0);
    QCOMPARE(settings.handColour, 0);
    QCOMPARE(settings.dialColourIndex, 5);
    QCOMPARE(settings.originalDialIndex, 1);
    // Of these only showDial was set to 7 above; the others show that the load leaves a fresh
    // Settings at zero.
    for (qint32 value : {settings.showDial, settings.sameColour, settings.pictureCount, settings.fitPicture,
                         settings.hideHandsAndDial, settings.centrePicture, settings.stayOnTop, settings.hideSecondHand,
                         settings.useOriginalDial, settings.userDialMask})
        QCOMPARE(value, 0);
    // Picture numbers run from 1 to MaxPictures inclusive, as in the stored names File1 and on.
    for (int i = 1; i <= MaxPictures; ++i)
        QVERIFY(settings.picture(i)->isEmpty());
    QVERIFY(settings.userDialFile.isEmpty());
}

// The whole of a literal, NULs included.
template <std::size_t N>
static QByteArray withNuls(const char (&text)[N])
{
    // N also counts the literal's closing NUL, which is left out: "\0\x01" has N = 3 and gives 2
    // bytes. A QByteArray made from the pointer alone would end at the first NUL.
    return QByteArray(text, qsizetype(N - 1));
}

// Lines of the clock's section, as a whole store file.
static QByteArray locate(const QByteArray &lines)
{
    // The last line end is added here, so callers leave it off: "Left=3" becomes
    // "[Locate]\nLeft=3\n".
    return "[Locate]\n" + lines + '\n';
}

void TestSettingsStore::loadsStoredText_data()
{
    QTest::addColumn<QByteArray>("file");
    // One or more stored names joined by commas; the expected column holds their values in the
    // same order, joined the same way. A name used here needs an entry in fieldText.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // A position is loaded as stored, with no regard for the screens; negative numbers are valid.
    QTest::newRow("position off the screen") << locate("Left=-20\nTop=3000") << "Left,Top"
                                             << "-20,3000";
    QTest::newRow("hex colour") << locate("Color=0xFFFFFF") << "Color"
                                << "16777215";
    QTest::newRow("MColor 0X0c") << locate("MColor=0X0c") << "MColor"
                                 << "12";
    // The quotes keep the blanks, which the INI format would otherwise drop. Blanks before a
    // number are accepted, but one after it, as in the next row, makes the text malformed and
    // gives the default 5.
    QTest::newRow("MColor with blank before") << locate("MColor=\"  12\"") << "MColor"
                                              << "12";
    QTest::newRow("MColor with blank after") << locate("MColor=\"12 \"") << "MColor"
                                             << "5";
    QTest::newRow("MColor empty") << locate("MColor=") << "MColor"
                                  << "5";
    QTest::newRow("MColor word") << locate("MColor=twelve") << "MColor"
                                 << "5";
    // Qt would read this line as a list of two. The loader takes the whole text "3, 4" instead,
    // which is no number, so the result is 5 and not 3.
    QTest::newRow("MColor with a comma is malformed text") << locate("MColor=3, 4") << "MColor"
                                                           << "5";
    // The default here is 1, so this row also tells a default from a plain zero for bad text.
    QTest::newRow("O_Moji_Num malformed keeps its default") << locate("O_Moji_Num=x") << "O_Moji_Num"
                                                            << "1";
    // A number outside the expected choices is not corrected by the load, so that a later save can
    // write it back unchanged.
    QTest::newRow("FormStyle 2 is kept as it is") << locate("FormStyle=2") << "FormStyle"
                                                  << "2";
    QTest::newRow("Files 9 is kept as it is") << locate("Files=9") << "Files"
                                              << "9";
    QTest::newRow("path with comma and Japanese")
        << locate("File1=\"/home/u/\xe5\x86\x99\xe7\x9c\x9f, 1.bmp\"") << "File1"
        << "/home/u/写真, 1.bmp";
    // The file holds the two characters of the INI escape, backslash and 0. Once that is decoded
    // to a NUL, the loader drops the NUL and the text after it.
    QTest::newRow("text ends at NUL") << locate("O_Moji_File=/a.bmp\\0/b.bmp") << "O_Moji_File"
                                      << "/a.bmp";

    // Files as other programs, editors and broken disks leave them.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Locate]\nMColor=7\n") << "MColor"
                                     << "7";
    QTest::newRow("CR LF line ends") << QByteArray("[Locate]\r\nLeft=10\r\nTop=20\r\n") << "Left,Top"
                                     << "10,20";
    QTest::newRow("CR line ends") << QByteArray("[Locate]\rLeft=10\rTop=20\r") << "Left,Top"
                                  << "10,20";
    QTest::newRow("line ends mixed") << QByteArray("[Locate]\r\nLeft=10\nTop=20\rMColor=7\r\n") << "Left,Top,MColor"
                                     << "10,20,7";
    QTest::newRow("quoted path before CR LF")
        << QByteArray("[Locate]\r\nFile1=\"/p/a, b.bmp\"\r\nFiles=1\r\n") << "File1,Files"
        << "/p/a, b.bmp,1";
    QTest::newRow("name given twice: the last counts") << QByteArray("[Locate]\nMColor=7\nMColor=9\n") << "MColor"
                                                       << "9";
    // The two sections count as one: MColor comes from the first and Top from the second. Top=3
    // belongs to [Other] and must not be taken.
    QTest::newRow("section given twice") << QByteArray("[Locate]\nMColor=7\n[Other]\nTop=3\n[Locate]\nTop=4\n")
                                         << "MColor,Top"
                                         << "7,4";
    // The last line has no line end but still counts.
    QTest::newRow("cut off in the last line") << QByteArray("[Locate]\nMColor=7\nTop=4") << "MColor,Top"
                                              << "7,4";
    // withNuls is needed because the text begins with a NUL and has more of them further on. The
    // lines around the junk must still be found, both before and after it.
    QTest::newRow("binary junk and NULs around the values")
        << withNuls("\0\x01\xFE\xFF[\0]=\n[Locate]\nMColor=7\n\0\0junk\x7F=\xFF\xFE\nTop=4\n") << "MColor,Top"
        << "7,4";
}

// Gives a field as text under its stored name, so that one test can check different fields from
// its rows.
static QString fieldText(const Settings &s, const QString &name)
{
    const QMap<QString, QString> values = {
        {"Left", QString::number(s.windowLeft)},
        {"Top", QString::number(s.windowTop)},
        {"Color", QString::number(s.handColour)},
        {"MColor", QString::number(s.dialColourIndex)},
        {"FormStyle", QString::number(s.stayOnTop)},
        {"Files", QString::number(s.pictureCount)},
        {"O_Moji_Num", QString::number(s.originalDialIndex)},
        {"File1", *s.picture(1)},
        {"O_Moji_File", s.userDialFile},
    };
    // An unknown name gives "?", which no row expects, so a misspelt name fails the test instead
    // of passing.
    return values.value(name, QStringLiteral("?"));
}

void TestSettingsStore::loadsStoredText()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    TestStore store;
    store.writeFile(file);
    Settings settings;
    // Malformed text falls back to the default without a message, even in rows such as
    // MColor=twelve. Messages are for values of another type, which
    // valueOfAnotherTypeIsReportedAndDefaulted checks.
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
    // The comma makes Qt split the value into a list, so the marker of a typed value has to be
    // found in that form too, and reported once.
    QTest::newRow("typed value with a comma")
        << QByteArray("MColor=@Variant(\\0\\0\\0\\x2,\\0)") << "'MColor' のﾃﾞｰﾀ型が不正です";
    // The bytes inside would pass as the number 3, but the value is refused for its type, not for
    // its content.
    QTest::newRow("bytes") << QByteArray("MColor=@ByteArray(3)") << "'MColor' のﾃﾞｰﾀ型が不正です";
}

void TestSettingsStore::valueOfAnotherTypeIsReportedAndDefaulted()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, message);

    TestStore store;
    // Files and Moji come after the refused line and differ from their default 0, so a load that
    // stopped at the bad value would show.
    store.writeRaw(line + "\nFiles=2\nMoji=1\n");
    Settings settings;
    // The list must hold exactly this one message, so a value reported twice fails as well.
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
    // The names and their order are the store's format: they never change with the code.
    QStringList names = SettingsStore::names();
    // The order is checked here, before names is sorted below. The extra parentheses keep the
    // commas of the list from splitting the macro's arguments.
    QCOMPARE(names, (QStringList{"Left",   "Top",        "Color",       "MColor",     "G_Size",    "Moji",
                                 "ColorX", "NoPrint",    "Center",      "FormStyle",  "Sec_Print", "Files",
                                 "File1",  "File2",      "File3",       "File4",      "File5",     "File6",
                                 "O_Moji", "O_Moji_Num", "O_Moji_File", "O_Moji_Mask"}));
    // QMap gives its keys in ascending order, so names is sorted to match. The comma expression
    // sorts first and then hands over the list; names stays sorted afterwards.
    QCOMPARE(QStringList(written.keys()), (std::sort(names.begin(), names.end()), names));
    QCOMPARE(written.value("Left"), "-20");
    QCOMPARE(written.value("Top"), "3000");
    QCOMPARE(written.value("Color"), "255");
    QCOMPARE(written.value("File1"), "/pictures/a.bmp");
    // An absent name would give an empty text here too. It is the comparison of the keys above
    // that proves these names were written.
    for (const char *empty : {"File2", "File3", "File4", "File5", "File6", "O_Moji_File"})
        QCOMPARE(written.value(empty), QString());

    // Every value is stored as text, never as a typed value.
    QFile file(store.fileName());
    // QSettings turns typed values back into plain ones as it reads, so the marker can only be
    // seen in the bytes themselves.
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
    saved.pictureCount = MaxPictures;
    // The number makes the paths differ, so pictures that changed places would be noticed. The
    // equals sign, the quotes and the Japanese characters have to survive the INI format.
    for (int i = 1; i <= MaxPictures; ++i)
        *saved.picture(i) = QStringLiteral("/p/ピクチャ %1=\"x\".bmp").arg(i);
    saved.fitPicture = 1;
    saved.hideHandsAndDial = 1;
    saved.centrePicture = 1;
    saved.stayOnTop = 2;
    saved.hideSecondHand = 1;
    saved.useOriginalDial = 1;
    saved.originalDialIndex = 3;
    // In the INI format a leading @ marks a typed value, so a text that starts with one must be
    // escaped when saved or it would be refused on the next load.
    saved.userDialFile = QStringLiteral("@face.bmp");
    saved.userDialMask = 1;
    saved.windowLeft = -1;
    // The largest qint32; with handColour below at the smallest, -2147483648, both ends of the
    // range go through the decimal text and back.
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
    QCOMPARE(loaded.pictureCount, MaxPictures);
    for (int i = 1; i <= MaxPictures; ++i)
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
    // The number survives but not its notation: 0xFFFFFF is loaded as 16777215 and written in
    // decimal.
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
    // The name given is that of the store file itself, even though it is the folder above it that
    // could not be made.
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
    store.writeFile(stored);

    // Saved without a load first, as when the file changed since the start: the save reads it.
    Settings settings;
    settings.dialColourIndex = 12;
    // The write succeeds: it must not be reported as failed because the old text could not be read.
    QVERIFY(SettingsStore::save(settings));
    // The stored value was 7, so reading 12 shows that the file really changed and that the save
    // did not merely claim success.
    QCOMPARE(store.read().value("MColor"), "12");
}

void TestSettingsStore::storeThatIsNotTheClocksIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    // The message up to its line end; the test adds the store's path, which differs from run to
    // run.
    QTest::addColumn<QString>("told");
    QTest::addColumn<SettingsStore::SaveFailure>("failure");

    const QString notRegular = "設定ファイルが通常のファイルではないため、読み込めませんでした。\n";
    QTest::newRow("FIFO") << "fifo" << notRegular << SettingsStore::SaveFailure::NotARegularFile;
    QTest::newRow("folder") << "folder" << notRegular << SettingsStore::SaveFailure::NotARegularFile;
    // The kind is judged by what the link leads to. A link to a regular file is accepted, as
    // storeLinkedToARegularFileIsWrittenThrough shows.
    QTest::newRow("symlink to /dev/null") << "device link" << notRegular << SettingsStore::SaveFailure::NotARegularFile;
    // Qt reads typed values with the rest of the section, recursively: this one overflows the stack.
    QTest::newRow("typed value nested 100000 deep") << "nested"
                                                    << "設定ファイルが大きすぎるため、読み込めませんでした。\n"
                                                    << SettingsStore::SaveFailure::TooLarge;
}

// Makes the store a FIFO, a folder or a link to a device, or fills it with a typed value under a
// name the clock doesn't use: a list of a list of ... of an empty text, 100000 deep.
static bool makeStore(const TestStore &store, const QString &kind)
{
    // mkfifo, mkdir and link do not make missing parent folders, so the store's folder has to be
    // there first.
    QDir().mkpath(store.path("Kestrune"));
    // mkfifo takes bytes, so the name is put into the encoding of the file system. Opening a FIFO
    // for reading can block until something writes to it, which is why load must look at the kind
    // of file first.
    if (kind == "fifo")
        return ::mkfifo(QFile::encodeName(store.fileName()).constData(), 0600) == 0;
    if (kind == "folder")
        return QDir().mkdir(store.fileName());
    if (kind == "device link")
        return QFile::link("/dev/null", store.fileName());
    QByteArray nested;
    // A level adds 17 characters, so 100000 of them make some 1.7 MB. The row expects the file to
    // be refused for its size, before Qt parses any of it.
    for (int i = 0; i < 100000; ++i)
        nested += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    // MColor=7 is readable on its own; the test expects the default 5, which shows that no part of
    // the refused file was used.
    store.writeRaw("MColor=7\nKept=@Variant(" + nested + "\\0\\0\\0\\n\\xff\\xff\\xff\\xff)\n");
    return true;
}

// What is at `path`, and what a regular file there holds; a FIFO or a device is not read.
static QByteArray lookAt(const QString &path)
{
    const QFileInfo info(path);
    QFile file(path);
    // The link is asked about first because isDir and isFile follow links: a link to a folder
    // would otherwise be called a folder. A path with nothing there comes out as "other ".
    const QByteArray kind = info.isSymLink() ? "link " : info.isDir() ? "folder " : info.isFile() ? "file " : "other ";
    // isFile is tested before open, so a FIFO or a device is not opened at all. For a link to a
    // regular file, the contents of its target are included.
    return kind + (info.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void TestSettingsStore::storeThatIsNotTheClocksIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, told);
    QFETCH(SettingsStore::SaveFailure, failure);
    TestStore store;
    QVERIFY(makeStore(store, kind));
    const QByteArray before = lookAt(store.fileName());

    // Neither blocks nor reads: every value takes its default, and the user is told once.
    Settings settings;
    // Neither the default 5 nor the 7 of the nested store, so the 5 expected below can only come
    // from the load.
    settings.dialColourIndex = 9;
    QCOMPARE(SettingsStore::load(settings), QStringList{told + store.fileName()});
    QCOMPARE(settings.dialColourIndex, 5);

    // Nothing is written, and what is there stays what it was.
    QString failedFile;
    SettingsStore::SaveFailure why{};
    QVERIFY(!SettingsStore::save(settings, &failedFile, &why));
    QCOMPARE(why, failure);
    QCOMPARE(failedFile, store.fileName());
    // For a FIFO, a folder or a device link this compares the kind alone; for the nested store it
    // compares the bytes too.
    QCOMPARE(lookAt(store.fileName()), before);
}

void TestSettingsStore::saveIsNeverHeldUpByItsLock_data()
{
    QTest::addColumn<QString>("lock"); // what is at the store's lock, 0021.conf.lock
    // The text is both the row's name and its value, and the test compares against these exact
    // words. A row renamed here without its branch there would run with no lock at all.
    for (const char *lock :
         {"none", "a junk file just made", "left by a crash", "a folder", "a FIFO", "a link to /dev/zero",
          "a link to a folder", "held by another program", "held by a QLockFile"})
        QTest::newRow(lock) << QString(lock);
}

// Runs a save on a thread of its own and waits up to `limitMs` for it, so that a save that blocks
// fails the test instead of hanging it; nothing when it did not end in time.
static std::optional<bool> saveWithin(const Settings &settings, int limitMs, qint64 *tookMs)
{
    // What the waiting thread and the saving thread share.
    struct Run
    {
        QSemaphore done;
        // Written before done is released, so a waiter that got the semaphore reads the finished
        // result.
        std::atomic<bool> saved = false;
    };
    // Both threads own it. If the wait runs out, this function returns while the detached thread
    // is still saving, and that thread must not write to memory that is gone. The settings are
    // copied into the thread for the same reason.
    const auto run = std::make_shared<Run>();
    QElapsedTimer took;
    took.start();
    std::thread([run, settings] {
        run->saved = SettingsStore::save(settings);
        run->done.release();
    }).detach();
    // On a timeout tookMs is left as it was, so the caller has to look at the optional first.
    if (!run->done.tryAcquire(1, limitMs))
        return std::nullopt;
    *tookMs = took.elapsed();
    return run->saved.load();
}

// The lock guards the store against another program's write in between, but a save never waits
// on it for long, and never reads or replaces what is no lock: a session that ends gives the clock
// a second, and a lock that never goes would freeze every save.
void TestSettingsStore::saveIsNeverHeldUpByItsLock()
{
    QFETCH(QString, lock);
    TestStore store;
    store.writeRaw("MColor=7\n");
    const QString lockPath = store.fileName() + ".lock";
    // The file is closed when the lambda returns, so its text is on disk before the save looks at
    // it.
    const auto writeLock = [&lockPath](const QByteArray &text) {
        QFile file(lockPath);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QProcess holder;
    // Made after holder and so run before holder is destroyed, on a failed check as well as at the
    // end. In rows that start no program, both calls have nothing to do.
    const auto stopHolder = qScopeGuard([&holder] {
        holder.kill();
        holder.waitForFinished();
    });
    // Making the object takes no lock; that happens in the last branch alone, through tryLock.
    QLockFile qtLock(lockPath);
    if (lock == "a junk file just made") {
        QVERIFY(writeLock("junk"));
    } else if (lock == "left by a crash") {
        // These are the lines a QLockFile writes: process id, program name and host name. With
        // this machine's own host name, the id can be looked up here, which lets the lock be
        // recognised as left behind.
        QVERIFY(writeLock("4194304\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + '\n'));
    } else if (lock == "a folder") {
        QVERIFY(QDir().mkdir(lockPath));
    } else if (lock == "a FIFO") {
        QCOMPARE(::mkfifo(QFile::encodeName(lockPath).constData(), 0600), 0);
    } else if (lock == "a link to /dev/zero") {
        QVERIFY(QFile::link("/dev/zero", lockPath));
    } else if (lock == "a link to a folder") {
        QVERIFY(QFile::link(store.path(), lockPath));
    } else if (lock == "held by another program") {
        // flock takes the lock before it runs the shell, so the printed line means that the lock
        // is held. The sleep of 30 s outlasts the 5 s that the save is given.
        holder.start("flock", {lockPath, "sh", "-c", "echo held && exec sleep 30"});
        QVERIFY(holder.waitForStarted());
        // Waits for that line while events are handled. Without it the save could start before the
        // lock is taken, and the row would test nothing.
        QTRY_VERIFY(holder.canReadLine());
    } else if (lock == "held by a QLockFile") {
        // As QSettings holds it while it writes.
        QVERIFY(qtLock.tryLock(0));
    }
    // Taken after the lock is set up, to be compared with what the save leaves behind.
    const QByteArray before = lookAt(lockPath);

    Settings settings;
    settings.dialColourIndex = 12;
    qint64 took = 0;
    const std::optional<bool> saved = saveWithin(settings, 5000, &took);
    // This asks whether the optional holds a result, that is, whether the save ended. Whether it
    // succeeded is the next check.
    QVERIFY2(saved, "the save did not end within 5 s");
    QVERIFY(*saved);
    // The 5 s above only catch a save that hangs; the limit that counts is one second.
    QVERIFY2(took < 1000, qPrintable(QString("the save took %1 ms").arg(took)));
    // The new value must be there in the rows with a held lock as well: once its wait is over, the
    // save writes without having the lock.
    QCOMPARE(store.read().value("MColor"), "12");

    // Matches both "held by another program" and "held by a QLockFile".
    const bool held = lock.startsWith("held");
    // A fresh file of junk and a lock whose owner is gone count as no lock: the save may take them
    // over, and leaves no lock file behind.
    const bool noLock = lock == "none" || lock == "a junk file just made" || lock == "left by a crash";
    if (held) {
        QVERIFY2(took >= 150, "a lock that is held is waited for a while"); // as QSettings's write takes
        // Waiting must not end in removing a lock that still has an owner.
        QCOMPARE(lookAt(lockPath), before);
    } else if (noLock) {
        // Taken, and gone with the save, as QSettings's own lock goes.
        QVERIFY(!QFileInfo::exists(lockPath) && !QFileInfo(lockPath).isSymLink());
    } else {
        QCOMPARE(lookAt(lockPath), before); // neither read nor replaced
    }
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
    // A save that puts a new file in the place of the old name would replace the link itself. With
    // the link still there, the 12 read below must have come from its target.
    QVERIFY(QFileInfo(store.fileName()).isSymLink());
    QCOMPARE(store.read().value("MColor"), "12");
}

void TestSettingsStore::storeLinkedIntoAnAbsentFolderKeepsTheLink()
{
    // The store kept on a disk that is not mounted yet: the link stays for when it is.
    TestStore store;
    // Makes the folder for the link but not the folder it points into, so the link leads nowhere.
    QDir().mkpath(store.path("Kestrune"));
    const QString target = store.path("unmounted/0021.conf");
    QVERIFY(QFile::link(target, store.fileName()));

    Settings settings;
    // A link that leads nowhere loads like a missing file: defaults and no message.
    QVERIFY(SettingsStore::load(settings).isEmpty());
    SettingsStore::SaveFailure failure{};
    // The save must fail here rather than make the absent folder or put a regular file where the
    // link is. The file name is not wanted, so null is passed for it.
    QVERIFY(!SettingsStore::save(settings, nullptr, &failure));
    QCOMPARE(failure, SettingsStore::SaveFailure::WriteFailed);
    QCOMPARE(QFileInfo(store.fileName()).symLinkTarget(), target);
}

void TestSettingsStore::oddPathsComeBackUnchanged_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("newline") << "/p/a\nb.bmp";
    QTest::newRow("CR LF") << "/p/a\r\nb.bmp";
    QTest::newRow("= ; # inside") << "/p/a=b;c#d.bmp";
    QTest::newRow("; first") << ";a.bmp";
    QTest::newRow("# first") << "#a.bmp";
    // Written without escapes, this path would add lines that set Left to 999 and Files to 0. The
    // test saves other numbers under both names, so that would be noticed.
    QTest::newRow("a line of its own that names a value") << "/p/a.bmp\n[Locate]\nLeft=999\nFiles=0";
    QTest::newRow("blanks around") << "  /p/a.bmp  ";
    QTest::newRow("tab") << "\t/p/a.bmp";
    QTest::newRow("comma and blank") << "/p/a, b.bmp";
    QTest::newRow("backslashes, one last") << "C:\\dir\\x41\\";
    // A path may look just like the typed values that load refuses. It has to come back as text
    // and without a message.
    QTest::newRow("looks like a typed value") << "@Variant(\\0\\0\\0\\x2)";
    QTest::newRow("looks like bytes") << "@ByteArray(/p/a.bmp)";
    QTest::newRow("at signs") << "@@a.bmp";
    QTest::newRow("percent") << "/p/100%25.bmp";
    QTest::newRow("control characters") << "/p/\x01\x1b\x7f.bmp";
    QTest::newRow("outside the BMP") << "/p/写真 😀.bmp";
    // Some 4 KiB in UTF-8: as long as Linux lets a path be.
    QTest::newRow("as long as a path can be") << "/" + QString(1364, u'長');
}

void TestSettingsStore::oddPathsComeBackUnchanged()
{
    QFETCH(QString, path);

    TestStore store;
    Settings saved;
    saved.windowLeft = 12;
    saved.pictureCount = MaxPictures;
    // The added number tells the pictures apart but also gives them another last character.
    // userDialFile below holds the bare path, so endings such as a blank or a backslash are tested
    // there.
    for (int i = 1; i <= MaxPictures; ++i)
        *saved.picture(i) = path + QString::number(i);
    saved.userDialFile = path;
    QVERIFY(SettingsStore::save(saved));

    // Read from the disk, as the next start reads it.
    store.forgetParsedCopy();
    Settings loaded;
    QCOMPARE(SettingsStore::load(loaded), QStringList());
    for (int i = 1; i <= MaxPictures; ++i)
        QCOMPARE(*loaded.picture(i), *saved.picture(i));
    QCOMPARE(loaded.userDialFile, saved.userDialFile);
    // Comparing the whole also catches a path that spilled over into another field.
    QVERIFY(loaded == saved);
}

// Saves while the process may write files of at most `bytes` bytes: a write past that fails with
// EFBIG, as one on a full disk fails with ENOSPC, on any file system and without privileges.
static bool saveWithRoomFor(qint64 bytes, const Settings &settings, SettingsStore::SaveFailure *failure)
{
    // Holds the limit found on entry, whatever that is, so that it can be put back.
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    rlimit limited = unlimited;
    // Only the soft limit is lowered. The hard limit stays, which is what lets an ordinary process
    // raise the soft one again.
    limited.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool saved = SettingsStore::save(settings, nullptr, failure);
    // The limit holds for the whole process, so it is lifted before anything else, such as the
    // test's own log, writes to a file.
    setrlimit(RLIMIT_FSIZE, &unlimited);
    return saved;
}

static QByteArray contentsOf(const QString &fileName)
{
    QFile file(fileName);
    // A missing file and an empty one both compare equal to an empty array, so callers that care
    // check for the file separately.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Settings with a picture path of `length` characters in each row.
static Settings withPaths(int length)
{
    Settings settings;
    settings.windowLeft = 640;
    settings.windowTop = 480;
    settings.pictureCount = MaxPictures;
    for (int i = 1; i <= MaxPictures; ++i)
        *settings.picture(i) = QStringLiteral("/p/%1/写真, %2.bmp").arg(QString(length, u'x')).arg(i);
    return settings;
}

void TestSettingsStore::saveThatRunsOutOfRoomKeepsTheOldStore_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<int>("pathLength");

    // A null array means that there is no file at all, which the test tells apart from an empty
    // one with isNull.
    QTest::newRow("first save") << QByteArray() << 8;
    QTest::newRow("store of a first start") << locate("Left=0\nTop=0\nMColor=5\nFiles=0\nO_Moji_Num=1") << 8;
    // A store of 9 KB saved as one of some 4.6 KB, past the 4 KiB a cut store was seen to end at.
    QTest::newRow("9 KB store of long paths") << locate("Files=6\nFile1=/p/" + QByteArray(9000, 'y') + ".bmp") << 700;
    QTest::newRow("store with other sections")
        << QByteArray("[Other]\nname=value\n\n[Locate]\nMColor=7\nKept=1\n\n[More]\n%U65E5=1\n") << 8;
}

// For every byte the new store could be cut at, the save fails, says so, and leaves the old store
// as it was and nothing else behind.
void TestSettingsStore::saveThatRunsOutOfRoomKeepsTheOldStore()
{
    QFETCH(QByteArray, old);
    QFETCH(int, pathLength);
    TestStore store;
    if (!old.isNull())
        store.writeFile(old);
    // Hidden files are listed too, so a temporary file left by a failed save would show up. Before
    // a first save the folder may be absent, which gives an empty list.
    const QStringList filesBefore = QDir(store.path("Kestrune")).entryList(QDir::Files | QDir::Hidden);
    const Settings settings = withPaths(pathLength);

    qint64 room = 0;
    SettingsStore::SaveFailure failure{};
    // Starts with room for no byte and adds one per failed save, so the loop ends at the smallest
    // limit with which the save succeeds.
    for (; !saveWithRoomFor(room, settings, &failure); ++room) {
        QCOMPARE(failure, SettingsStore::SaveFailure::WriteFailed);
        // Checked apart from the contents, since contentsOf gives the same for a missing file as
        // for an empty one.
        QCOMPARE(QFileInfo::exists(store.fileName()), !old.isNull());
        QCOMPARE(contentsOf(store.fileName()), old);
        QCOMPARE(QDir(store.path("Kestrune")).entryList(QDir::Files | QDir::Hidden), filesBefore);
        // Ends the test with a message if the save keeps failing for a reason other than room.
        QVERIFY2(room < 2 * SettingsStore::MaxFileBytes, "the save never succeeds");
    }
    // It went through only once there was room for the whole store.
    QCOMPARE(QFileInfo(store.fileName()).size(), room);
    store.forgetParsedCopy();
    Settings loaded;
    QCOMPARE(SettingsStore::load(loaded), QStringList());
    QVERIFY(loaded == settings);
}

// Every name and value of the file as Qt reads it, but for the clock's own values.
static QMap<QString, QVariant> othersIn(const QByteArray &bytes)
{
    // A new folder per call gives QSettings a new path, so it reads these bytes and not a copy it
    // parsed for an earlier call.
    QTemporaryDir dir;
    QFile file(dir.filePath("store.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {{"?", "not written"}};
    // Puts the buffered bytes on disk before QSettings opens the file by name.
    file.close();
    const QSettings settings(file.fileName(), QSettings::IniFormat);
    QMap<QString, QVariant> values;
    for (const QString &key : settings.allKeys()) {
        // "Locate/" has 7 characters and "Display/" has 8, so mid leaves the bare name. A name
        // that is not the clock's stays in the result even inside these sections, as Locate/kept
        // does.
        const bool clocks = (key.startsWith("Locate/") && SettingsStore::names().contains(key.mid(7)))
            || (key.startsWith("Display/") && SettingsStore::displayNames().contains(key.mid(8)));
        if (!clocks)
            values.insert(key, settings.value(key));
    }
    return values;
}

void TestSettingsStore::otherLinesAreKeptAsTheyWere_data()
{
    QTest::addColumn<QByteArray>("old");

    QByteArray japanese = "[Locate]\nMColor=7\n[他のプログラム]\n";
    // The size is counted in bytes. Each of these characters takes 3 bytes as it stands but 6 in
    // the %U form that Qt gives to names, so a save that rewrote the lines that way would make the
    // file much larger.
    for (int i = 0; japanese.size() < 49 * 1024; ++i)
        japanese += "設定の名前" + QByteArray::number(i) + "=値、" + QByteArray::number(i) + "\n";
    QTest::newRow("49 KB of Japanese names written as they are") << japanese;
    QTest::newRow("sections around, comments, names of no section")
        << QByteArray("top=1\n; a comment\n[First]\na=\"x, y\"\n\n[Locate]\nLeft=3\n[Last]\nb=2;note\n");
    // The clock's section can hold foreign names, which must stay. " MColor = 9 " is the clock's
    // own name in spite of its blanks, so its line gives way to the saved value.
    QTest::newRow("names of other programs in [Locate]")
        << QByteArray("[Locate]\nLeft=3\nkept=\"1\"\nsub/key=2\n MColor = 9 \n;note\n");
    // Both sections hold a foreign line, x and z, and a value of the clock. The foreign lines have
    // to outlive the replacement of Left and Top in either place.
    QTest::newRow("section [Locate] given twice")
        << QByteArray("[Locate]\nLeft=3\nx=1\n[Other]\ny=2\n[Locate]\nTop=4\nz=3\n");
    // A typed value is a problem only under one of the clock's names: here the load at the end of
    // the test must give no message.
    QTest::newRow("list and typed value of another program")
        << QByteArray("[Other]\nlist=a, b, \"c,d\"\nsize=@Size(2 3)\nbytes=@ByteArray(\\0\\x1)\n");
    QTest::newRow("byte-order mark and CR LF") << QByteArray("\xEF\xBB\xBF[Other]\r\nx=1\r\n[Locate]\r\nLeft=3\r\n");
    // A file cut short in another program's line: the line reads to the end of the file.
    QTest::newRow("cut in a quoted value") << QByteArray("[Locate]\nLeft=3\n[Other]\nk=\"a, b");
    // A section simply added after this text would become part of k's value, because the backslash
    // takes the next line end with it.
    QTest::newRow("cut after a backslash") << QByteArray("[Locate]\nLeft=3\n[Other]\nk=a  \\");
    QTest::newRow("cut in quotes after a backslash") << QByteArray("[Locate]\nLeft=3\n[Other]\nk=\"a \\");
    QTest::newRow("ends in an escaped CR") << QByteArray("[Locate]\nLeft=3\n[Other]\nk=a\\\r");
    QTest::newRow("escaped LF before the clock's line") << QByteArray("[Other]\nk=a\\\n\r[Locate]\nLeft=3\n");
    // The quote left open belongs to a value that is about to be replaced. It must not swallow the
    // lines written in its place.
    QTest::newRow("cut in the clock's own line") << QByteArray("[Other]\nk=1\n[Locate]\nLeft=3\nFile1=\"/p/a");
}

// Saved again and again, the file neither grows nor changes, every other line reads as it read
// before, and the clock's values read back.
void TestSettingsStore::otherLinesAreKeptAsTheyWere()
{
    QFETCH(QByteArray, old);
    TestStore store;
    store.writeFile(old);
    const Settings settings = withPaths(8);

    QVERIFY(SettingsStore::save(settings));
    // The first save adds the clock's lines and may end a cut one, so the later saves are compared
    // with this result and not with the old bytes.
    const QByteArray saved = contentsOf(store.fileName());
    // Compared as Qt reads them and not byte by byte, because a line that was cut short may need
    // an ending before more can follow.
    QCOMPARE(othersIn(saved), othersIn(old));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(SettingsStore::save(settings));
        QCOMPARE(contentsOf(store.fileName()), saved);
    }
    store.forgetParsedCopy();
    Settings loaded;
    QCOMPARE(SettingsStore::load(loaded), QStringList());
    QVERIFY(loaded == settings);
}

void TestSettingsStore::saveNeverWritesAStoreTooLargeToLoad_data()
{
    QTest::addColumn<int>("otherBytes");
    QTest::addColumn<int>("pathLength");
    QTest::addColumn<bool>("saved");

    // A path takes 117 bytes here: 100 for the x's and 17 for the rest. Six of them make 702,
    // which leaves room in the 2000 bytes for the names and the other values.
    QTest::newRow("room for the clock's values") << int(SettingsStore::MaxFileBytes) - 2000 << 100 << true;
    // The six paths take at least 6 × 1017 = 6102 bytes, well past the 2000 that are left.
    QTest::newRow("the clock's values would pass the limit")
        << int(SettingsStore::MaxFileBytes) - 2000 << 1000 << false;
    // -1 is no length: it tells the test to work out the filling so that the file is exactly
    // MaxFileBytes long.
    QTest::newRow("the same values saved again at the limit") << -1 << 100 << true;
}

void TestSettingsStore::saveNeverWritesAStoreTooLargeToLoad()
{
    QFETCH(int, otherBytes);
    QFETCH(int, pathLength);
    QFETCH(bool, saved);
    TestStore store;
    const Settings settings = withPaths(pathLength);
    QByteArray old;
    if (otherBytes < 0) {
        // The clock's values as saved, and other lines that fill the file to the byte.
        QVERIFY(SettingsStore::save(settings));
        const QByteArray clocks = contentsOf(store.fileName());
        // The 15 are the bytes around the filling: 13 for "[Other]", its line end and "fill=", and
        // 2 for the line ends after it.
        old = "[Other]\nfill=" + QByteArray(SettingsStore::MaxFileBytes - clocks.size() - 15, 'f') + "\n\n" + clocks;
        QCOMPARE(old.size(), SettingsStore::MaxFileBytes);
    } else {
        old = "[Other]\nfill=" + QByteArray(otherBytes, 'f') + "\n";
    }
    store.writeFile(old);

    SettingsStore::SaveFailure failure{};
    QCOMPARE(SettingsStore::save(settings, nullptr, &failure), saved);
    if (saved) {
        // The limit is inclusive: a store of exactly MaxFileBytes may still be written and loaded.
        QVERIFY(QFileInfo(store.fileName()).size() <= SettingsStore::MaxFileBytes);
        store.forgetParsedCopy();
        Settings loaded;
        QCOMPARE(SettingsStore::load(loaded), QStringList());
        QVERIFY(loaded == settings);
    } else {
        QCOMPARE(failure, SettingsStore::SaveFailure::TooLarge);
        // The size has to be known before the old store is touched, since a refused save must
        // leave it byte for byte.
        QCOMPARE(contentsOf(store.fileName()), old);
    }
}

void TestSettingsStore::valueIsTheTextOfItsLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("comma") << QByteArray("/pictures/a,b/pic.png") << "/pictures/a,b/pic.png";
    QTest::newRow("comma and blank") << QByteArray("/p/写真, 1.bmp") << "/p/写真, 1.bmp";
    // Splitting at the comma and joining the parts again would lose these blanks, so the text has
    // to be taken from the line as it stands.
    QTest::newRow("blanks around a comma") << QByteArray("/p/a , b.bmp") << "/p/a , b.bmp";
    QTest::newRow("commas only") << QByteArray(",,") << ",,";
    QTest::newRow("quoted as Qt writes it") << QByteArray("\"/p/a, b.bmp\"") << "/p/a, b.bmp";
    QTest::newRow("blanks kept in quotes") << QByteArray("\"  /p/a,b.bmp  \"") << "  /p/a,b.bmp  ";
    QTest::newRow("blanks dropped out of quotes") << QByteArray("  /p/a,b.bmp  ") << "/p/a,b.bmp";
    QTest::newRow("quote in the middle") << QByteArray("/p/a,\"b\".bmp") << "/p/a,b.bmp";
    QTest::newRow("escaped quotes and backslashes") << QByteArray("C:\\\\p\\\\a,\\\"b\\\".bmp") << "C:\\p\\a,\"b\".bmp";
    // \x31 is the character 1. The expected text is written as two literals because the compiler
    // would read \x1b1 as a single escape.
    QTest::newRow("escapes Qt writes") << QByteArray("/p/a\\tb,\\x1b\\x31.bmp")
                                       << "/p/a\tb,\x1b"
                                          "1.bmp";
    // An escaped blank at the end belongs to the value, whereas the bare ones two rows of blanks
    // earlier are dropped.
    QTest::newRow("escaped blank at the end") << QByteArray("/p/a,b \\ ") << "/p/a,b ";
    QTest::newRow("Japanese") << QByteArray("/写真,アルバム/1.bmp") << "/写真,アルバム/1.bmp";
    // A doubled @ stands for one plain @, which keeps such a text apart from typed values.
    QTest::newRow("text that starts with @") << QByteArray("@@a,b.bmp") << "@a,b.bmp";
}

// A value with commas, quotes, escapes or blanks, written by hand, reads as its text, and a save
// and the next start keep it.
void TestSettingsStore::valueIsTheTextOfItsLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    TestStore store;
    // The line is stored under two names, so the picture paths and the dial's file are held to the
    // same rule.
    store.writeRaw("Files=1\nFile1=" + line + "\nO_Moji_File=" + line + "\n");

    Settings settings;
    QCOMPARE(SettingsStore::load(settings), QStringList());
    QCOMPARE(*settings.picture(1), text);
    QCOMPARE(settings.userDialFile, text);

    QVERIFY(SettingsStore::save(settings));
    // The saved form must be quoted or escaped so that Qt sees one text and not a list split at
    // its commas.
    QCOMPARE(store.read().value("File1"), text); // as Qt, and so an older clock, reads it
    store.forgetParsedCopy();
    Settings loaded;
    QCOMPARE(SettingsStore::load(loaded), QStringList());
    QCOMPARE(*loaded.picture(1), text);
    QCOMPARE(loaded.userDialFile, text);
}

namespace {

// What the clock makes of each value of [Display].
qint32 meaning(const Settings &settings, const QString &name)
{
    // Asks the settings' own accessors, or the renderer where it makes the decision. A stored
    // number and its meaning can differ: Size=49 is kept as 49 but shown as 100.
    if (name == "Size")
        return settings.shownSizePercent();
    if (name == "Shape")
        return settings.isRound() ? 1 : 0;
    if (name == "Opacity")
        return settings.shownOpacityPercent();
    if (name == "Below")
        return settings.isBelow() ? 1 : 0;
    if (name == "ClickThrough")
        return settings.isClickThrough() ? 1 : 0;
    if (name == "FaceOpacity")
        return settings.shownFaceOpacityPercent();
    // Depends on more than KeepShape: the picture must be fitted as well, so the value alone gives
    // 0.
    if (name == "KeepShape")
        return ClockRenderer::placement(settings) == PicturePlacement::Fill ? 1 : 0;
    // One hand is enough to see whether the setting reached the renderer, so the first is taken.
    if (name == "Smooth")
        return ClockRenderer::hands(settings, {10, 8, 37}, 1).front().smooth ? 1 : 0;
    // No row expects -1 as a meaning, so a misspelt name fails.
    return -1;
}

} // namespace

void TestSettingsStore::displaySectionIsReadAndKept_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written"); // what the next save writes: the value as it was read
    QTest::addColumn<int>("meaning");     // what the clock makes of it

    const auto display = [](const QByteArray &lines) { return "[Display]\n" + lines + '\n'; };
    // An empty array makes the test write no file, so this is a first start.
    QTest::newRow("nothing stored: size 100") << QByteArray() << "Size"
                                              << "100" << 100;
    QTest::newRow("size 200") << display("Size=200") << "Size"
                              << "200" << 200;
    // 0x96 is 9 × 16 + 6 = 150. The save writes the number in decimal, as it does for Color.
    QTest::newRow("size in hex, by the store's rule") << display("Size=0x96") << "Size"
                                                      << "150" << 150;
    // Malformed text has no number to keep, so the default 100 is also what gets written. An
    // out-of-range number such as 49 below is treated differently: it stays in the file and only
    // its meaning falls back.
    QTest::newRow("size with a blank after is malformed") << display("Size=\"300 \"") << "Size"
                                                          << "100" << 100;
    QTest::newRow("size 255, between the wheel's steps") << display("Size=255") << "Size"
                                                         << "255" << 255;
    QTest::newRow("size 50, the least") << display("Size=50") << "Size"
                                        << "50" << 50;
    QTest::newRow("size 400, the most") << display("Size=400") << "Size"
                                        << "400" << 400;
    QTest::newRow("size 49 counts as 100, kept") << display("Size=49") << "Size"
                                                 << "49" << 100;
    QTest::newRow("size 401 counts as 100, kept") << display("Size=401") << "Size"
                                                  << "401" << 100;
    QTest::newRow("size -300 counts as 100, kept") << display("Size=-300") << "Size"
                                                   << "-300" << 100;
    QTest::newRow("round") << display("Shape=1") << "Shape"
                           << "1" << 1;
    QTest::newRow("shape 2 counts as square, kept") << display("Shape=2") << "Shape"
                                                    << "2" << 0;
    QTest::newRow("opacity 20, the least") << display("Opacity=20") << "Opacity"
                                           << "20" << 20;
    QTest::newRow("opacity 70, not in the menu") << display("Opacity=70") << "Opacity"
                                                 << "70" << 70;
    QTest::newRow("opacity 19 counts as 100, kept") << display("Opacity=19") << "Opacity"
                                                    << "19" << 100;
    QTest::newRow("opacity 101 counts as 100, kept") << display("Opacity=101") << "Opacity"
                                                     << "101" << 100;
    QTest::newRow("opacity malformed") << display("Opacity=80%") << "Opacity"
                                       << "100" << 100;
    QTest::newRow("below") << display("Below=1") << "Below"
                           << "1" << 1;
    QTest::newRow("below 2 counts as off, kept") << display("Below=2") << "Below"
                                                 << "2" << 0;
    // isBelow gives way to stay-on-top, but the stored 1 is kept and can take effect once
    // FormStyle no longer asks for on top.
    QTest::newRow("below with stay-on-top: on top wins, both kept")
        << QByteArray("[Locate]\nFormStyle=1\n") + display("Below=1") << "Below"
        << "1" << 0;
    QTest::newRow("click-through") << display("ClickThrough=1") << "ClickThrough"
                                   << "1" << 1;
    QTest::newRow("click-through -1 counts as off, kept") << display("ClickThrough=-1") << "ClickThrough"
                                                          << "-1" << 0;
    QTest::newRow("nothing stored: an opaque face") << QByteArray() << "FaceOpacity"
                                                    << "100" << 100;
    QTest::newRow("face opacity 20, the least") << display("FaceOpacity=20") << "FaceOpacity"
                                                << "20" << 20;
    QTest::newRow("face opacity 55, not in the menu") << display("FaceOpacity=55") << "FaceOpacity"
                                                      << "55" << 55;
    QTest::newRow("face opacity 19 counts as 100, kept") << display("FaceOpacity=19") << "FaceOpacity"
                                                         << "19" << 100;
    QTest::newRow("keep-shape, with the picture fitted")
        << QByteArray("[Locate]\nG_Size=1\n") + display("KeepShape=1") << "KeepShape"
        << "1" << 1;
    // Without G_Size there is no fitting whose shape could be kept, so the stored 1 has no effect
    // yet.
    QTest::newRow("keep-shape alone fits nothing") << display("KeepShape=1") << "KeepShape"
                                                   << "1" << 0;
    QTest::newRow("keep-shape 2 counts as off, kept")
        << QByteArray("[Locate]\nG_Size=1\n") + display("KeepShape=2") << "KeepShape"
        << "2" << 0;
    QTest::newRow("nothing stored: hands not smoothed") << QByteArray() << "Smooth"
                                                        << "0" << 0;
    QTest::newRow("smooth") << display("Smooth=1") << "Smooth"
                            << "1" << 1;
    QTest::newRow("smooth -1 counts as off, kept") << display("Smooth=-1") << "Smooth"
                                                   << "-1" << 0;
    // Here Size is another program's line: it must not change the clock's size, and it must still
    // be there after the save.
    QTest::newRow("a name of [Display] in [Locate] is not the clock's") << QByteArray("[Locate]\nSize=200\n") << "Size"
                                                                        << "100" << 100;
    QTest::newRow("last of two [Display] sections counts")
        << display("Size=200") + "[Other]\nx=1\n" + display("Size=300") << "Size"
        << "300" << 300;
}

// Each value of [Display] is read with the store's integer rule, means its default when out of
// range, and is written back as it was read; [Locate] keeps its 22 names and nothing more.
void TestSettingsStore::displaySectionIsReadAndKept()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(int, meaning);

    TestStore store;
    if (!file.isEmpty())
        store.writeFile(file);
    Settings settings;
    QCOMPARE(SettingsStore::load(settings), QStringList());
    // The fetched variable hides the function of the same name, so :: is needed to reach the
    // function.
    QCOMPARE(::meaning(settings, name), meaning);

    QVERIFY(SettingsStore::save(settings));
    store.forgetParsedCopy();
    QSettings saved(store.fileName(), QSettings::IniFormat);
    QCOMPARE(saved.value("Display/" + name).toString(), written);
    saved.beginGroup("Display");
    // Names that the file did not hold are written too, with their defaults, so the section is
    // complete after one save.
    QCOMPARE(saved.childKeys().size(), SettingsStore::displayNames().size());
    saved.endGroup();
    const QMap<QString, QString> locate = store.read();
    for (const QString &locateName : SettingsStore::names())
        QVERIFY2(locate.contains(locateName), qPrintable(locateName));
    // Nothing else is added, and every other line stays.
    QCOMPARE(othersIn(contentsOf(store.fileName())), othersIn(file));

    Settings again;
    QCOMPARE(SettingsStore::load(again), QStringList());
    // An out-of-range number must load again as itself. Had the save written its meaning, 100 for
    // 49, the two would differ here.
    QVERIFY(again == settings);
}

// Runs with a QCoreApplication, so the tests need no display, even where they ask ClockRenderer.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
