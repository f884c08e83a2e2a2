/*
 * Names a picture's format from its first bytes, or from the file suffix where the bytes don't
 * settle it, and words the message for a picture that wasn't read. The recognise() tests run in
 * order and the first match wins, so strict marks stand before looser ones and before the tests
 * that go by name. The result carries a key that unreadableMessage() later looks up among Qt's
 * formats, to tell a damaged file from a missing reader.
 */
#include "core/PictureKind.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>

#include <algorithm>

namespace {

constexpr const char *QtGui = "libqt6gui6";
constexpr const char *QtImageFormats = "qt6-image-formats-plugins";
constexpr const char *QtSvg = "libqt6svg6";

// The texts are looked up under the context "PictureDecoder"; under another name their
// translations would not be found and the source text would show.
QString tr(const char *text)
{
    return QCoreApplication::translate("PictureDecoder", text);
}

// `key` must be spelled as QImageReader lists the format, since unreadableMessage() looks for
// exactly that.
PictureKind byPackage(const char *name, const char *package, const char *key)
{
    return {QString::fromLatin1(name), PictureKind::Reader::Package, QString::fromLatin1(package), key};
}

// The empty key makes unreadableMessage() pass over its damaged-file answer and say that no
// package reads the format.
PictureKind unreadable(const char *name)
{
    return {QString::fromLatin1(name), PictureKind::Reader::None, {}, {}};
}

// An ISO base media file (HEIF, AVIF, JPEG 2000's JPX...), by the brands of its "ftyp" box: the
// major one and the compatible ones after it.
PictureKind byBrand(const QByteArray &head)
{
    // Twelve bytes are the least that hold the box size, "ftyp" and the major brand.
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    // The box size is big-endian: 00 00 00 1c gives 28, so the loop below reads brands at 16, 20
    // and 24. The smaller of it and the head's size keeps a long or false size from leading past
    // the bytes at hand.
    const qsizetype boxEnd = qMin<qsizetype>(head.size(),
                                             qsizetype(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
    QList<QByteArray> brands{head.mid(8, 4)};
    // Starts at 16 because bytes 12 to 15 hold the minor version, which is no brand.
    for (qsizetype at = 16; at + 4 <= boxEnd; at += 4)
        brands.append(head.mid(at, 4));
    const auto has = [&brands](std::initializer_list<const char *> wanted) {
        return std::any_of(wanted.begin(), wanted.end(),
                           [&brands](const char *brand) { return brands.contains(brand); });
    };
    // The particular brands are asked for before the general "mif1" and "msf1", which AVIF and
    // HEIC files commonly list as well; the other way round, those files would be called HEIF.
    if (has({"avif", "avis"}))
        return {QStringLiteral("AVIF"), PictureKind::Reader::HeifBuild, {}, "avif"};
    if (has({"heic", "heix", "hevc", "hevx", "heim", "heis"}))
        return {QStringLiteral("HEIC"), PictureKind::Reader::HeifBuild, {}, "heic"};
    if (has({"mif1", "msf1"}))
        return {QStringLiteral("HEIF"), PictureKind::Reader::HeifBuild, {}, "heif"};
    if (has({"jpx ", "jp2 "}))
        return unreadable("JPEG 2000");
    if (has({"jxl "}))
        return unreadable("JPEG XL");
    return {};
}

// SVG is text: an XML declaration, comments or a doctype may come before its <svg> element.
bool isSvg(const QByteArray &head)
{
    QByteArray text = head;
    // The byte order mark goes first: trimmed() doesn't count it as white space, and would stop at
    // it.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    text = text.trimmed();
    // An XML start alone could be any XML document, so "<svg" must also occur within the bytes
    // given.
    return (text.startsWith("<?xml") || text.startsWith("<svg") || text.startsWith("<!--")
            || text.startsWith("<!DOCTYPE"))
        && text.contains("<svg");
}

} // namespace

PictureKind PictureKind::recognise(QIODevice *device, const QString &fileName)
{
    // Peeking leaves the device where it was for the reader that follows. A null or unreadable
    // device gives an empty head, and then only the tests that need nothing but a suffix can
    // match.
    return recognise(device && device->isReadable() ? device->peek(4096) : QByteArray(), fileName);
}

PictureKind PictureKind::recognise(const QByteArray &head, const QString &fileName)
{
    // Marks with NULs in them are written in hexadecimal.
    const auto starts = [&head](const QByteArray &mark) { return head.startsWith(mark); };
    // A QByteArray made from a plain literal ends at the first NUL, so "II*\0" would lose its last
    // byte and match more than it should.
    const auto hex = [](const char *digits) { return QByteArray::fromHex(digits); };
    if (starts("\x89PNG\r\n\x1a\n"))
        return byPackage("PNG", QtGui, "png");
    if (starts("\xFF\xD8\xFF"))
        return byPackage("JPEG", QtGui, "jpeg");
    if (starts("GIF87a") || starts("GIF89a"))
        return byPackage("GIF", QtGui, "gif");
    // Bytes 4 to 7 hold the RIFF length, which differs from file to file, so the two marks around
    // it are compared separately.
    if (starts("RIFF") && head.mid(8, 4) == "WEBP")
        return byPackage("WebP", QtImageFormats, "webp");
    // Little-endian and big-endian TIFF, then the same pair for BigTIFF.
    if (starts(hex("49492a00")) || starts(hex("4d4d002a")) || starts(hex("49492b00")) || starts(hex("4d4d002b")))
        return byPackage("TIFF", QtImageFormats, "tiff");
    // A TGA can start as an icon does: its name decides first.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("tga"))
        return byPackage("TGA", QtImageFormats, "tga");
    // Type 1 is an icon and type 2 a cursor. The next two bytes are the little-endian image count,
    // taken only from 1 to 255; the size check must come before they are read.
    if ((starts(hex("00000100")) || starts(hex("00000200"))) && head.size() >= 6 && head[4] != 0 && head[5] == 0)
        return byPackage("ICO", QtGui, "ico");
    if (starts("icns"))
        return byPackage("ICNS", QtImageFormats, "icns");
    if (starts("\x8AMNG\r\n\x1a\n"))
        return byPackage("MNG", QtImageFormats, "mng");
    if (starts("BM"))
        return byPackage("BMP", QtGui, "bmp");
    // An empty name is how byBrand() says that no brand matched.
    if (PictureKind boxed = byBrand(head); !boxed.name.isEmpty())
        return boxed;
    // A JP2 file opens with a 12-byte signature box, so byBrand() finds no "ftyp" at offset 4 in
    // it. The second mark is that of a bare codestream.
    if (starts(hex("0000000c6a5020200d0a870a")) || starts("\xFF\x4F\xFF\x51"))
        return unreadable("JPEG 2000");
    if (starts("\xFF\x0A") || starts(hex("0000000c4a584c200d0a870a")))
        return unreadable("JPEG XL");
    if (starts("8BPS"))
        return unreadable("Photoshop (PSD)");
    if (starts("qoif"))
        return unreadable("QOI");
    if (starts("DDS "))
        return unreadable("DDS");
    if (starts("v/1\x01"))
        return unreadable("OpenEXR");
    if (starts("#?RADIANCE") || starts("#?RGBE"))
        return unreadable("Radiance HDR");
    if (isSvg(head))
        return byPackage("SVG", QtSvg, "svg");

    // Formats with no mark of their own: the name decides.
    if (suffix == QLatin1String("svgz") && starts("\x1f\x8b"))
        return byPackage("SVG", QtSvg, "svg");
    if (suffix == QLatin1String("wbmp"))
        return byPackage("WBMP", QtImageFormats, "wbmp");
    return {};
}

QString PictureKind::unreadableMessage() const
{
    // Must come before the switch: `reader` says only what would read the format, not whether it
    // is installed. With the WebP plugin present, "webp" is in the list and the file itself is to
    // blame.
    if (!key.isEmpty() && QImageReader::supportedImageFormats().contains(key))
        return tr("%1 画像が壊れているか、途中で切れています。").arg(name);
    switch (reader) {
    case Reader::Package:
        return tr("%1 画像を読むには %2 パッケージが必要です。").arg(name, package);
    case Reader::HeifBuild:
        return tr("%1 画像を読む部品（libheif による読み込み）が、この Velmora には組み込まれていません。").arg(name);
    case Reader::None:
        return tr("%1 画像を読めるパッケージはありません。PNG や JPEG に変換してください。").arg(name);
    case Reader::Unknown:
        break;
    }
    return tr("画像の形式がわかりません。");
}
