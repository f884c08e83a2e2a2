// Feeds any bytes to the settings store as its file. The load must take them without a fault, the
// save must write what was loaded, and the saved file, read by a later start, must give it back
// unchanged and without a complaint: whatever the file held, one close and one start lose nothing.
#include "core/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_store: %s\n", what);
    std::abort();
}

// A folder of its own in memory where there is one: every save is synced to the disk, which would
// take most of the time.
QTemporaryDir freshFolder()
{
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QTemporaryDir(base + QStringLiteral("/fuzz_store-XXXXXX"));
}

// Makes `home` the user's folder and returns the store's file in it. A new folder each time:
// QSettings keeps the files it has parsed by name, and would not read a rewritten one again when
// its size and time match, as a later start of the clock would.
QString storeIn(const QTemporaryDir &home)
{
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("Kestrune")))
        fail("no temporary folder");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    return home.filePath(QStringLiteral("Kestrune/0021.conf"));
}

// `again` with each text that is not valid UTF-16 in `loaded` taken from there. Half a UTF-16
// pair, which an escape in a hand-edited store gives and no file name can hold, has no place in the
// UTF-8 file: Qt writes U+FFFD or nothing for it.
Settings withBrokenTextsFrom(const Settings &loaded, Settings again)
{
    for (int i = 1; i <= MaxPictures; ++i) {
        if (!loaded.picture(i)->isValidUtf16())
            *again.picture(i) = *loaded.picture(i);
    }
    if (!loaded.userDialFile.isValidUtf16())
        again.userDialFile = loaded.userDialFile;
    return again;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The clock reads its store with a GUI application running, and a typed value in the store (a
    // pixmap, for one) is made only with one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_store";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    // Qt's warnings of unknown types in typed values would drown the fuzzer's own output.
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QTemporaryDir home = freshFolder();
    const QString fileName = storeIn(home);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        fail("the store could not be written");
    file.close();

    Settings loaded;
    SettingsStore::load(loaded);
    if (!SettingsStore::save(loaded))
        fail("the save of a regular file in a writable folder failed");

    const QTemporaryDir later = freshFolder();
    if (!QFile::copy(fileName, storeIn(later)))
        fail("the saved store could not be copied");
    Settings again;
    if (!SettingsStore::load(again).isEmpty())
        fail("the saved store does not load without a complaint");
    if (!(withBrokenTextsFrom(loaded, again) == loaded))
        fail("the saved store loads as something else");
    return 0;
}
