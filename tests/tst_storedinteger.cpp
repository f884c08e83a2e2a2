/*
 * Checks which stored texts parseStoredInteger turns into a signed 32-bit number and which it
 * refuses. Qt Test calls parse() once for each row of parse_data(), which gives the text, whether
 * it must parse and the number expected. The rows cover decimal and hex, marked by 0x or $, up to
 * both ends of the range.
 */
#include "core/SettingsStore.h"

#include <QTest>

class TestStoredInteger : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestStoredInteger::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint32>("value");

    QTest::newRow("decimal") << "12" << true << 12;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("negative") << "-20" << true << -20;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("leading blanks") << "   12" << true << 12;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // Written as a subtraction because 2147483648 alone does not fit in an int.
    QTest::newRow("smallest") << "-2147483648" << true << qint32(-2147483647 - 1);
    QTest::newRow("0x lower") << "0x0C" << true << 12;
    QTest::newRow("0X upper, digits either case") << "0X0c" << true << 12;
    QTest::newRow("dollar") << "$0C" << true << 12;
    QTest::newRow("hex white") << "0xFFFFFF" << true << 16777215;
    // Hex may fill all 32 bits and is read as two's complement, so it reaches past the decimal
    // limit of 2147483647.
    QTest::newRow("hex high bit is negative") << "0xFFFFFFFF" << true << -1;
    QTest::newRow("hex 0x80000000") << "$80000000" << true << qint32(-2147483647 - 1);
    // The value decides, not the digit count: $100000000 also has nine digits but needs 33 bits.
    QTest::newRow("hex with leading zeros past 8 digits") << "$000000001" << true << 1;
    QTest::newRow("0x1, three characters") << "0x1" << true << 1;
    QTest::newRow("blanks then dollar") << "  $10" << true << 16;

    // From here on the 0 is a filler that parse() does not compare.
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("word") << "twelve" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("2^32") << "4294967296" << false << 0;
    QTest::newRow("too small") << "-2147483649" << false << 0;
    QTest::newRow("hex over 32 bits") << "$100000000" << false << 0;
    QTest::newRow("0x alone is not replaced") << "0x" << false << 0;
    QTest::newRow("dollar alone") << "$" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("sign before dollar") << "-$10" << false << 0;
    // Blanks may precede $ or a decimal number, but 0x counts only at the very start.
    QTest::newRow("blank before 0x is not replaced") << " 0x0C" << false << 0;
    QTest::newRow("tab is not a blank") << "\t12" << false << 0;
    QTest::newRow("bad hex digit") << "$0G" << false << 0;
    QTest::newRow("full-width digits") << "１２" << false << 0;
    QTest::newRow("full-width hex digit") << "$１" << false << 0;
}

void TestStoredInteger::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint32, value);

    const std::optional<qint32> parsed = parseStoredInteger(text);
    QCOMPARE(parsed.has_value(), valid);
    // A refused text leaves the optional empty, and reading it would be undefined behaviour.
    if (valid)
        QCOMPARE(*parsed, value);
}

QTEST_GUILESS_MAIN(TestStoredInteger)
#include "tst_storedinteger.moc"
