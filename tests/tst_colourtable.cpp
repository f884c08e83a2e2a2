/*
 * Checks the colour table in both directions: index to caption and colour value, and colour value
 * back to index. The first pair of functions goes through the 18 entries, the second looks up
 * single values, including ones that match no entry. Two pairs of entries share a value, so a
 * look-up need not return the index it started from.
 */
#include "art/ColourTable.h"

#include <QTest>

class TestColourTable : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void valueLookUp_data();
    void valueLookUp();
};

void TestColourTable::entries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    // Differs from index in two rows: 7 gives 8, and 9 gives 15, because the later of two equal
    // entries wins.
    QTest::addColumn<int>("lookedUp"); // indexOfColour of the entry's own value

    QTest::newRow("0") << 0 << "白色" << 255 << 255 << 255 << 0;
    QTest::newRow("1") << 1 << "青色" << 0 << 0 << 255 << 1;
    QTest::newRow("2") << 2 << "赤色" << 255 << 0 << 0 << 2;
    QTest::newRow("3") << 3 << "緑色" << 0 << 128 << 0 << 3;
    QTest::newRow("4") << 4 << "黄色" << 255 << 255 << 0 << 4;
    QTest::newRow("5") << 5 << "黒色" << 0 << 0 << 0 << 5;
    QTest::newRow("6") << 6 << "空色" << 0 << 255 << 255 << 6;
    QTest::newRow("7 shares its value with 8") << 7 << "灰色(暗)" << 128 << 128 << 128 << 8;
    QTest::newRow("8") << 8 << "灰色" << 128 << 128 << 128 << 8;
    QTest::newRow("9 shares its value with 15") << 9 << "灰色(明)" << 192 << 192 << 192 << 15;
    QTest::newRow("10") << 10 << "濃緑色" << 0 << 255 << 0 << 10;
    QTest::newRow("11") << 11 << "栗色" << 128 << 0 << 0 << 11;
    QTest::newRow("12") << 12 << "濃紺色" << 0 << 0 << 128 << 12;
    QTest::newRow("13") << 13 << "黄緑色" << 128 << 128 << 0 << 13;
    QTest::newRow("14") << 14 << "紫色" << 128 << 0 << 128 << 14;
    QTest::newRow("15") << 15 << "銀色" << 192 << 192 << 192 << 15;
    QTest::newRow("16") << 16 << "暗青緑色" << 0 << 128 << 128 << 16;
    QTest::newRow("17") << 17 << "赤紫色" << 255 << 0 << 255 << 17;
}

void TestColourTable::entries()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, lookedUp);

    QCOMPARE(colourCaption(index), caption); // no translator: the source text
    const ColourValue value = colourOfIndex(index);
    // The shifts bind tighter than the ors. For entry 16, 0 | 128 << 8 | 128 << 16 is 0x808000.
    QCOMPARE(value, red | green << 8 | blue << 16); // 0x00BBGGRR: red in the lowest byte
    QCOMPARE(toQColour(value), QColor(red, green, blue));
    QCOMPARE(indexOfColour(value), std::optional<qint32>(lookedUp));
    // Holds for the shared values too: 7 looks up as 8, and entry 8 has the same colour.
    QCOMPARE(colourOfIndex(lookedUp), value);
}

void TestColourTable::valueLookUp_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("index"); // -1: none

    QTest::newRow("the stored default black is dial 5") << 0x000000 << 5;
    QTest::newRow("grey: the later entry") << 0x808080 << 8;
    QTest::newRow("silver: the later entry") << 0xC0C0C0 << 15;
    QTest::newRow("near a colour is not it") << 0x000001 << -1;
    QTest::newRow("green 0x00FF00 is index 10, not 3") << 0x00FF00 << 10;
    QTest::newRow("olive is 0x008080") << 0x008080 << 13;
    // Read as RGB this would be olive, but here the lowest byte is red: red 0, green 128 and blue
    // 128 make entry 16.
    QTest::newRow("RGB order is not it") << 0x808000 << 16;
    // The low three bytes alone would be black, index 5, yet no entry is expected, so the high
    // byte must take part in the comparison. The cast keeps the bits while fitting the int column.
    QTest::newRow("high byte set: a system colour") << int(0xFF000000u) << -1;
    QTest::newRow("white with the high byte set") << int(0x01FFFFFFu) << -1;
    QTest::newRow("all ones") << -1 << -1;
}

void TestColourTable::valueLookUp()
{
    QFETCH(int, value);
    QFETCH(int, index);
    // Turns the -1 of the rows into the empty optional that the look-up returns for no match.
    QCOMPARE(indexOfColour(value), index < 0 ? std::nullopt : std::optional<qint32>(index));
}

QTEST_GUILESS_MAIN(TestColourTable)
#include "tst_colourtable.moc"
