/*
 * Drives TForm3, the picture list dialog, on a clock set up by ClockFixture, and compares its six
 * rows with what OK stores in the global ClockSettings. The stored settings go in as text through
 * clock.start() before the dialog is built, as the rows are read right after construction. In the
 * last two tests the clock itself finds a picture gone and opens the dialog, so the answer is
 * prepared before the call that blocks.
 */
#include "ClockFixture.h"
#include "DialogDriver.h"

#include "ui_FileSel.h"

#include "dialogs/FileSel.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

class TestPictureListDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void filling_data();
    void filling();
    void pickWithTheChooser();
    void escOpensTheChooserForRowOne();
    void okWritesTheRows_data();
    void okWritesTheRows();
    void cancelWritesNothing();
    void missingPictureOpensTheListOnce();
    void pictureGoneAtDrawTimeOpensTheList();
};

// Joins all the rows, empty ones included, so that six rows give five bars and a gap keeps its
// place: /a, nothing, /c and three empty rows read "/a||/c|||".
static QString rowsText(const TForm3 &dialog)
{
    QStringList rows;
    for (const QLineEdit *edit : dialog.edits)
        rows << edit->text();
    return rows.join(u'|');
}

void TestPictureListDialog::form()
{
    ClockFixture clock;
    clock.start();
    TForm3 dialog;
    QCOMPARE(dialog.windowTitle(), "Graphics");
    QCOMPARE(dialog.size(), QSize(362, 247));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.ui->GroupBox2->title(), "画像ファイル");
    QCOMPARE(dialog.ui->GroupBox2->backgroundRole(), QPalette::Light);
    for (int row = 1; row <= 6; ++row) {
        const QLineEdit *edit = dialog.edits[row - 1];
        // Rows lie 32 pixels apart, and the 25-pixel buttons start 3 pixels above the 20-pixel
        // field, which centres them on it to within half a pixel: in row 3 the field is at y = 80
        // and both buttons at y = 77.
        QCOMPARE(edit->geometry(), QRect(16, 16 + 32 * (row - 1), 265, 20));
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->focusPolicy(), Qt::NoFocus);
        QCOMPARE(dialog.picks[row - 1]->geometry(), QRect(288, 13 + 32 * (row - 1), 25, 25));
        QCOMPARE(dialog.clears[row - 1]->geometry(), QRect(320, 13 + 32 * (row - 1), 25, 25));
        QVERIFY(!dialog.picks[row - 1]->icon().isNull());
        QVERIFY(!dialog.clears[row - 1]->icon().isNull());
        QVERIFY(dialog.picks[row - 1]->text().isEmpty());
    }
    QCOMPARE(dialog.ui->Button1->text(), "OK");
    QCOMPARE(dialog.ui->Button2->text(), "キャンセル");
    const QStringList filters = TForm3::nameFilters();
    QCOMPARE(filters.first(), "ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)");
    QVERIFY(filters.at(1).contains("*.png"));
    QVERIFY(filters.at(1).contains("*.jpg"));
    QVERIFY(!filters.at(1).contains("*.bmp"));
}

void TestPictureListDialog::filling_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("rows");

    QTest::newRow("three listed") << QByteArray("Files=3\nFile1=/a\nFile2=/b\nFile3=/c\nFile4=/d\n") << "/a|/b|/c|||";
    QTest::newRow("none listed") << QByteArray("Files=0\nFile1=/a\n") << "|||||";
    // A count of 9, above the six rows there are, shows nothing at all, not even File1; it isn't
    // cut down to 6.
    QTest::newRow("Files 9 shows empty rows") << QByteArray("Files=9\nFile1=/a\n") << "|||||";
    QTest::newRow("a gap stays a gap") << QByteArray("Files=3\nFile1=/a\nFile3=/c\n") << "/a||/c|||";
}

void TestPictureListDialog::filling()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, rows);
    ClockFixture clock;
    clock.start(stored);
    TForm3 dialog;
    QCOMPARE(rowsText(dialog), rows);
}

void TestPictureListDialog::pickWithTheChooser()
{
    ClockFixture clock;
    clock.start("Files=3\nFile1=/a\nFile2=/b\nFile3=/c\n");
    const QString picture = clock.makePicture("new.bmp");
    TForm3 dialog;
    dialog.show();

    // The answers are used up in order: the first opening returns the picture, the second an empty
    // path, which stands for cancelling.
    const ChooserAnswers chooser({picture, QString()});
    click(dialog.ui->BitBtn6);
    QCOMPARE(chooser.asked.value(0), TForm3::nameFilters());
    QCOMPARE(rowsText(dialog), "/a|/b|/c|" + picture + "||");

    // The chooser starts from the file chosen last; cancelling it changes nothing.
    click(dialog.ui->BitBtn1);
    QCOMPARE(chooser.starts, (QStringList{QString(), picture}));
    QCOMPARE(rowsText(dialog), "/a|/b|/c|" + picture + "||");

    click(dialog.ui->BitBtn8); // clear row 2
    // Clearing a row with a picture right below it closes the gap: /c moves from row 3 to row 2
    // and the new picture from row 4 to row 3.
    QCOMPARE(rowsText(dialog), "/a|/c|" + picture + "|||");
}

void TestPictureListDialog::escOpensTheChooserForRowOne()
{
    ClockFixture clock;
    clock.start();
    TForm3 dialog;
    dialog.show();
    const ChooserAnswers chooser({QString()}); // cancelled
    // QDialog by itself closes on Esc, so two things count here: the chooser was asked once, and
    // the dialog is still open after the chooser was cancelled.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(chooser.asked.size(), 1);
    QVERIFY(dialog.isVisible());
}

