/*
 * Walks a HEIF file's box tree without decoding and reports two things: item data located out of
 * bounds, and the largest grid or overlay canvas. check() finds 'meta', then 'iinf' for item types
 * and 'iloc' for where item data lies, joins the two by item number, and reads the descriptors it
 * arrives at. Numbers are read through Reader, whose failure is sticky, so a parser can read
 * several fields and test ok() once after them.
 */
#include "HeifPrecheck.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace {

struct Box
{
    QByteArrayView type;
    qsizetype start; // of the payload, in the file
    qsizetype size;
};

// Reads big-endian numbers of 0 to 8 bytes; anything past the end reads as 0 and marks it spent.
class Reader
{
public:
    Reader(QByteArrayView file, qsizetype start, qsizetype end)
        : m_file(file)
        , m_at(start)
        , m_end(std::min(end, file.size()))
    {}
    bool ok() const { return m_ok; }
    qsizetype position() const { return m_at; }
    // A failed read leaves the position where it was, and ok() stays false even if a later,
    // shorter read succeeds. Zero bytes is a valid width that gives 0, which 'iloc' relies on for
    // fields it leaves out.
    quint64 read(int bytes)
    {
        if (bytes < 0 || bytes > 8 || m_at + bytes > m_end) {
            m_ok = false;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | quint8(m_file[m_at++]);
        return value;
    }

private:
    QByteArrayView m_file;
    qsizetype m_at;
    qsizetype m_end;
    bool m_ok = true;
};

// Lists the boxes lying side by side from start to end, without descending into them. A box that
// is cut short or claims more than is left ends the walk, and those before it are kept.
QList<Box> boxesIn(QByteArrayView file, qsizetype start, qsizetype end)
{
    QList<Box> boxes;
    end = std::min(end, file.size());
    while (start >= 0 && start + 8 <= end) {
        Reader reader(file, start, end);
        quint64 size = reader.read(4);
        reader.read(4);
        // A size of 1 means that a 64-bit size follows the type, and 0 that the box runs to the
        // end. The size counts the header: 24 with an 8-byte header leaves a payload of 16.
        if (size == 1)
            size = reader.read(8);
        else if (size == 0)
            size = quint64(end - start);
        const qsizetype header = reader.position() - start;
        // Sizes below the header are refused, so start moves on by at least 8 each time and the
        // loop ends.
        if (!reader.ok() || size < quint64(header) || size > quint64(end - start))
            break;
        boxes << Box{file.sliced(start + 4, 4), reader.position(), qsizetype(size) - header};
        start += qsizetype(size);
    }
    return boxes;
}

const Box *find(const QList<Box> &boxes, const char *type)
{
    const auto it = std::find_if(boxes.begin(), boxes.end(), [type](const Box &box) { return box.type == type; });
    return it == boxes.end() ? nullptr : &*it;
}

// The items of the type, from the item information box.
QList<quint32> itemsOf(QByteArrayView file, const Box &iinf, const char *type)
{
    Reader header(file, iinf.start, iinf.start + iinf.size);
    const int version = int(header.read(1));
    header.read(3);
    header.read(version == 0 ? 2 : 4);
    QList<quint32> items;
    for (const Box &entry : boxesIn(file, header.position(), iinf.start + iinf.size)) {
        Reader reader(file, entry.start, entry.start + entry.size);
        const int entryVersion = int(reader.read(1));
        reader.read(3);
        // Entries before version 2 have no four-character item type to compare.
        if (entryVersion < 2)
            continue;
        const auto id = quint32(reader.read(entryVersion == 2 ? 2 : 4));
        reader.read(2);
        const qsizetype at = reader.position();
        reader.read(4);
        // ok() goes first: sliced() needs all four bytes to be inside the file.
        if (reader.ok() && file.sliced(at, 4) == type)
            items << id;
    }
    return items;
}

struct Location
{
    quint32 item;
    int method;                                 // 0: in the file, 1: in 'idat', 2: in another item
    QList<std::pair<quint64, quint64>> extents; // offset (with the base) and length
};

// The item location box's entries.
QList<Location> locationsIn(QByteArrayView file, const Box &iloc)
{
    Reader reader(file, iloc.start, iloc.start + iloc.size);
    const int version = int(reader.read(1));
    reader.read(3);
    const auto sizes = int(reader.read(1));
    const auto more = int(reader.read(1));
    // Field widths are packed two to a byte: 0x48 gives 4-byte offsets and 8-byte lengths. A width
    // above 8 makes the first read of it fail, which ends both loops.
    const int offsetSize = sizes >> 4;
    const int lengthSize = sizes & 15;
    const int baseOffsetSize = more >> 4;
    const int indexSize = version > 0 ? (more & 15) : 0;
    const quint64 count = reader.read(version < 2 ? 2 : 4);
    QList<Location> locations;
    for (quint64 i = 0; i < count && reader.ok(); ++i) {
        Location location{quint32(reader.read(version < 2 ? 2 : 4)), 0, {}};
        if (version > 0)
            location.method = int(reader.read(2) & 15);
        reader.read(2);
        const quint64 base = reader.read(baseOffsetSize);
        const quint64 extents = reader.read(2);
        for (quint64 e = 0; e < extents && reader.ok(); ++e) {
            reader.read(indexSize);
            const quint64 offset = reader.read(offsetSize);
            location.extents.append({base + offset, reader.read(lengthSize)});
        }
        if (reader.ok())
            locations << location;
    }
    return locations;
}

// Whether the extent lies within `size` bytes; a length of 0 runs to the end.
bool fits(const std::pair<quint64, quint64> &extent, quint64 size)
{
    // Subtracting, not adding, keeps a huge length from wrapping round: in 100 bytes, offset 90
    // with length 10 fits and with 11 does not.
    return extent.first <= size && extent.second <= size - extent.first;
}

// The canvas of a grid ('grid') or an overlay ('iovl') descriptor starting at `start`.
HeifPrecheck::Canvas canvasAt(QByteArrayView file, qsizetype start, bool overlay)
{
    Reader reader(file, start, file.size());
    reader.read(1);
    const auto flags = int(reader.read(1));
    // A grid's rows and columns, or an overlay's fill colour.
    reader.read(overlay ? 8 : 2);
    // The low flag bit picks 4-byte sides over 2-byte ones. A grid of 00 00 01 02 04 00 03 00 has
    // flags 0, skips 01 02 and gives 1024 x 768.
    const int field = flags & 1 ? 4 : 2;
    HeifPrecheck::Canvas canvas;
    canvas.width = qint64(reader.read(field));
    canvas.height = qint64(reader.read(field));
    return reader.ok() ? canvas : HeifPrecheck::Canvas();
}

} // namespace

