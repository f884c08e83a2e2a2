#include "ClockFixture.h"
#include "DialogDriver.h"

#include "ui_PictureListDialog.h"

#include "ui/PictureListDialog.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QToolButton>

class TestPictureListDialog : public QObject
{
    Q_OBJECT

private slots:
    void formHasARowForEachPicture();
    void form();
    void filling_data();
    void filling();
    void pickWithTheChooser_data();
    void pickWithTheChooser();
    void folderIsStoredAsTheRowsText();
    void escOpensTheChooserForRowOne();
    void okWritesTheRows_data();
    void okWritesTheRows();
    void cancelWritesNothing();
    void missingPictureOpensTheListOnce();
};

// The row's path, pick button and clear button, found by their names in the form.
static QLineEdit *path(const PictureListDialog &dialog, int row)
{
    return part<QLineEdit>(&dialog, qPrintable(QStringLiteral("path%1").arg(row)));
}

static QToolButton *browseButton(const PictureListDialog &dialog, int row)
{
    return part<QToolButton>(&dialog, qPrintable(QStringLiteral("browse%1").arg(row)));
}

static QToolButton *folderButton(const PictureListDialog &dialog, int row)
{
    return part<QToolButton>(&dialog, qPrintable(QStringLiteral("folder%1").arg(row)));
}

static QToolButton *clearButton(const PictureListDialog &dialog, int row)
{
    return part<QToolButton>(&dialog, qPrintable(QStringLiteral("clear%1").arg(row)));
}

static QString rowsText(const PictureListDialog &dialog)
{
    QStringList rows;
    for (int row = 1; row <= MaxPictures; ++row)
        rows << path(dialog, row)->text();
    return rows.join(u'|');
}

// The form alone, as designed: each row is a path<n>, a folder<n>, a browse<n> and a clear<n>, and
// there is one row for each picture the clock lists, numbered from 1 with no gap.
void TestPictureListDialog::formHasARowForEachPicture()
{
    QDialog host;
    Ui::PictureListDialog form;
    form.setupUi(&host);
    const QRegularExpression rowWidget(QStringLiteral("^(path|folder|browse|clear)([0-9]+)$"));
    QMap<QString, QList<int>> rows;
    for (const QWidget *widget : host.findChildren<QWidget *>()) {
        const QRegularExpressionMatch match = rowWidget.match(widget->objectName());
        if (!match.hasMatch())
            continue;
        const bool rightKind = match.captured(1) == u"path" ? widget->inherits("QLineEdit")
                                                            : widget->inherits("QToolButton");
        QVERIFY2(rightKind, qPrintable(widget->objectName() + " is a " + widget->metaObject()->className()));
        rows[match.captured(1)] << match.captured(2).toInt();
    }
    QList<int> numbers;
    for (int row = 1; row <= MaxPictures; ++row)
        numbers << row;
    QCOMPARE(rows.keys(), (QStringList{"browse", "clear", "folder", "path"}));
    for (QList<int> &found : rows) {
        std::sort(found.begin(), found.end());
        QCOMPARE(found, numbers);
    }
}