void TestPictureListDialog::okWritesTheRows_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("clearRow"); // 0: none
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("entries");

    // Files is written as the number of the last filled row, not as the number of pictures: /a, an
    // empty row and /c give 3.
    QTest::newRow("a gap stays a gap") << QByteArray("Files=3\nFile1=/a\nFile3=/c\n") << 0 << 3 << "/a||/c|||";
    // With row 2 empty, nothing moves up when row 1 is cleared, so /c stays in row 3 and Files
    // stays 3.
    QTest::newRow("row 1 cleared with row 2 empty") << QByteArray("Files=3\nFile1=/a\nFile3=/c\n") << 1 << 3
                                                    << "||/c|||";
    // Files=9 opens with empty rows, so OK without any change writes Files 0 and wipes File1 and
    // File6 as well.
    QTest::newRow("none: every entry emptied") << QByteArray("Files=9\nFile1=/a\nFile6=/f\n") << 0 << 0 << "|||||";
    QTest::newRow("last row cleared") << QByteArray("Files=2\nFile1=/a\nFile2=/b\n") << 2 << 1 << "/a|||||";
}

void TestPictureListDialog::okWritesTheRows()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, clearRow);
    QFETCH(int, files);
    QFETCH(QString, entries);

    ClockFixture clock;
    TForm1 &form = clock.start(stored);
    form.PicIndex = 2;
    ClockSettings.MissingPrompted = 1;
    TForm3 dialog;
    dialog.show();
    if (clearRow)
        click(dialog.clears[clearRow - 1]);
    click(dialog.ui->Button1);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(ClockSettings.Files, files);
    QStringList written;
    for (int k = 1; k <= 6; ++k)
        written << ClockSettings.File[k];
    QCOMPARE(written.join(u'|'), entries);
    QCOMPARE(ClockSettings.MissingPrompted, 0);
    QCOMPARE(ClockSettings.RedrawRequest, 1);
    QCOMPARE(form.PicIndex, 2); // the current picture number is not the dialog's business
}

void TestPictureListDialog::cancelWritesNothing()
{
    ClockFixture clock;
    clock.start("Files=2\nFile1=/a\nFile2=/b\n");
    ClockSettings.MissingPrompted = 1;
    TForm3 dialog;
    dialog.show();
    // A click on BitBtn7 comes before キャンセル, and still nothing reaches the settings: even
    // MissingPrompted keeps its 1, which OK would set to 0.
    click(dialog.ui->BitBtn7);
    click(dialog.ui->Button2);
    QCOMPARE(ClockSettings.Files, 2);
    QCOMPARE(ClockSettings.File[1], "/a");
    QCOMPARE(ClockSettings.MissingPrompted, 1);
    QCOMPARE(ClockSettings.RedrawRequest, 0);
}

void TestPictureListDialog::missingPictureOpensTheListOnce()
{
    ClockFixture clock;
    const QString one = clock.makePicture("one.bmp");
    const QString two = clock.makePicture("two.bmp");
    TForm1 &form = clock.start(QString("Files=3\nFile1=%1\nFile2=%2\nFile3=%3\n")
                                   .arg(one, two, clock.store.path("gone.bmp"))
                                   .toUtf8());
    // This tick comes before PicIndex is set to 3, the entry whose file was never made, so the
    // missing picture is met at the next tick, 9:59:59.
    clock.tickAt({9, 59, 58});
    form.PicIndex = 3;

    int opened = 0;
    QString shown;
    // The answer must be in place before tickAt, which doesn't return until the dialog has closed.
    answerNextModal<TForm3>([&](TForm3 *dialog) {
        ++opened;
        shown = rowsText(*dialog);
        // The clock goes on ticking inside the dialog, but asks no second time.
        clock.tickAt({9, 59, 59});
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget *w) { return qobject_cast<TForm3 *>(w) && w->isVisible(); }),
                 1);
        click(dialog->ui->Button1);
    });
    clock.tickAt({9, 59, 59});

    QCOMPARE(opened, 1);
    // The dialog leaves the missing file out of its rows, so OK writes Files 2 where 3 was stored.
    QCOMPARE(shown, one + '|' + two + "||||");
    QCOMPARE(ClockSettings.Files, 2);
    QCOMPARE(ClockSettings.MissingPrompted, 0);
    QCOMPARE(ClockSettings.RedrawRequest, 1);
}

void TestPictureListDialog::pictureGoneAtDrawTimeOpensTheList()
{
    ClockFixture clock;
    const QString path = clock.makePicture("picture.bmp", Qt::red);
    TForm1 &form = clock.start(QString("Files=1\nFile1=%1\n").arg(path).toUtf8());
    QVERIFY(form.DrawClock());
    QVERIFY(QFile::remove(path));

    // First the message, then the list.
    QStringList seen;
    // Two modal windows come one after the other inside a single DrawClock call, each with its own
    // event loop; a repeating timer runs in both and closes whichever is active.
    auto *watcher = new QTimer(&form);
    QObject::connect(watcher, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->windowTitle() + ": " + box->text();
            box->close();
        } else if (auto *list = qobject_cast<TForm3 *>(modal)) {
            seen << list->windowTitle();
            list->reject();
        }
    });
    watcher->start(10);
    QVERIFY(form.DrawClock());
    watcher->stop();
    QCOMPARE(seen, (QStringList{"確認: 指定されたファイルが存在しません。", "Graphics"}));
}

QTEST_MAIN(TestPictureListDialog)
#include "tst_filesel.moc"
