// Draws Velmora's built-in art from the pixel maps in tools/art and writes the files that the
// program embeds: the dial strips with their masks, the icon and the two button glyphs; and,
// into a second folder, the icon in the sizes that desktops look for in the hicolor theme.
//
//   velmora_artgen <folder of the pixel maps> <output folder> <icon theme folder>
//
// The output is the same, byte for byte, for the same maps, so that the committed files can be
// checked against their source.

#include "art/DialLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <iterator>

namespace {

struct Rgb
{
    int r, g, b;
};

// The numeral colour of each of the eighteen coloured dials, in colour-index order.
const Rgb numeralColours[18] = {
    {255, 255, 255}, {0, 0, 255},     {255, 0, 0},     {0, 132, 0},     {255, 255, 0}, {0, 0, 0},
    {0, 255, 255},   {132, 132, 132}, {165, 165, 165}, {198, 198, 198}, {0, 255, 0},   {132, 0, 0},
    {0, 0, 132},     {99, 173, 0},    {132, 0, 132},   {255, 255, 247}, {0, 132, 132}, {255, 0, 255},
};

// The colours of the three dials of marks, by the part letters of the marks.
const QMap<char, Rgb> originalColours[3] = {
    {{'o', {140, 0, 0}}, {'i', {255, 0, 0}}, {'h', {255, 255, 255}}},
    {{'o', {198, 165, 0}}, {'i', {255, 255, 0}}},
    {{'e', {173, 222, 255}},
     {'p', {255, 255, 255}},
     {'h', {198, 165, 0}},
     {'c', {255, 255, 0}},
     {'o', {255, 255, 255}}},
};
static_assert(std::size(originalColours) == DialLayout::originals.size(), "a set of colours for each dial of marks");

// The sixteen standard colours, in the order of the icon's palette.
const Rgb standardColours[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

constexpr int Tile = 128;

struct ThemeIcon
{
    int size;
    const char *map;
};

// The theme's sizes that the pixel drawings are made for, as the window's icon has them. The larger
// sizes are rendered from data/icons/scalable.svg, the same drawing made for any size.
const ThemeIcon themeIcons[] = {
    {16, "icon16"},
    {32, "icon32"},
};

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "velmora_artgen: %s\n", qPrintable(message));
    std::exit(1);
}

// A file of pixel maps: "map NAME", rows of one character a pixel, "end"; "colour C R G B" names
// a character's colour; "//" starts a comment.
struct MapFile
{
    QMap<QString, QStringList> maps;
    QMap<QChar, QRgb> colours;

    explicit MapFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            fail("can't read " + path);
        QTextStream in(&file);
        QString current;
        int lineNumber = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            ++lineNumber;
            const QString where = QStringLiteral("%1:%2: ").arg(path).arg(lineNumber);
            if (!current.isEmpty()) {
                if (line == "end") {
                    current.clear();
                } else {
                    QStringList &rows = maps[current];
                    if (!rows.isEmpty() && rows.first().size() != line.size())
                        fail(where + "rows of one map must be equally long");
                    rows << line;
                }
            } else if (line.startsWith("map ")) {
                current = line.mid(4).trimmed();
            } else if (line.startsWith("colour ")) {
                const QStringList words = line.split(' ', Qt::SkipEmptyParts);
                if (words.size() != 5 || words[1].size() != 1)
                    fail(where + "expected: colour C R G B");
                colours.insert(words[1][0], qRgb(words[2].toInt(), words[3].toInt(), words[4].toInt()));
            } else if (!line.trimmed().isEmpty() && !line.startsWith("//")) {
                fail(where + "unexpected line");
            }
        }
    }

    const QStringList &map(const QString &name) const
    {
        const auto found = maps.constFind(name);
        if (found == maps.constEnd())
            fail("no map named " + name);
        return *found;
    }

    // A map in its named colours; '.' is transparent.
    QImage image(const QString &name) const
    {
        const QStringList &rows = map(name);
        QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QChar c = rows[y][x];
                if (c == '.')
                    continue;
                if (!colours.contains(c))
                    fail(QStringLiteral("map %1 uses '%2', which has no colour").arg(name, c));
                image.setPixel(x, y, colours[c]);
            }
        }
        return image;
    }
};

// Puts the mark's map in its box on `dial`, colouring its letters by `colours`.
void place(QImage &dial, const MapFile &marks, const DialLayout::Mark &at, const QMap<char, Rgb> &colours)
{
    const QStringList &rows = marks.map(at.map);
    if (QSize(int(rows.first().size()), int(rows.size())) != at.box.size())
        fail(QStringLiteral("%1 is not the size of its box on the dial").arg(at.map));
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x].toLatin1();
            if (c == '.')
                continue;
            if (!colours.contains(c))
                fail(QStringLiteral("'%1' of %2 has no colour on this dial").arg(c).arg(at.map));
            const Rgb rgb = colours[c];
            dial.setPixel(at.box.left() + x, at.box.top() + y, qRgba(rgb.r, rgb.g, rgb.b, 255));
        }
    }
}

