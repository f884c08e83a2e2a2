// The store's text format on its own: what a line's value is, and what a write keeps. The store's
// own rules on top of it (names, defaults, limits, failures) are in tst_settingsstore.

#include "core/IniFile.h"

#include <QTest>

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs the two slots by name: the _data slot fills the table, then valueOfALine runs
    // once for each row.
    void valueOfALine_data();
    void valueOfALine();
    void writtenValuesComeLastInTheirSection();
};

using Kind = IniFile::Value::Kind;

void TestIniFile::valueOfALine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain text") << QByteArray("[S]\nk=/p/a.bmp\n") << Kind::Text << "/p/a.bmp";
    QTest::newRow("absent") << QByteArray("[S]\nother=1\n") << Kind::Absent << "";
    QTest::newRow("in another section") << QByteArray("[T]\nk=1\n") << Kind::Absent << "";
    QTest::newRow("before any section") << QByteArray("k=1\n[S]\n") << Kind::Absent << "";
    // Both [S] blocks count as one section and the later line wins, so k is 3; the 2 belongs to
    // [T].
    QTest::newRow("the last of two lines") << QByteArray("[S]\nk=1\n[T]\nk=2\n[S]\nk=3\n") << Kind::Text << "3";
    QTest::newRow("commas are text") << QByteArray("[S]\nk=a, b,c\n") << Kind::Text << "a, b,c";
    QTest::newRow("two @ stand for one") << QByteArray("[S]\nk=@@a\n") << Kind::Text << "@a";
    QTest::newRow("@ of no typed form is text") << QByteArray("[S]\nk=@home/a.bmp\n") << Kind::Text << "@home/a.bmp";
    QTest::newRow("a typed text") << QByteArray("[S]\nk=@String(abc)\n") << Kind::Text << "abc";
    QTest::newRow("bytes") << QByteArray("[S]\nk=@ByteArray(abc)\n") << Kind::OtherType << "";
    // The doubled backslashes put the escapes into the file as text, not as zero bytes.
    QTest::newRow("a variant") << QByteArray("[S]\nk=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n") << Kind::OtherType << "";
    QTest::newRow("a variant with a comma")
        << QByteArray("[S]\nk=@Variant(\\0\\0\\0\\x2,\\0)\n") << Kind::OtherType << "";
    QTest::newRow("a rectangle") << QByteArray("[S]\nk=@Rect(1 2 3 4)\n") << Kind::OtherType << "";
    // The typed form needs four numbers. With two, the value comes back whole, with its @ and
    // parentheses.
    QTest::newRow("a rectangle of two numbers is text")
        << QByteArray("[S]\nk=@Rect(1 2)\n") << Kind::Text << "@Rect(1 2)";
    QTest::newRow("a size") << QByteArray("[S]\nk=@Size(2 3)\n") << Kind::OtherType << "";
    QTest::newRow("nothing at all") << QByteArray("[S]\nk=@Invalid()\n") << Kind::Absent << "";
}

void TestIniFile::valueOfALine()
{
    QFETCH(QByteArray, file);
    QFETCH(Kind, kind);
    QFETCH(QString, text);

    const IniFile ini(file);
    const IniFile::Value value = ini.value("S", "k");
    QCOMPARE(value.kind, kind);
    // Rows of kind Absent and OtherType expect "", so a value that isn't text must not hand out
    // its raw form.
    QCOMPARE(value.text, text);
}

void TestIniFile::writtenValuesComeLastInTheirSection()
{
    // [S] comes twice, on both sides of [T], with an old k in each block.
    const IniFile ini("top=1\n[S]\nk=old\nkept=1\n[T]\nx=\"a, b\"\n[S]\nk=older\nz=2\n");
    const QByteArray written = ini.with({{"S", {{"k", "new, text"}, {"n", "@x"}}}, {"U", {{"u", " blank"}}}});
    // The two [S] blocks become one after [T]. Both old k lines go, kept and z stay in their
    // order, and the new values follow. A comma or a leading blank brings quotes, and a leading @
    // is doubled.
    QCOMPARE(written,
             QByteArray("top=1\n[T]\nx=\"a, b\"\n\n[S]\nkept=1\nz=2\nk=\"new, text\"\nn=@@x\n\n[U]\nu=\" "
                        "blank\"\n"));
    // Reading the result again has to undo the quotes and the doubled @.
    const IniFile again(written);
    QCOMPARE(again.value("S", "k").text, "new, text");
    QCOMPARE(again.value("S", "n").text, "@x");
    QCOMPARE(again.value("U", "u").text, " blank");
    QCOMPARE(again.value("T", "x").text, "a, b");
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
