/*
 * Checks the about dialog TForm5 by its fixed look, by which of its parts close it on a click, by
 * how its disabled labels are painted and by how the menu opens it. Each test starts a clock of
 * its own through ClockFixture before a dialog exists. Three tests build the dialog directly; the
 * last reaches it through the clock's menu action and a handler set up beforehand.
 */
#include "ClockFixture.h"
#include "DialogDriver.h"

#include "ui_Version.h"

#include "dialogs/Version.h"

#include <QLabel>

class TestAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void clicks_data();
    void clicks();
    void disabledLabelsAreEmbossed();
    void openedFromTheMenu();
};

// The dialog is never shown here, so the values compared are those it has straight after
// construction.
void TestAboutDialog::form()
{
    ClockFixture clock;
    clock.start();
    TForm5 dialog;
    QCOMPARE(dialog.windowTitle(), "Version Window");
    QCOMPARE(dialog.size(), QSize(230, 105));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.ui->Label1->text(), "Velmora");
    QCOMPARE(dialog.ui->Label2->text(), QString(18, u'-'));
    QCOMPARE(dialog.ui->Label3->text(), QStringLiteral("Ver.1.3\u3000\u3000"));
    // Seven characters of "Ver.1.3" and two ideographic spaces make 9, so trimming the trailing
    // blanks would fail here.
    QCOMPARE(dialog.ui->Label3->text().size(), 9);
    QCOMPARE(dialog.ui->Label4->text(), "© 2026 Kestrune");
    QVERIFY(!dialog.ui->Label1->isEnabled());
    QVERIFY(!dialog.ui->Label3->isEnabled());
    QCOMPARE(dialog.ui->Label1->font().pixelSize(), 19);
    QVERIFY(dialog.ui->Label1->font().bold() && dialog.ui->Label1->font().underline());
    QCOMPARE(dialog.ui->Label3->font().pixelSize(), 16);
    QVERIFY(dialog.ui->Label3->font().italic());
    QCOMPARE(dialog.ui->Label2->font().pixelSize(), 24);
    QCOMPARE(dialog.ui->Label4->font().pixelSize(), 11);
    QCOMPARE(dialog.ui->Image1->pixmap().size(), QSize(32, 32));
    QCOMPARE(dialog.ui->Panel1->geometry(), QRect(1, 1, 231, 144)); // cut off by the client area
}

void TestAboutDialog::clicks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("closes");

    QTest::newRow("the panel") << "Panel1" << true;
    QTest::newRow("the icon") << "Image1" << true;
    QTest::newRow("the name") << "Label1" << true;
    QTest::newRow("the version") << "Label3" << true;
    QTest::newRow("the dashed line") << "Label2" << false;
    QTest::newRow("the maker's line") << "Label4" << false;
}

void TestAboutDialog::clicks()
{
    QFETCH(QString, target);
    QFETCH(bool, closes);

    ClockFixture clock;
    clock.start("MColor=3\n");
    TForm5 dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget *widget = dialog.findChild<QWidget *>(target);
    // findChild gives null when no child has the object name in the row, and the next lines
    // dereference the widget.
    QVERIFY(widget);
    // Where a real click lands: the widget under the point gets it first, as on screen.
    const QPoint at = widget == dialog.ui->Panel1 ? QPoint(200, 20) : widget->rect().center();
    QWidget *window = dialog.windowHandle() ? &dialog : nullptr;
    QVERIFY(window);
    // The click goes to the dialog's window, so the point has to be in the dialog's coordinates,
    // not the widget's.
    const QPoint inDialog = widget->mapTo(&dialog, at);
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, inDialog);
    QTRY_COMPARE(dialog.isVisible(), !closes);
    // The click must leave the stored setting at the 3 it started with and ask for no redraw.
    QCOMPARE(ClockSettings.MColor, 3);
    QCOMPARE(ClockSettings.RedrawRequest, 0);
}

void TestAboutDialog::disabledLabelsAreEmbossed()
{
    ClockFixture clock;
    clock.start();
    TForm5 dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage label = dialog.ui->Label1->grab().toImage();
    const QColor shadow = dialog.palette().color(QPalette::Active, QPalette::Dark);
    // The text's solid strokes are in the shadow colour of buttons: nothing is darker.
    int darkest = 255;
    QRgb darkestPixel = 0;
    for (int y = 0; y < label.height(); ++y) {
        for (int x = 0; x < label.width(); ++x) {
            if (qGray(label.pixel(x, y)) < darkest) {
                darkest = qGray(label.pixel(x, y));
                darkestPixel = label.pixel(x, y);
            }
        }
    }
    // The alpha bits are forced on because rgb() reports full alpha, while a grabbed pixel may
    // not: 0x00808080 would become 0xFF808080.
    QCOMPARE(darkestPixel | 0xFF000000, shadow.rgb());
    // If both colours were equal, ordinary disabled text would pass the comparison above too.
    QVERIFY(shadow != dialog.palette().color(QPalette::Disabled, QPalette::WindowText));
}

void TestAboutDialog::openedFromTheMenu()
{
    ClockFixture clock;
    TForm1 &form = clock.start();
    bool opened = false;
    // The handler is set before the trigger because it has to act while the dialog is open; its
    // close() is what lets the test go on.
    answerNextModal<TForm5>([&](TForm5 *dialog) {
        opened = true;
        QTest::keyClick(dialog, Qt::Key_Escape); // no buttons: Esc does not close it
        QVERIFY(dialog->isVisible());
        dialog->close();
    });
    form.N2->trigger();
    QVERIFY(opened);
}

QTEST_MAIN(TestAboutDialog)
#include "tst_version.moc"
