/*
 * Checks the AboutDialog in three ways: the look of its named parts, what a click on them does,
 * and how it opens from the clock's menu. Each test starts a ClockFixture clock before there is a
 * dialog, and finds the parts by object name, so renaming a widget in the dialog breaks these
 * tests. The clicks run once for each row of a table, as real window events rather than calls to
 * handlers. The menu test sets its answer before it triggers the action.
 */
#include "ClockFixture.h"
#include "DialogDriver.h"

#include "ui/AboutDialog.h"

#include <QLabel>
#include <QMenu>

class TestAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
    // QTest pairs this with clicks() by its name, and runs clicks() once for each row added here.
    void clicks_data();
    void clicks();
    void disabledLabelsAreEmbossed();
    void openedFromTheMenu();
};

void TestAboutDialog::form()
{
    ClockFixture clock;
    clock.start();
    AboutDialog dialog;
    QCOMPARE(dialog.windowTitle(), "Version Window");
    QCOMPARE(dialog.size(), QSize(230, 105));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(part<QLabel>(&dialog, "nameLabel")->text(), "Velmora");
    QCOMPARE(part<QLabel>(&dialog, "rule")->text(), QString(18, u'-'));
    QCOMPARE(part<QLabel>(&dialog, "versionLabel")->text(), QStringLiteral("Ver.1.3\u3000\u3000"));
    // Seven characters of "Ver.1.3" and two ideographic spaces make 9; the count shows a lost
    // space that is hard to see in a failed text comparison.
    QCOMPARE(part<QLabel>(&dialog, "versionLabel")->text().size(), 9);
    QCOMPARE(part<QLabel>(&dialog, "makerLabel")->text(), "© 2026 Kestrune");
    QVERIFY(!part<QLabel>(&dialog, "nameLabel")->isEnabled());
    QVERIFY(!part<QLabel>(&dialog, "versionLabel")->isEnabled());
    QCOMPARE(part<QLabel>(&dialog, "nameLabel")->font().pixelSize(), 19);
    QVERIFY(part<QLabel>(&dialog, "nameLabel")->font().bold()
            && part<QLabel>(&dialog, "nameLabel")->font().underline());
    QCOMPARE(part<QLabel>(&dialog, "versionLabel")->font().pixelSize(), 16);
    QVERIFY(part<QLabel>(&dialog, "versionLabel")->font().italic());
    QCOMPARE(part<QLabel>(&dialog, "rule")->font().pixelSize(), 24);
    QCOMPARE(part<QLabel>(&dialog, "makerLabel")->font().pixelSize(), 11);
    QCOMPARE(part<QLabel>(&dialog, "icon")->pixmap().size(), QSize(32, 32));
    QCOMPARE(part<QFrame>(&dialog, "panel")->geometry(), QRect(1, 1, 231, 144)); // cut off by the client area
}

void TestAboutDialog::clicks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("closes");

    QTest::newRow("the panel") << "panel" << true;
    QTest::newRow("the icon") << "icon" << true;
    QTest::newRow("the name") << "nameLabel" << true;
    QTest::newRow("the version") << "versionLabel" << true;
    QTest::newRow("the dashed line") << "rule" << false;
    QTest::newRow("the maker's line") << "makerLabel" << false;
}

void TestAboutDialog::clicks()
{
    QFETCH(QString, target);
    QFETCH(bool, closes);

    ClockFixture clock;
    clock.start("MColor=3\n");
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget *widget = dialog.findChild<QWidget *>(target);
    QVERIFY(widget);
    // Where a real click lands: the widget under the point gets it first, as on screen.
    const QPoint at = widget == part<QFrame>(&dialog, "panel") ? QPoint(200, 20) : widget->rect().center();
    // The click goes to the native window, which exists only once the dialog has been shown.
    QWidget *window = dialog.windowHandle() ? &dialog : nullptr;
    QVERIFY(window);
    // The window takes positions in the dialog's coordinates, while the point was chosen in those
    // of the widget.
    const QPoint inDialog = widget->mapTo(&dialog, at);
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, inDialog);
    QTRY_COMPARE(dialog.isVisible(), !closes);
    // The stored MColor=3 is still in force and clock.draws holds nothing, so the click had no
    // effect on the clock behind the dialog.
    QCOMPARE(clock.settings().dialColourIndex, 3);
    QVERIFY(clock.draws.isEmpty());
}

void TestAboutDialog::disabledLabelsAreEmbossed()
{
    ClockFixture clock;
    clock.start();
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage label = part<QLabel>(&dialog, "nameLabel")->grab().toImage();
    const QColor shadow = dialog.palette().color(QPalette::Active, QPalette::Dark);
    // The text's solid strokes are in the shadow colour of buttons: nothing is darker.
    int darkest = 255;
    QRgb darkestPixel = 0;
    for (int y = 0; y < label.height(); ++y) {
        for (int x = 0; x < label.width(); ++x) {
            // The strict comparison keeps the first of several equally dark pixels.
            if (qGray(label.pixel(x, y)) < darkest) {
                darkest = qGray(label.pixel(x, y));
                darkestPixel = label.pixel(x, y);
            }
        }
    }
    // The alpha is forced to opaque because QColor::rgb() has it so, and only the colours are to
    // count.
    QCOMPARE(darkestPixel | 0xFF000000, shadow.rgb());
    // Were the two colours equal, plain disabled text would pass the comparison above as well.
    QVERIFY(shadow != dialog.palette().color(QPalette::Disabled, QPalette::WindowText));
}

void TestAboutDialog::openedFromTheMenu()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    bool opened = false;
    // Set before the trigger, so that the answer is ready when the dialog appears.
    answerNextModal<AboutDialog>([&](AboutDialog *dialog) {
        opened = true;
        QTest::keyClick(dialog, Qt::Key_Escape); // no buttons: Esc does not close it
        QVERIFY(dialog->isVisible());
        dialog->close();
    });
    action(form, "aboutAction")->trigger(); // バージョン
    // Waits, so the test holds whether the dialog is answered during trigger() or later from the
    // event loop.
    QTRY_VERIFY(opened);
}

// The Q_OBJECT class is defined in this .cpp file, so the output of moc has to be included after
// it.
QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