namespace HeifPrecheck {

Findings check(QByteArrayView file)
{
    const QList<Box> top = boxesIn(file, 0, file.size());
    const Box *meta = find(top, "meta");
    if (!meta)
        return {};
    // A full box: its version and flags come first.
    const QList<Box> children = boxesIn(file, meta->start + 4, meta->start + meta->size);
    const Box *iinf = find(children, "iinf");
    const Box *iloc = find(children, "iloc");
    if (!iinf || !iloc)
        return {};
    const Box *idat = find(children, "idat");
    const QList<Location> locations = locationsIn(file, *iloc);

    Findings findings;
    for (const Location &location : locations) {
        for (const auto &extent : location.extents) {
            if ((location.method == 0 && !fits(extent, quint64(file.size())))
                || (location.method == 1 && !(idat && fits(extent, quint64(idat->size)))))
                findings.dataOutside = true;
        }
    }
    for (const bool overlay : {false, true}) {
        const QList<quint32> items = itemsOf(file, *iinf, overlay ? "iovl" : "grid");
        for (const Location &location : locations) {
            // Descriptors are read only when no extent was found outside, so the offsets used
            // below are bounded by the file or by 'idat'.
            if (!items.contains(location.item) || location.extents.isEmpty() || findings.dataOutside)
                continue;
            const quint64 offset = location.extents.first().first;
            // Data kept in another item (method 2) gives -1 and is passed over.
            const qsizetype start = location.method == 0 ? qsizetype(offset)
                : location.method == 1 && idat           ? idat->start + qsizetype(offset)
                                                         : -1;
            if (start < 0)
                continue;
            const Canvas canvas = canvasAt(file, start, overlay);
            if (canvas.pixels() > findings.largestCanvas.pixels())
                findings.largestCanvas = canvas;
        }
    }
    return findings;
}

} // namespace HeifPrecheck
