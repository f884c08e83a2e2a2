// Where the dialogs open and whose they are: every fixed dialog centred on the screen that holds
// the clock, the dial-face dialog at its designed place, each transient for the clock. Run on one
// screen and, as tst_dialogplacement_twoscreens, on two side by side.
#include "ClockFixture.h"
#include "DialogDriver.h"

#include "core/ScreenPlace.h"
#include "ui/OriginalDialDialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

class TestDialogPlacement : public QObject
{
    Q_OBJECT

private slots:
    void opensWhereDesigned_data();
    void opensWhereDesigned();
    void dialogOfTheLoadBelongsToTheClock();
};

void TestDialogPlacement::opensWhereDesigned_data()
{
    QTest::addColumn<QByteArray>("entry"); // of the clock's menu
    QTest::addColumn<bool>("centred");
    QTest::addColumn<int>("screen");
    QTest::addColumn<QPoint>("clockOffset"); // from the screen's top-left corner

    const QList<std::tuple<const char *, QByteArray, bool>> dialogs = {
        {"hand colour", "handColourAction", true},
        {"dial colour", "dialColourAction", true},
        {"pictures", "picturesAction", true},
        {"options", "optionsAction", true},
        {"about", "aboutAction", true},
        {"dial face", "originalDialAction", false},
    };
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const auto &[name, entry, centred] : dialogs) {
        for (int screen = 0; screen < screens.size(); ++screen) {
            // In the corner, where a dialog centred over the clock would cover it.
            QTest::addRow("%s, clock at the top-left of screen %d", name, screen)
                << entry << centred << screen << QPoint(0, 0);
            QTest::addRow("%s, clock near the bottom-right of screen %d", name, screen)
                << entry << centred << screen << QPoint(screens[screen]->geometry().width() - 200, 500);
        }
    }
}

void TestDialogPlacement::opensWhereDesigned()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, centred);
    QFETCH(int, screen);
    QFETCH(QPoint, clockOffset);

    const QScreen *clockScreen = QGuiApplication::screens().at(screen);
    const QPoint clockAt = clockScreen->geometry().topLeft() + clockOffset;
    ClockFixture clock;
    ClockWindow &form = clock.start(
        QStringLiteral("Left=%1\nTop=%2\nMoji=1\nO_Moji=1\n").arg(clockAt.x()).arg(clockAt.y()).toUtf8());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.pos(), clockAt);

    QRect geometry;
    QPoint framePlace;
    QWindow *transientParent = nullptr;
    Qt::WindowType type = Qt::Widget;
    answerNextModal<QDialog>([&](QDialog *dialog) {
        type = dialog->windowType();
        geometry = dialog->geometry();
        framePlace = dialog->pos();
        transientParent = dialog->windowHandle()->transientParent();
        dialog->reject();
    });
    chooseAndWait(form, entry.constData());

    QVERIFY(geometry.isValid());
    QCOMPARE(transientParent, form.windowHandle());
    // X11 makes a window transient for its owner only when it is a dialog (or a tool, a menu...).
    QCOMPARE(type, Qt::Dialog);
    if (centred) {
        // The middle of the screen: the whole screen's, as the forms are designed to sit.
        const QRect whole = clockScreen->geometry();
        QCOMPARE(geometry.topLeft(),
                 whole.topLeft()
                     + QPoint((whole.width() - geometry.width()) / 2, (whole.height() - geometry.height()) / 2));
        QVERIFY(clockScreen->availableGeometry().contains(geometry));
        QVERIFY(!geometry.intersects(form.geometry()));
    } else {
        QCOMPARE(framePlace,
                 ScreenPlace::placedOn(QRect(OriginalDialDialog::DesignedPlace, geometry.size()),
                                       clockScreen->availableGeometry()));
    }
}

void TestDialogPlacement::dialogOfTheLoadBelongsToTheClock()
{
    // A dial file gone since the last run opens the dial-face dialog while the clock loads, before
    // it is shown.
    ClockFixture clock;
    QWindow *transientParent = nullptr;
    bool clockShown = true;
    answerNextModal<OriginalDialDialog>([&](OriginalDialDialog *dialog) {
        transientParent = dialog->windowHandle()->transientParent();
        clockShown = clock.form->isVisible();
        dialog->reject();
    });
    ClockWindow &form = clock.start(QStringLiteral("O_Moji_File=%1\n").arg(clock.store.path("gone.bmp")).toUtf8());
    QVERIFY(!clockShown);
    QVERIFY(transientParent);
    QCOMPARE(transientParent, form.windowHandle());
}

QTEST_MAIN(TestDialogPlacement)
#include "tst_dialogplacement.moc"
