/*
 * Checks how a list of picture rows changes when a file is picked for a row or a row is cleared,
 * and which row is the last one filled. Each case is written as a short text that is turned into
 * rows, changed in place by the function under test, and turned back for comparison, so a change
 * to any other row shows too. Row numbers count from 1, while the rows themselves are indexed from
 * 0.
 */
#include "core/PictureRows.h"

#include <QTest>

// Rows are written as one character a row, a letter for a filled row and '.' for an empty one;
// rows past the end of the text are empty.
static PictureRows rowsOf(const QString &text)
{
    PictureRows rows;
    // Past the end of the text mid gives an empty string, which is an empty row.
    for (int i = 0; i < MaxPictures; ++i)
        rows[i] = text.mid(i, 1) == u"." ? QString() : text.mid(i, 1);
    return rows;
}

// Undoes rowsOf, except that a text shorter than the list comes back filled up with dots.
static QString textOf(const PictureRows &rows)
{
    QString text;
    for (const QString &row : rows)
        text += row.isEmpty() ? QStringLiteral(".") : row;
    return text;
}

class TestPictureRows : public QObject
{
    Q_OBJECT

private slots:
    void pick_data();
    void pick();
    void clear_data();
    void clear();
    void lastFilled_data();
    void lastFilled();
};

// A picked file lands just below the last filled row above the one asked for, or in row 1 if there
// is none. In "a.c..." asked for row 5, row 3 is the last filled above, so it goes to row 4 and
// the gap at row 2 stays.
void TestPictureRows::pick_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("after"); // the picked file is P

    QTest::newRow("into row 1") << "......" << 1 << "P.....";
    QTest::newRow("all empty, picked for row 4: lands in row 1") << "......" << 4 << "P.....";
    QTest::newRow("rows 1-3 filled, picked for row 6: lands in row 4") << "abc..." << 6 << "abcP..";
    QTest::newRow("rows 1 and 3 filled, picked for row 5: lands in row 4") << "a.c..." << 5 << "a.cP..";
    QTest::newRow("rows 1 and 2 filled, picked for row 2: replaces it") << "ab...." << 2 << "aP....";
    QTest::newRow("row above filled: stays") << "ab...." << 3 << "abP...";
    QTest::newRow("replaces row 1") << "abc..." << 1 << "Pbc...";
    // Row 1 is the last filled above row 4, so the file goes to row 2 and row 4 is emptied.
    QTest::newRow("row above empty: what the row held is lost") << "a..d.." << 4 << "aP....";
    QTest::newRow("rows below are not looked at") << "....ef" << 3 << "P...ef";
}

void TestPictureRows::pick()
{
    QFETCH(QString, before);
    QFETCH(int, row);
    QFETCH(QString, after);
    PictureRows rows = rowsOf(before);
    pickIntoRow(rows, row, QStringLiteral("P"));
    QCOMPARE(textOf(rows), after);
}

// Clearing closes the gap by moving up the filled rows directly below, and stops at the first
// empty one.
void TestPictureRows::clear_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("after");

    QTest::newRow("rows 1-4 filled, row 2 cleared") << "abcd.." << 2 << "acd...";
    QTest::newRow("row 1 empty, rows 2-3 filled, row 1 cleared") << ".bc..." << 1 << "bc....";
    QTest::newRow("rows 1 and 3 filled, row 1 cleared: nothing moves") << "a.c..." << 1 << "..c...";
    QTest::newRow("row 6 cleared") << "abcdef" << 6 << "abcde.";
    QTest::newRow("all six, row 1 cleared") << "abcdef" << 1 << "bcdef.";
    // b moves from row 2 to row 1; row 3 is empty, so d and e stay where they are.
    QTest::newRow("moves only as far as the first empty row") << "ab.de." << 1 << "b..de.";
    QTest::newRow("an empty row cleared") << "......" << 3 << "......";
}

void TestPictureRows::clear()
{
    QFETCH(QString, before);
    QFETCH(int, row);
    QFETCH(QString, after);
    PictureRows rows = rowsOf(before);
    clearRow(rows, row);
    QCOMPARE(textOf(rows), after);
}

// The answer counts from 1, so 0 is free to mean that no row is filled. Gaps before the last
// filled row make no difference.
void TestPictureRows::lastFilled_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("last");

    QTest::newRow("none") << "......" << 0;
    QTest::newRow("gap") << "a.c..." << 3;
    QTest::newRow("all") << "abcdef" << 6;
    QTest::newRow("only the last") << ".....f" << 6;
}

void TestPictureRows::lastFilled()
{
    QFETCH(QString, rows);
    QFETCH(int, last);
    QCOMPARE(lastFilledRow(rowsOf(rows)), last);
}

QTEST_GUILESS_MAIN(TestPictureRows)
#include "tst_picturerows.moc"
