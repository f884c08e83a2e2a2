/*
 * Parses a HEIF file into editable tables, lets callers change them, and writes a new file from
 * them. The constructor splits the bytes into top-level boxes and unpacks the children of meta
 * into items, locations, properties, associations, references and idat. The editing methods change
 * those tables or the box list and leave the source bytes alone. bytes() then rebuilds meta from
 * the tables and copies the other boxes, working out the data offsets afresh. Callers check
 * isValid() first, since the editing methods take for granted that ftyp and meta were found.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QtEndian>

#include <algorithm>

// Rewrites the boxes of a HEIF file that libheif's encoder wrote, to add what heif-enc cannot:
// rotation, mirror and clean-aperture properties, a grid of the file's images, other brands, more
// top-level boxes. Item data in the file moves with the boxes around it. It writes what it is
// told, mistakes included, so that the tests and the fuzz seeds make their own fixtures.
class HeifEditor
{
public:
    // A file without both an ftyp and a meta box leaves the editor invalid; damage deeper inside
    // meta is not reported here.
    explicit HeifEditor(const QByteArray &file) { m_valid = parse(file); }

    bool isValid() const { return m_valid; }
    quint32 primaryItem() const { return m_primary; }

    // The coded images (not grids), in the order the file lists them.
    QList<quint32> codedImages() const
    {
        QList<quint32> images;
        for (const Item &item : m_items) {
            if (item.type == "hvc1" || item.type == "av01")
                images << item.id;
        }
        return images;
    }

    // How the item's image is coded, from its codec configuration: "4:2:0 10-bit",
    // "monochrome 8-bit" and so on; empty when it has none.
    QString codedFormat(quint32 item) const
    {
        // Properties are kept as whole boxes: four bytes of size, four of type, then the payload
        // at 8.
        for (const QByteArray &property : propertiesOf(item)) {
            const QByteArray type = property.mid(4, 4);
            const QByteArray payload = property.mid(8);
            // The low two bits of byte 16 pick the chroma name, and the low three bits of byte 17
            // hold the depth less 8: values 1 and 2 give "4:2:0 10-bit".
            if (type == "hvcC" && payload.size() > 18) {
                static const char *const chroma[] = {"monochrome", "4:2:0", "4:2:2", "4:4:4"};
                return QStringLiteral("%1 %2-bit").arg(chroma[payload[16] & 3]).arg((payload[17] & 7) + 8);
            }
            if (type == "av1C" && payload.size() > 2) {
                // The flags share the third byte: 0x4C has 0x40, 0x08 and 0x04 set, which reads as
                // "4:2:0 10-bit".
                const auto flags = quint8(payload[2]);
                // Tier, high bit depth, twelve bits, monochrome, subsampled across, subsampled down.
                const int bits = (flags & 0x20) ? 12 : (flags & 0x40) ? 10 : 8;
                const char *chroma = (flags & 0x10)    ? "monochrome"
                    : (flags & 0x08) && (flags & 0x04) ? "4:2:0"
                    : (flags & 0x08)                   ? "4:2:2"
                                                       : "4:4:4";
                return QStringLiteral("%1 %2-bit").arg(QLatin1String(chroma)).arg(bits);
            }
        }
        return {};
    }

    // A property, associated with the item after the ones it has; transformations apply in that order.
    void addProperty(quint32 item, const QByteArray &property, bool essential = true)
    {
        m_properties << property;
        // Associations count properties from 1, so the list's size after the append is the new
        // property's own number. A third property that is essential gives 0x8003; the index has
        // the lower 15 bits to itself.
        const auto index = quint16(m_properties.size() | (essential ? 0x8000 : 0));
        for (Association &association : m_associations) {
            if (association.item == item) {
                association.properties << index;
                return;
            }
        }
        // An item that had no properties so far gets its first association entry.
        m_associations << Association{item, {index}};
    }

    // A grid of the tiles, row by row, cropped to `size`, made the primary image. The tiles are
    // hidden, as cameras write them. `canvas`, if given, is what the grid itself claims instead.
    quint32 addGrid(int rows, int columns, QSize size, const QList<quint32> &tiles, QSize canvas = {})
    {
        // The grid takes the number after the highest one in use. Numbers are written as 16 bits,
        // so the result has to stay below 65536.
        quint32 id = 0;
        for (Item &item : m_items) {
            id = std::max(id, item.id);
            // In an infe box, byte 8 is the version and bytes 9 to 11 are the flags; the lowest
            // flag bit marks the item hidden.
            if (tiles.contains(item.id))
                item.box[11] = char(item.box[11] | 1);
        }
        ++id;
        // Version 2 has a 16-bit item number, a 16-bit protection index, the type and an empty
        // name ended by a zero. setItemType() counts on this layout.
        m_items << Item{id, "grid", fullBox("infe", 2, 0, be16(id) + be16(0) + "grid" + QByteArray(1, 0))};
        // Version and flags stay 0, which means 16-bit width and height. Rows and columns are
        // stored less one, so 2 rows of 3 tiles give the bytes 0, 0, 1, 2, and each count must lie
        // between 1 and 256.
        QByteArray grid(4, 0);
        grid[2] = char(rows - 1);
        grid[3] = char(columns - 1);
        const QSize claimed = canvas.isValid() ? canvas : size;
        grid += be16(quint32(claimed.width())) + be16(quint32(claimed.height()));
        // The offset is the size of idat before the grid is added to it, so this has to come
        // before the append. Method 1 counts from the start of idat, and box -1 keeps the offset
        // from being moved with a top-level box.
        m_locations << Location{id, 1, {{m_idat.size(), grid.size(), -1}}};
        m_idat += grid;
        // The order of the tiles in this reference is what places them in the grid, row by row.
        m_references << Reference{"dimg", id, tiles};
        // The ispe property gets `size` even when `canvas` makes the grid's own data say
        // otherwise; that is how the two can be made to disagree.
        addProperty(id, imageSize(size), false);
        m_primary = id;
        return id;
    }

    // Says the item is of another size, whatever its coded data holds.
    void setImageSize(quint32 item, QSize size)
    {
        for (const Association &association : m_associations) {
            if (association.item != item)
                continue;
            for (const quint16 index : association.properties) {
                // The property is replaced in place, so other items associated with the same index
                // take the new size as well.
                QByteArray &property = m_properties[(index & 0x7fff) - 1];
                if (property.mid(4, 4) == "ispe")
                    property = imageSize(size);
            }
        }
    }

    // Says the item's data is this long, whatever it holds.
    void setDataLength(quint32 item, qint64 length)
    {
        // Each extent gets the full length: an item of two extents given 100 claims 200 bytes in
        // all. Offsets and data stay as they are, and the length is written as 32 bits.
        for (Location &location : m_locations) {
            if (location.item == item) {
                for (Extent &extent : location.extents)
                    extent.length = length;
            }
        }
    }

    // Gives the item another type, as a codec libheif does not know would have.
    void setItemType(quint32 item, const QByteArray &type)
    {
        for (Item &entry : m_items) {
            if (entry.id == item) {
                // The type is held twice: codedImages() looks at this member, while the file is
                // written from the box.
                entry.type = type;
                // Eight bytes of header, four of version and flags, two of item number and two of
                // protection put the type at 16; version 3 has a four-byte number, hence 18. The
                // new type must be four bytes long, because the size field of the box is not
                // rewritten.
                entry.box.replace(entry.box[8] == 3 ? 18 : 16, 4, type); // after the item's number and protection
            }
        }
    }

    void setBrands(const QByteArray &major, const QList<QByteArray> &compatible)
    {
        // The four zero bytes after the major brand are the minor version. Brands are four bytes
        // each and are joined without separators. A longer or shorter ftyp shifts the boxes after
        // it, which bytes() allows for.
        QByteArray payload = major + be32(0);
        for (const QByteArray &brand : compatible)
            payload += brand;
        m_boxes[m_ftypIndex].payload = payload;
    }

    // A box after the ones the file has.
    void appendBox(const QByteArray &type, const QByteArray &payload) { m_boxes << Box{type, payload}; }

    QByteArray bytes() const
    {
        // Written twice: the first pass finds where each box lands, the second points the items there.
        QList<qint64> starts;
        // Offsets take 32 bits whatever their value, so meta has the same length in both passes
        // and the starts found in the first still hold in the second.
        serialize(nullptr, &starts);
        return serialize(&starts, nullptr);
    }

    // Keeps the low 16 bits and drops the rest: 0x12345 becomes the bytes 23 45.
    static QByteArray be16(quint32 value) { return QByteArray(1, char(value >> 8)) + char(value); }
    static QByteArray be32(quint32 value) { return be16(value >> 16) + be16(value & 0xffff); }
    static QByteArray box(const QByteArray &type, const QByteArray &payload)
    {
        // The size counts its own eight bytes of header, so a payload of one byte gives 9.
        return be32(quint32(payload.size() + 8)) + type + payload;
    }
    static QByteArray fullBox(const QByteArray &type, int version, quint32 flags, const QByteArray &payload)
    {
        // Flags are 24 bits wide: mid(1) drops the top byte of the four, leaving three after the
        // version.
        return box(type, QByteArray(1, char(version)) + be32(flags).mid(1) + payload);
    }
    // Turns the image anticlockwise by a quarter turn each.
    static QByteArray rotation(int quarterTurns) { return box("irot", QByteArray(1, char(quarterTurns & 3))); }
    // Axis 0 exchanges the top and the bottom, 1 the left and the right.
    static QByteArray mirror(int axis) { return box("imir", QByteArray(1, char(axis & 1))); }
    // Keeps a rectangle of `size`, its centre `offset` from the image's centre.
    static QByteArray cleanAperture(QSize size, QPoint offset)
    {
        // Each value is a fraction over 1. A negative offset goes out in two's complement, -3 as
        // 0xFFFFFFFD.
        return box("clap",
                   be32(quint32(size.width())) + be32(1) + be32(quint32(size.height())) + be32(1)
                       + be32(quint32(offset.x())) + be32(1) + be32(quint32(offset.y())) + be32(1));
    }
    static QByteArray imageSize(QSize size)
    {
        return fullBox("ispe", 0, 0, be32(quint32(size.width())) + be32(quint32(size.height())));
    }

private:
    // The header is not kept: box() makes a new one of eight bytes on writing, even where a 64-bit
    // size was read.
    struct Box
    {
        QByteArray type;
        QByteArray payload;
    };
    // The number and type are copies of what the box holds; an edit has to change both, since
    // metaPayload() writes the box alone.
    struct Item
    {
        quint32 id;
        QByteArray type;
        QByteArray box; // the whole infe box, as read or made
    };
    struct Extent
    {
        qint64 offset; // in the file for method 0, in idat for method 1
        qint64 length;
        int box = -1; // for method 0: the top-level box holding the data, whose start it follows
    };
    struct Location
    {
        quint32 item;
        int method;
        QList<Extent> extents;
    };
    struct Association
    {
        quint32 item;
        QList<quint16> properties; // 1-based, the top bit essential
    };
    struct Reference
    {
        QByteArray type;
        quint32 from;
        QList<quint32> to;
    };

    // Reads big-endian numbers in sequence. It refers to the caller's bytes without copying them,
    // so they must outlive it.
    class Reader
    {
    public:
        explicit Reader(const QByteArray &data)
            : m_data(data)
        {}
        bool ok() const { return m_ok; }
        qint64 position() const { return m_position; }
        bool atEnd() const { return m_position >= m_data.size(); }
        quint64 read(int bytes)
        {
            // A read past the end consumes what is left, returns 0 and clears ok() for good, so a
            // loop can test ok() instead of every field. Reading zero bytes is allowed and gives
            // 0, which is how fields of width zero are handled.
            if (bytes < 0 || m_position + bytes > m_data.size()) {
                m_ok = false;
                m_position = m_data.size();
                return 0;
            }
            quint64 value = 0;
            for (int i = 0; i < bytes; ++i)
                value = (value << 8) | quint8(m_data[m_position++]);
            return value;
        }
        QByteArray take(qint64 bytes)
        {
            // Unlike read(), this shortens a request that runs past the end and leaves ok() as it
            // was.
            bytes = std::clamp<qint64>(bytes, 0, m_data.size() - m_position);
            const QByteArray part = m_data.mid(m_position, bytes);
            m_position += bytes;
            return part;
        }

    private:
        const QByteArray &m_data;
        qint64 m_position = 0;
        bool m_ok = true;
    };

    static QList<Box> parseBoxes(const QByteArray &data, QList<qint64> *payloadStarts = nullptr)
    {
        QList<Box> boxes;
        Reader reader(data);
        while (!reader.atEnd()) {
            const qint64 start = reader.position();
            qint64 size = qint64(reader.read(4));
            const QByteArray type = reader.take(4);
            // A size of 1 means that a 64-bit size follows the type; a size of 0 means that the
            // box runs to the end of the data.
            if (size == 1)
                size = qint64(reader.read(8));
            else if (size == 0)
                size = data.size() - start;
            // A size smaller than the header just read, such as 4, ends the list; the boxes before
            // it are kept.
            if (!reader.ok() || size < reader.position() - start)
                return boxes;
            // Starts are added in step with the boxes, so both lists share their indices.
            if (payloadStarts)
                *payloadStarts << reader.position();
            boxes << Box{type, reader.take(size - (reader.position() - start))};
        }
        return boxes;
    }

    bool parse(const QByteArray &file)
    {
        QList<qint64> starts;
        m_boxes = parseBoxes(file, &starts);
        for (int i = 0; i < m_boxes.size(); ++i) {
            if (m_boxes[i].type == "ftyp")
                m_ftypIndex = i;
            if (m_boxes[i].type == "meta")
                m_metaIndex = i;
        }
        if (m_ftypIndex < 0 || m_metaIndex < 0)
            return false;
        // The meta box has four bytes of version and flags before its children; they are written
        // back unchanged.
        m_metaHeader = m_boxes[m_metaIndex].payload.left(4);
        for (const Box &child : parseBoxes(m_boxes[m_metaIndex].payload.mid(4))) {
            if (child.type == "pitm") {
                Reader r(child.payload);
                const int version = int(r.read(1));
                r.read(3);
                m_primary = quint32(r.read(version == 0 ? 2 : 4));
            } else if (child.type == "iloc") {
                parseLocations(child.payload, starts);
            } else if (child.type == "iinf") {
                Reader r(child.payload);
                const int version = int(r.read(1));
                r.read(3);
                r.read(version == 0 ? 2 : 4);
                // The entry count is skipped and the boxes themselves are counted, so the number
                // written later is that of the items found.
                for (const Box &entry : parseBoxes(child.payload.mid(r.position()))) {
                    Reader e(entry.payload);
                    const int entryVersion = int(e.read(1));
                    e.read(3);
                    const auto id = quint32(e.read(entryVersion == 3 ? 4 : 2));
                    e.read(2);
                    // Building the box again gives it an eight-byte header, which the fixed
                    // offsets in addGrid() and setItemType() depend on.
                    m_items << Item{id, e.take(4), box(entry.type, entry.payload)};
                }
            } else if (child.type == "iprp") {
                for (const Box &part : parseBoxes(child.payload)) {
                    if (part.type == "ipco") {
                        // Properties of unknown type are kept too: associations refer to them by
                        // position, and dropping one would shift the numbers of those after it.
                        for (const Box &property : parseBoxes(part.payload))
                            m_properties << box(property.type, property.payload);
                    } else if (part.type == "ipma") {
                        parseAssociations(part.payload);
                    }
                }
            } else if (child.type == "iref") {
                Reader r(child.payload);
                const int version = int(r.read(1));
                r.read(3);
                const int idBytes = version == 0 ? 2 : 4;
                for (const Box &reference : parseBoxes(child.payload.mid(4))) {
                    Reader e(reference.payload);
                    Reference parsed{reference.type, quint32(e.read(idBytes)), {}};
                    const int count = int(e.read(2));
                    for (int i = 0; i < count; ++i)
                        parsed.to << quint32(e.read(idBytes));
                    m_references << parsed;
                }
            } else if (child.type == "idat") {
                m_idat = child.payload;
            }
            // The parsed children are listed as well, since metaPayload() takes the order of the
            // boxes from here.
            m_metaChildren << child;
        }
        return true;
    }

    void parseLocations(const QByteArray &payload, const QList<qint64> &boxStarts)
    {
        Reader r(payload);
        const int version = int(r.read(1));
        r.read(3);
        // One byte holds two field widths in bytes: 0x44 means four for offsets and four for
        // lengths. The next byte does the same for the base offset and, from version 1, the extent
        // index.
        const int sizes = int(r.read(1));
        const int offsetSize = sizes >> 4;
        const int lengthSize = sizes & 15;
        const int more = int(r.read(1));
        const int baseOffsetSize = more >> 4;
        const int indexSize = version > 0 ? (more & 15) : 0;
        const int count = int(r.read(version < 2 ? 2 : 4));
        for (int i = 0; i < count && r.ok(); ++i) {
            Location location{quint32(r.read(version < 2 ? 2 : 4)), 0, {}};
            if (version > 0)
                location.method = int(r.read(2) & 15);
            r.read(2);
            // The base is added into each extent here, so that a zero base can be written later.
            const auto base = qint64(r.read(baseOffsetSize));
            const int extents = int(r.read(2));
            for (int e = 0; e < extents; ++e) {
                r.read(indexSize);
                Extent extent{base + qint64(r.read(offsetSize)), qint64(r.read(lengthSize))};
                if (location.method == 0) {
                    // Kept as an offset into the top-level box that holds it.
                    for (int b = int(boxStarts.size()) - 1; b >= 0; --b) {
                        // Going back from the last box, the first start at or below the offset
                        // belongs to the box that holds the data. With starts 8, 40 and 500,
                        // offset 620 becomes box 2, offset 120. An offset before the first start
                        // keeps box -1 and is written as it stands.
                        if (boxStarts[b] <= extent.offset) {
                            extent.box = b;
                            extent.offset -= boxStarts[b];
                            break;
                        }
                    }
                }
                location.extents << extent;
            }
            m_locations << location;
        }
    }

    void parseAssociations(const QByteArray &payload)
    {
        Reader r(payload);
        const int version = int(r.read(1));
        const auto flags = quint32(r.read(3));
        const auto count = quint32(r.read(4));
        // The count is 32 bits from the file; testing ok() ends the loop once the payload runs
        // out.
        for (quint32 i = 0; i < count && r.ok(); ++i) {
            Association association{quint32(r.read(version < 1 ? 2 : 4)), {}};
            const int properties = int(r.read(1));
            for (int p = 0; p < properties; ++p) {
                if (flags & 1) {
                    association.properties << quint16(r.read(2));
                } else {
                    // The short form has the essential bit at 0x80 and seven bits of index; it is
                    // widened to the long form, 0x83 to 0x8003.
                    const auto small = quint16(r.read(1));
                    association.properties << quint16(((small & 0x80) << 8) | (small & 0x7f));
                }
            }
            m_associations << association;
        }
    }

    QList<QByteArray> propertiesOf(quint32 item) const
    {
        QList<QByteArray> properties;
        for (const Association &association : m_associations) {
            if (association.item != item)
                continue;
            for (const quint16 index : association.properties) {
                const int at = (index & 0x7fff) - 1;
                // Index 0 stands for no property and, like an index beyond the list, is passed
                // over.
                if (at >= 0 && at < m_properties.size())
                    properties << m_properties[at];
            }
        }
        return properties;
    }

    // Whatever versions were read, the tables go out in one fixed form with 16-bit item numbers,
    // so a number above 65535 would lose its upper bits.
    QByteArray metaPayload(const QList<qint64> *starts) const
    {
        // The two bytes declare four-byte offsets, lengths and base offsets, and no extent index;
        // the fields written below must match them.
        QByteArray locations = QByteArray::fromHex("4440") + be16(quint32(m_locations.size()));
        for (const Location &location : m_locations) {
            locations += be16(location.item) + be16(quint32(location.method)) + be16(0) + be32(0)
                + be16(quint32(location.extents.size()));
            for (const Extent &extent : location.extents) {
                // If box 2 now starts at 530, the extent at 120 in it is written as 650. On the
                // first pass there are no starts, and the bare offset fills the same four bytes.
                const qint64 offset = extent.box >= 0 && starts ? (*starts)[extent.box] + extent.offset : extent.offset;
                locations += be32(quint32(offset)) + be32(quint32(extent.length));
            }
        }
        QByteArray infos = be16(quint32(m_items.size()));
        for (const Item &item : m_items)
            infos += item.box;
        QByteArray properties;
        for (const QByteArray &property : m_properties)
            properties += property;
        QByteArray associations = be32(quint32(m_associations.size()));
        for (const Association &association : m_associations) {
            // The count is a single byte, so an item can have at most 255 properties.
            associations += be16(association.item) + QByteArray(1, char(association.properties.size()));
            for (const quint16 index : association.properties)
                associations += be16(index);
        }
        QByteArray references;
        for (const Reference &reference : m_references) {
            QByteArray to;
            for (const quint32 id : reference.to)
                to += be16(id);
            references += box(reference.type, be16(reference.from) + be16(quint32(reference.to.size())) + to);
        }

        QByteArray payload = m_metaHeader;
        bool wroteReferences = false;
        bool wroteData = false;
        for (const Box &child : m_metaChildren) {
            if (child.type == "pitm")
                payload += fullBox("pitm", 0, 0, be16(m_primary));
            else if (child.type == "iloc")
                payload += fullBox("iloc", 1, 0, locations);
            else if (child.type == "iinf")
                payload += fullBox("iinf", 0, 0, infos);
            else if (child.type == "iprp")
                payload += box("iprp", box("ipco", properties) + fullBox("ipma", 0, 1, associations));
            else if (child.type == "iref")
                payload += fullBox("iref", 0, 0, references);
            else if (child.type == "idat")
                payload += box("idat", m_idat);
            else
                payload += box(child.type, child.payload);
            wroteReferences = wroteReferences || child.type == "iref";
            wroteData = wroteData || child.type == "idat";
        }
        // A file that came without iref or idat has no child to replace, so what addGrid() put in
        // the tables is added at the end.
        if (!wroteReferences && !m_references.isEmpty())
            payload += fullBox("iref", 0, 0, references);
        if (!wroteData && !m_idat.isEmpty())
            payload += box("idat", m_idat);
        return payload;
    }

    // The file; `starts` (where each top-level box's payload begins) points the item data there,
    // and `found` collects them.
    QByteArray serialize(const QList<qint64> *starts, QList<qint64> *found) const
    {
        QByteArray file;
        for (int i = 0; i < m_boxes.size(); ++i) {
            // The payload stored for meta is the one read from the file; edits live in the tables,
            // so it is built anew.
            const QByteArray payload = i == m_metaIndex ? metaPayload(starts) : m_boxes[i].payload;
            // Taken before the box is appended: the file so far plus the eight-byte header is
            // where this payload begins.
            if (found)
                *found << file.size() + 8;
            file += box(m_boxes[i].type, payload);
        }
        return file;
    }

    bool m_valid = false;
    // Boxes may be added at the end but not moved or removed, because the two indices below and
    // Extent::box point into this list.
    QList<Box> m_boxes;
    int m_ftypIndex = -1;
    int m_metaIndex = -1;
    QByteArray m_metaHeader;
    QList<Box> m_metaChildren;
    quint32 m_primary = 0;
    QList<Item> m_items;
    QList<Location> m_locations;
    // A property's place here, counted from 1, is its number in the associations, so the list may
    // only grow at its end.
    QList<QByteArray> m_properties;
    QList<Association> m_associations;
    QList<Reference> m_references;
    // Method 1 extents count from the start of these bytes, so new data goes after what is there.
    QByteArray m_idat;
};