// Dials laid out left to right and top to bottom, `across` in a row.
QImage strip(const QList<QImage> &dials, int across, int rows)
{
    QImage strip(across * Tile, rows * Tile, QImage::Format_ARGB32);
    strip.fill(qRgba(0, 0, 0, 255)); // empty cells are black in both strips
    for (int i = 0; i < dials.size(); ++i) {
        for (int y = 0; y < Tile; ++y)
            for (int x = 0; x < Tile; ++x)
                strip.setPixel((i % across) * Tile + x, (i / across) * Tile + y, dials[i].pixel(x, y));
    }
    return strip;
}

class Bytes
{
public:
    void u8(int v) { data.append(char(v & 0xFF)); }
    void u16(int v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(qint64 v)
    {
        u16(int(v & 0xFFFF));
        u16(int((v >> 16) & 0xFFFF));
    }
    void pad4(qsizetype rowStart)
    {
        while ((data.size() - rowStart) % 4)
            u8(0);
    }
    QByteArray data;
};

void infoHeader(Bytes &out, int width, int height, int bits, int colours, int imageSize)
{
    out.u32(40);
    out.u32(width);
    out.u32(height);
    out.u16(1);
    out.u16(bits);
    out.u32(0); // no compression
    out.u32(imageSize);
    out.u32(0);
    out.u32(0);
    out.u32(colours);
    out.u32(colours);
}

QByteArray bmpFile(const Bytes &header, const Bytes &pixels, int paletteBytes)
{
    Bytes out;
    out.u8('B');
    out.u8('M');
    out.u32(14 + header.data.size() + pixels.data.size());
    out.u32(0);
    out.u32(14 + 40 + paletteBytes);
    return out.data + header.data + pixels.data;
}

// 24 bits a pixel, rows bottom-up, no colour table.
QByteArray bmp24(const QImage &image)
{
    Bytes pixels;
    for (int y = image.height() - 1; y >= 0; --y) {
        const qsizetype start = pixels.data.size();
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            pixels.u8(qBlue(p));
            pixels.u8(qGreen(p));
            pixels.u8(qRed(p));
        }
        pixels.pad4(start);
    }
    Bytes header;
    infoHeader(header, image.width(), image.height(), 24, 0, int(pixels.data.size()));
    return bmpFile(header, pixels, 0);
}

// One bit a pixel, with the two-entry table black, white: white where `white` says so.
Bytes monoRows(const QImage &image, const std::function<bool(QRgb)> &white)
{
    Bytes rows;
    for (int y = image.height() - 1; y >= 0; --y) {
        const qsizetype start = rows.data.size();
        for (int x = 0; x < image.width(); x += 8) {
            int byte = 0;
            for (int bit = 0; bit < 8 && x + bit < image.width(); ++bit) {
                if (white(image.pixel(x + bit, y)))
                    byte |= 0x80 >> bit;
            }
            rows.u8(byte);
        }
        rows.pad4(start);
    }
    return rows;
}

QByteArray maskBmp(const QImage &strip)
{
    // Mask 1 is transparent. Empty cells count as opaque: they are black in both strips.
    const Bytes pixels = monoRows(strip, [](QRgb p) { return qAlpha(p) == 0; });
    Bytes header;
    infoHeader(header, strip.width(), strip.height(), 1, 2, int(pixels.data.size()));
    header.u32(0x000000);
    header.u32(0xFFFFFF);
    return bmpFile(header, pixels, 8);
}

QImage colourData(QImage strip)
{
    // Every transparent pixel is black in the colour data.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (qAlpha(strip.pixel(x, y)) == 0)
                strip.setPixel(x, y, qRgba(0, 0, 0, 255));
    return strip;
}

// 8 bits a pixel with a table of 256 colours: those of the glyph in order of appearance, then black.
QByteArray bmp8(const QImage &glyph)
{
    QList<QRgb> palette;
    for (int y = glyph.height() - 1; y >= 0; --y)
        for (int x = 0; x < glyph.width(); ++x)
            if (!palette.contains(glyph.pixel(x, y)))
                palette << glyph.pixel(x, y);
    Bytes pixels;
    for (int y = glyph.height() - 1; y >= 0; --y) {
        const qsizetype start = pixels.data.size();
        for (int x = 0; x < glyph.width(); ++x)
            pixels.u8(int(palette.indexOf(glyph.pixel(x, y))));
        pixels.pad4(start);
    }
    Bytes header;
    infoHeader(header, glyph.width(), glyph.height(), 8, 256, int(pixels.data.size()));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        header.u8(qBlue(c));
        header.u8(qGreen(c));
        header.u8(qRed(c));
        header.u8(0);
    }
    return bmpFile(header, pixels, 256 * 4);
}

int standardIndex(QRgb colour)
{
    for (int i = 0; i < 16; ++i) {
        const Rgb &c = standardColours[i];
        if (qRgb(c.r, c.g, c.b) == (colour | 0xFF000000))
            return i;
    }
    fail(QStringLiteral("the icon uses #%1, which is not one of the sixteen standard colours")
             .arg(colour & 0xFFFFFF, 6, 16, QChar('0')));
}