void TestPictureListDialog::form()
{
    PictureListDialog dialog{Settings{}};
    QCOMPARE(dialog.windowTitle(), "Graphics");
    QCOMPARE(dialog.size(), QSize(362, 247));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(part<QGroupBox>(&dialog, "pictureGroup")->title(), "画像ファイル");
    QCOMPARE(part<QGroupBox>(&dialog, "pictureGroup")->backgroundRole(), QPalette::Light);
    for (int row = 1; row <= MaxPictures; ++row) {
        const QLineEdit *edit = path(dialog, row);
        // The folder button takes the place of the path's last 32 pixels.
        QCOMPARE(edit->geometry(), QRect(16, 16 + 32 * (row - 1), 233, 20));
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->focusPolicy(), Qt::NoFocus);
        QCOMPARE(folderButton(dialog, row)->geometry(), QRect(256, 13 + 32 * (row - 1), 25, 25));
        QVERIFY(!folderButton(dialog, row)->icon().isNull());
        QVERIFY(folderButton(dialog, row)->text().isEmpty());
        QCOMPARE(browseButton(dialog, row)->geometry(), QRect(288, 13 + 32 * (row - 1), 25, 25));
        QCOMPARE(clearButton(dialog, row)->geometry(), QRect(320, 13 + 32 * (row - 1), 25, 25));
        QVERIFY(!browseButton(dialog, row)->icon().isNull());
        QVERIFY(!clearButton(dialog, row)->icon().isNull());
        QVERIFY(browseButton(dialog, row)->text().isEmpty());
    }
    // Every row and its buttons have names of their own for a screen reader.
    QSet<QString> names;
    for (int row = 1; row <= MaxPictures; ++row) {
        QVERIFY(path(dialog, row)->accessibleName().contains(QString::number(row)));
        names << path(dialog, row)->accessibleName() << folderButton(dialog, row)->accessibleName()
              << browseButton(dialog, row)->accessibleName() << clearButton(dialog, row)->accessibleName();
    }
    QCOMPARE(names.size(), 4 * MaxPictures);
    QCOMPARE(part<QPushButton>(&dialog, "okButton")->text(), "OK");
    QCOMPARE(part<QPushButton>(&dialog, "cancelButton")->text(), "キャンセル");
}

void TestPictureListDialog::filling_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("rows");

    QTest::newRow("three listed") << QByteArray("Files=3\nFile1=/a\nFile2=/b\nFile3=/c\nFile4=/d\n") << "/a|/b|/c|||";
    QTest::newRow("none listed") << QByteArray("Files=0\nFile1=/a\n") << "|||||";
    QTest::newRow("Files 9 shows empty rows") << QByteArray("Files=9\nFile1=/a\n") << "|||||";
    QTest::newRow("a gap stays a gap") << QByteArray("Files=3\nFile1=/a\nFile3=/c\n") << "/a||/c|||";
}

void TestPictureListDialog::filling()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, rows);
    ClockFixture clock;
    clock.start(stored);
    PictureListDialog dialog(clock.settings());
    QCOMPARE(rowsText(dialog), rows);
}

// A row takes a file through the file chooser, or a folder through the folder chooser; each starts
// from what was chosen last, a folder chooser after a file from the file's folder.
void TestPictureListDialog::pickWithTheChooser_data()
{
    QTest::addColumn<QString>("first"); // the button: browse or folder
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("start"); // of the second chooser: picture, folder or picture's folder

    QTest::newRow("a file, then a file") << "browse"
                                         << "browse"
                                         << "picture";
    QTest::newRow("a folder, then a folder") << "folder"
                                             << "folder"
                                             << "folder";
    QTest::newRow("a folder, then a file") << "folder"
                                           << "browse"
                                           << "folder";
    QTest::newRow("a file, then a folder") << "browse"
                                           << "folder"
                                           << "picture's folder";
}

void TestPictureListDialog::pickWithTheChooser()
{
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(QString, start);
    ClockFixture clock;
    clock.start("Files=3\nFile1=/a\nFile2=/b\nFile3=/c\n");
    const QString picture = clock.makePicture("new.bmp");
    const QString folder = clock.store.path("holiday");
    QVERIFY(QDir().mkpath(folder));
    const QMap<QString, QString> starts{
        {"picture", picture}, {"folder", folder}, {"picture's folder", QFileInfo(picture).absolutePath()}};
    const auto modeOf = [](const QString &button) {
        return button == "folder" ? QFileDialog::Directory : QFileDialog::ExistingFile;
    };
    PictureListDialog dialog(clock.settings());
    dialog.show();

    const QString chosen = first == "folder" ? folder : picture;
    const ChooserAnswers chooser({chosen, QString()});
    click(part<QToolButton>(&dialog, qPrintable(first + "6")));
    QTRY_COMPARE(chooser.asked.size(), 1);
    QCOMPARE(chooser.asked.value(0), pictureNameFilters());
    QCOMPARE(chooser.modes.value(0), modeOf(first));
    QCOMPARE(rowsText(dialog), "/a|/b|/c|" + chosen + "||");

    // Cancelling the chooser changes nothing.
    click(part<QToolButton>(&dialog, qPrintable(then + "1")));
    QTRY_COMPARE(chooser.asked.size(), 2);
    QCOMPARE(chooser.modes.value(1), modeOf(then));
    QCOMPARE(chooser.starts, (QStringList{QString(), starts.value(start)}));
    QCOMPARE(rowsText(dialog), "/a|/b|/c|" + chosen + "||");

    click(part<QToolButton>(&dialog, "clear2")); // clear row 2
    QCOMPARE(rowsText(dialog), "/a|/c|" + chosen + "|||");
}

