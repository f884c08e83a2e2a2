// Writes the starting corpus of fuzz_store: stores as the clock saves them, and stores as a user or
// another program might leave them.
#include "SeedCorpus.h"

#include "core/SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// The file the clock's own save writes for `settings`.
QByteArray saved(const Settings &settings)
{
    // The path is set before the save so that the store lands in this folder. The folder goes when
    // the function returns, so the file is read into memory first.
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    if (!SettingsStore::save(settings))
        return {};
    QFile file(home.filePath(QStringLiteral("Kestrune/0021.conf")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    SeedCorpus corpus;
    if (!corpus.open(argc, argv, QStringLiteral(".conf")))
        return 2;

    Settings first;
    Settings full;
    full.windowLeft = -20;
    full.windowTop = 2147483647;
    // The smallest 32-bit value, -2147483648, next to the largest in windowTop.
    full.handColour = qint32(0x80000000);
    full.dialColourIndex = 17;
    full.showDial = full.sameColour = full.fitPicture = full.useOriginalDial = 1;
    full.stayOnTop = 2;
    full.pictureCount = 6;
    // Pictures count from 1. Each name holds characters with a meaning in an INI file (quotes,
    // comma, equals sign, semicolon, backslash, line break) and some outside ASCII.
    for (int i = 1; i <= MaxPictures; ++i)
        *full.picture(i) = QStringLiteral("/home/u/写真 %1, \"a=b\"; #c\\d\n.bmp").arg(i);
    full.originalDialIndex = 3;
    // QSettings marks typed values with a leading @, so a plain text that starts with one must be
    // escaped to come back as text.
    full.userDialFile = QStringLiteral("@face.bmp");
    full.userDialMask = 1;

    // The handwritten stores cover a byte order mark with CRLF, typed values, a repeated key, a
    // number one above the 32-bit maximum (2147483648) and lone surrogates.
    const QList<QByteArray> stores = {
        saved(first),
        saved(full),
        "\xEF\xBB\xBF[Locate]\r\nLeft=0x10\r\nTop=$FFFFFFFF\r\nColor=  255\r\n",
        "[Locate]\nMColor=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\nFiles=3, 4\nFile1=@ByteArray(/a.bmp)\n",
        "[Locate]\nFile1=\"/a\\0/b.bmp\"\nFile2=/c\\x3042.bmp\nMoji=1\nMoji=2\n[General]\nLeft=5\n",
        "; a comment\n[Locate]\nO_Moji_File=\"  /spaces kept  \"\nO_Moji_Num=-2147483648\nG_Size=2147483648\n",
        "[Locate]\nFile1=/p/\\xd800.bmp\nFile2=\\x1f600\nO_Moji_File=\\xdc00\n",
    };
    for (const QByteArray &store : stores) {
        // An empty store means that saved() failed, as the literals all hold text. No mode byte is
        // added, because fuzz_store takes the whole input as the file.
        if (store.isEmpty() || !corpus.write(store))
            return 1;
    }
    return 0;
}