// One icon image: an information header of twice the height, the 16-colour table, the colour bits
// (4 a pixel) and the transparency mask (1 a pixel).
QByteArray iconImage(const QImage &image)
{
    Bytes colourBits;
    for (int y = image.height() - 1; y >= 0; --y) {
        const qsizetype start = colourBits.data.size();
        for (int x = 0; x < image.width(); x += 2) {
            const auto index = [&](int at) {
                const QRgb p = image.pixel(at, y);
                return qAlpha(p) == 0 ? 0 : standardIndex(p);
            };
            colourBits.u8(index(x) << 4 | index(x + 1));
        }
        colourBits.pad4(start);
    }
    const Bytes mask = monoRows(image, [](QRgb p) { return qAlpha(p) == 0; });
    Bytes out;
    infoHeader(out, image.width(), image.height() * 2, 4, 0, int(colourBits.data.size() + mask.data.size()));
    for (const Rgb &c : standardColours) {
        out.u8(c.b);
        out.u8(c.g);
        out.u8(c.r);
        out.u8(0);
    }
    return out.data + colourBits.data + mask.data;
}

QByteArray icoFile(const QList<QImage> &images)
{
    Bytes out;
    out.u16(0);
    out.u16(1); // icon
    out.u16(int(images.size()));
    QList<QByteArray> bodies;
    for (const QImage &image : images)
        bodies << iconImage(image);
    qint64 offset = 6 + 16 * images.size();
    for (int i = 0; i < images.size(); ++i) {
        out.u8(images[i].width());
        out.u8(images[i].height());
        out.u8(16);
        out.u8(0);
        out.u16(1);
        out.u16(4);
        out.u32(bodies[i].size());
        out.u32(offset);
        offset += bodies[i].size();
    }
    for (const QByteArray &body : bodies)
        out.data += body;
    return out.data;
}

// Each pixel becomes a factor × factor block: pixel art enlarged without new colours or blur.
QImage enlarged(const QImage &image, int factor)
{
    QImage result(image.width() * factor, image.height() * factor, image.format());
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            result.setPixel(x, y, image.pixel(x / factor, y / factor));
    return result;
}

void savePng(const QImage &image, const QString &path)
{
    if (!image.save(path, "PNG"))
        fail("can't write " + path);
}

void write(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("can't write " + file.fileName());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        fail("usage: velmora_artgen <folder of the pixel maps> <output folder> <icon theme folder>");
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QDir themeOutput(QString::fromLocal8Bit(argv[3]));
    for (const QDir &folder : {output, themeOutput})
        if (!folder.exists() && !QDir().mkpath(folder.path()))
            fail("can't make " + folder.path());

    const MapFile numerals(source.filePath("numerals.txt"));
    QList<QImage> colourDials;
    for (const Rgb &colour : numeralColours) {
        QImage dial(Tile, Tile, QImage::Format_ARGB32);
        dial.fill(Qt::transparent);
        for (const DialLayout::Mark &numeral : DialLayout::numerals)
            place(dial, numerals, numeral, {{'#', colour}});
        colourDials << dial;
    }
    const QImage list1 = strip(colourDials, 4, 5);
    write(output, "ColourDials.bmp", bmp24(colourData(list1)));
    write(output, "ColourDialsMask.bmp", maskBmp(list1));

    const MapFile marks(source.filePath("marks.txt"));
    QList<QImage> originals;
    for (size_t i = 0; i < DialLayout::originals.size(); ++i) {
        QImage dial(Tile, Tile, QImage::Format_ARGB32);
        dial.fill(Qt::transparent);
        for (const DialLayout::Mark &mark : DialLayout::originals.at(i))
            place(dial, marks, mark, originalColours[i]);
        originals << dial;
    }
    const QImage list2 = strip(originals, 3, 1);
    write(output, "OriginalDials.bmp", bmp24(colourData(list2)));
    write(output, "OriginalDialsMask.bmp", maskBmp(list2));

    const MapFile icon(source.filePath("icon.txt"));
    const QImage icon32 = icon.image("icon32");
    write(output, "velmora.ico", icoFile({icon32, icon.image("icon16")}));
    savePng(icon32, output.filePath("velmora.png"));
    for (const ThemeIcon &themeIcon : themeIcons) {
        const QImage drawn = icon.image(themeIcon.map);
        if (themeIcon.size % drawn.width() != 0)
            fail(QStringLiteral("%1 is not a multiple of %2").arg(themeIcon.size).arg(themeIcon.map));
        savePng(enlarged(drawn, themeIcon.size / drawn.width()),
                themeOutput.filePath(QStringLiteral("%1x%1.png").arg(themeIcon.size)));
    }

    const MapFile glyphs(source.filePath("glyphs.txt"));
    write(output, "GlyphLoad.bmp", bmp8(glyphs.image("load")));
    write(output, "GlyphErase.bmp", bmp8(glyphs.image("erase")));
    return 0;
}