// A folder confirmed in the list is stored as its row's text, as a file is, and read back so by the
// next start; the clock shows its pictures at once.
void TestPictureListDialog::folderIsStoredAsTheRowsText()
{
    ClockFixture clock;
    const QString folder = clock.store.path("holiday");
    QVERIFY(QDir().mkpath(folder));
    clock.makePicture("holiday/only.bmp", Qt::red);
    ClockWindow &form = clock.start();
    const ChooserAnswers chooser({folder});
    bool browsed = false;
    // The folder chooser, then, once it is answered, OK.
    const ModalAnswers<PictureListDialog> answer([&chooser, &browsed](PictureListDialog *dialog) {
        if (!std::exchange(browsed, true))
            click(folderButton(*dialog, 1));
        else if (chooser.asked.size() == 1)
            click(part<QPushButton>(dialog, "okButton"));
    });
    chooseAndWait(form, "picturesAction");

    const QMap<QString, QString> stored = clock.store.read();
    QCOMPARE(stored.value("Files"), "1");
    QCOMPARE(stored.value("File1"), folder);
    QTRY_COMPARE(clock.face().pixel(5, 5), QColor(Qt::red).rgb());

    clock.store.forgetParsedCopy();
    SettingsKeeper next;
    next.load();
    QCOMPARE(next.settings().pictureCount, 1);
    QCOMPARE(*next.settings().picture(1), folder);
}

void TestPictureListDialog::escOpensTheChooserForRowOne()
{
    PictureListDialog dialog{Settings{}};
    dialog.show();
    const ChooserAnswers chooser({QString()}); // cancelled
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTRY_COMPARE(chooser.asked.size(), 1);
    QVERIFY(dialog.isVisible());
}

void TestPictureListDialog::okWritesTheRows_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("clearRow"); // 0: none
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("entries");
    // The current picture, 1, is now empty: the list just confirmed showed that, so it does not
    // open again, and the tick does not ask about it.
    QTest::addColumn<bool>("currentMissing");

    // "@" stands for the test's folder, where every listed picture exists.
    QTest::newRow("a gap stays a gap") << QByteArray("Files=3\nFile1=@a\nFile3=@c\n") << 0 << 3 << "@a||@c|||" << false;
    QTest::newRow("row 1 cleared with row 2 empty")
        << QByteArray("Files=3\nFile1=@a\nFile3=@c\n") << 1 << 3 << "||@c|||" << true;
    QTest::newRow("none: every entry emptied")
        << QByteArray("Files=9\nFile1=@a\nFile6=@f\n") << 0 << 0 << "|||||" << false;
    QTest::newRow("last row cleared") << QByteArray("Files=2\nFile1=@a\nFile2=@b\n") << 2 << 1 << "@a|||||" << false;
}

void TestPictureListDialog::okWritesTheRows()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, clearRow);
    QFETCH(int, files);
    QFETCH(QString, entries);
    QFETCH(bool, currentMissing);

    ClockFixture clock;
    const QString folder = clock.store.path("pictures/");
    QDir().mkpath(folder);
    for (const char *name : {"a", "b", "c", "f"})
        clock.makePicture(QString("pictures/") + name);
    ClockWindow &form = clock.start(stored.replace('@', folder.toUtf8()));
    entries.replace('@', folder);
    // Every list that opens is answered: the first with OK, any other (which would be a fault) cancelled.
    int opened = 0;
    qsizetype drawsAtOk = -1;
    const ModalAnswers<PictureListDialog> answer([&](PictureListDialog *dialog) {
        if (++opened > 1)
            return dialog->reject();
        if (clearRow)
            click(clearButton(*dialog, clearRow));
        click(part<QPushButton>(dialog, "okButton"));
        drawsAtOk = clock.draws.size();
        QVERIFY(!dialog->isVisible());
    });
    chooseAndWait(form, "picturesAction");
    QCOMPARE(opened, 1);

    QCOMPARE(clock.settings().pictureCount, files);
    QStringList written;
    for (int k = 1; k <= MaxPictures; ++k)
        written << *clock.settings().picture(k);
    QCOMPARE(written.join(u'|'), entries);
    QCOMPARE(drawsAtOk, 1); // shown at once, on white when the current picture is missing
    // The draw at the OK asked nothing: a missing current picture was just seen in the list.
    QTest::qWait(50);
    QCOMPARE(opened, 1);
    // The clock stays on its picture, 1: the current picture number is not the dialog's business.
    const bool white = currentMissing || files == 0;
    QTRY_COMPARE(clock.face().pixel(5, 5), white ? qRgb(255, 255, 255) : QColor(Qt::blue).rgb());
}

void TestPictureListDialog::cancelWritesNothing()
{
    ClockFixture clock;
    clock.start("Files=2\nFile1=/a\nFile2=/b\n");
    // Picture 2 of the list is missing: the list opens, and the user cancels it.
    answerNextModal<PictureListDialog>([](PictureListDialog *dialog) {
        click(part<QToolButton>(dialog, "clear1"));
        click(part<QPushButton>(dialog, "cancelButton"));
    });
    clock.tickAt({10, 0, 1});
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(clock.settings().pictureCount, 2);
    QCOMPARE(*clock.settings().picture(1), "/a");
    QCOMPARE(clock.draws.size(), 1); // the hands, on white
    // Asked once: the next tick asks nothing.
    clock.tickAt({10, 0, 2});
    QVERIFY(!QApplication::activeModalWidget());
}

void TestPictureListDialog::missingPictureOpensTheListOnce()
{
    ClockFixture clock;
    const QString one = clock.makePicture("one.bmp");
    const QString two = clock.makePicture("two.bmp");
    clock.start(
        QString("Files=3\nFile1=%1\nFile2=%2\nFile3=%3\n").arg(one, two, clock.store.path("gone.bmp")).toUtf8());
    clock.tickAt({9, 59, 58}); // a new hour: picture 2

    int opened = 0;
    QString shown;
    answerNextModal<PictureListDialog>([&](PictureListDialog *dialog) {
        ++opened;
        shown = rowsText(*dialog);
        // The clock goes on ticking inside the dialog, but asks no second time.
        clock.tickAt({10, 0, 1});
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget *w) { return qobject_cast<PictureListDialog *>(w) && w->isVisible(); }),
                 1);
        // The gone picture keeps its row. Confirmed as it is, the user has just seen it listed,
        // so the list does not open again.
        click(part<QPushButton>(dialog, "okButton"));
    });
    clock.draws.clear();
    clock.tickAt({10, 0, 0}); // a new hour: picture 3, which is gone

    QTRY_COMPARE(opened, 1);
    QCOMPARE(shown, one + '|' + two + '|' + clock.store.path("gone.bmp") + "|||");
    QCOMPARE(clock.settings().pictureCount, 3);
    QVERIFY(!clock.draws.isEmpty()); // the hands, on white
    // The next tick asks nothing either.
    clock.tickAt({10, 0, 2});
    QTest::qWait(30);
    QCOMPARE(opened, 1);
}

QTEST_MAIN(TestPictureListDialog)
#include "tst_picturelistdialog.moc"
