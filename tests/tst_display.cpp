#include "ClockFixture.h"
#include "ModalWatcher.h"
#include "PictureFiles.h"

#include "art/Artwork.h"
#include "core/ClockRenderer.h"
#include "core/PictureDecoder.h"
#include "core/SettingsStore.h"
#include "ui/DisplayMenu.h"

#include <QSystemTrayIcon>

#include <QAbstractButton>
#include <QAccessible>
#include <QActionGroup>
#include <QDateTime>
#include <QHelpEvent>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// How the clock sits on the desktop, as one line that a row can spell out.
QString lookOf(ClockWindow &form)
{
    const QRect area = form.rect();
    const QRegion mask = form.mask();
    // Round: the circle inscribed in the face, its corners left out.
    const bool round = !mask.isEmpty() && mask.contains(area.center()) && mask.contains(QPoint(area.center().x(), 2))
        && mask.contains(QPoint(2, area.center().y())) && !mask.contains(area.topLeft())
        && !mask.contains(area.bottomRight()) && !mask.contains(area.topRight());
    const Qt::WindowFlags flags = form.windowFlags();
    return QStringLiteral("side %1x%2 face %3 %4 opacity %5 top %6 below %7 through %8")
        .arg(form.width())
        .arg(form.height())
        .arg(form.grab().toImage().width())
        .arg(round                ? "round"
                 : mask.isEmpty() ? "square"
                                  : "other shape")
        .arg(qRound(form.windowOpacity() * 100))
        .arg(flags.testFlag(Qt::WindowStaysOnTopHint))
        .arg(flags.testFlag(Qt::WindowStaysOnBottomHint))
        .arg(flags.testFlag(Qt::WindowTransparentForInput));
}

// The items of the "表示" submenu that are checked, by object name.
QStringList checkedItems(ClockWindow &form)
{
    emit form.menu()->aboutToShow();
    QStringList checked;
    for (const QAction *action : form.menu()->displayMenu()->findChildren<QAction *>()) {
        if (action->isChecked() && !action->objectName().isEmpty())
            checked << action->objectName();
    }
    checked.sort();
    return checked;
}

// The stored values of `file`, as "Section/Name=value".
QStringList storedValues(const QString &file, const QStringList &keys)
{
    const QSettings stored(file, QSettings::IniFormat);
    QStringList values;
    for (const QString &key : keys)
        values << key + u'=' + stored.value(key).toString();
    return values;
}

// The value of `key` ("Section/Name") in the store on disk now, read afresh.
QString storedNow(const TestStore &store, const QString &key)
{
    const QTemporaryDir folder;
    const QString copy = folder.filePath("store.conf");
    QFile::copy(store.fileName(), copy);
    return QSettings(copy, QSettings::IniFormat).value(key).toString();
}

// Turns the wheel over the middle of the clock by `angle` eighths of a degree (120 a notch).
void turnWheel(ClockWindow &form, int angle, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    const QPointF at(form.width() / 2.0, form.height() / 2.0);
    QWheelEvent wheel(at, form.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&form, &wheel);
}

} // namespace

class TestDisplay : public QObject
{
    Q_OBJECT

private slots:
    void submenuOffersEachSetting();
    void settingsFromStoreAndMenu_data();
    void settingsFromStoreAndMenu();
    void largerClockIsDrawnAsAtALargerRatio_data();
    void largerClockIsDrawnAsAtALargerRatio();
    void fittedPhotoKeepsItsShape_data();
    void fittedPhotoKeepsItsShape();
    void smoothHandsBlendTheirEdges_data();
    void smoothHandsBlendTheirEdges();
    void commandLineChangeAppliesAndIsStored();
    void wheelSizesAboutTheCentre_data();
    void wheelSizesAboutTheCentre();
    void wheeledSizeIsSavedByAnEndBeforeTheWheelStops();
    void smallerClockWhollyOffTheScreenComesBack();
    void hoverTellsDateAndTime_data();
    void hoverTellsDateAndTime();
    void accessibleNameIsTheTimeAndDescriptionAddsTheDate();
    void clickThroughWarningAnswers_data();
    void clickThroughWarningAnswers();
    void trayTellsDateAndTime_data();
    void trayTellsDateAndTime();
};

void TestDisplay::submenuOffersEachSetting()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    // Its place among the other entries is in tst_clockwindow's menuEntries.
    QStringList display;
    for (const QAction *action : form.menu()->displayMenu()->actions()) {
        display << (action->isSeparator() ? "-" : action->text());
        if (QMenu *sub = action->menu()) {
            for (const QAction *choice : sub->actions())
                display << "  " + choice->text();
        }
    }
    QCOMPARE(display,
             (QStringList{"大きさ",
                          "  100 %",
                          "  150 %",
                          "  200 %",
                          "  300 %",
                          "形",
                          "  四角",
                          "  丸",
                          "不透明度",
                          "  100 %",
                          "  80 %",
                          "  60 %",
                          "  40 %",
                          "-",
                          "他のウィンドウの下に表示",
                          "クリックを透過",
                          "文字盤の不透明度",
                          "  100 %",
                          "  80 %",
                          "  60 %",
                          "  40 %",
                          "  20 %",
                          "写真の縦横比を保つ",
                          "なめらかな針"}));
    // Each group is one choice of several.
    for (const char *group : {"displaySizeMenu", "displayShapeMenu", "displayOpacityMenu", "displayFaceOpacityMenu"}) {
        const QMenu *menu = form.menu()->displayMenu()->findChild<QMenu *>(group);
        QVERIFY(menu);
        QVERIFY(menu->actions().constFirst()->actionGroup());
        QCOMPARE(menu->actions().constFirst()->actionGroup()->exclusionPolicy(),
                 QActionGroup::ExclusionPolicy::Exclusive);
    }
}

void TestDisplay::settingsFromStoreAndMenu_data()
{
    QTest::addColumn<QByteArray>("file");     // the store at start
    QTest::addColumn<QString>("chosen");      // the item chosen in the submenu, if any
    QTest::addColumn<QString>("look");        // how the clock sits then
    QTest::addColumn<QStringList>("checked"); // the submenu's checked items then
    QTest::addColumn<QStringList>("stored");  // what the store holds then

    const QString plain = "side 128x128 face 128 square opacity 100 top 0 below 0 through 0";
    const QStringList plainChecks{"displayFaceOpacity100", "displayOpacity100", "displayShape0", "displaySize100"};
    const auto stored = [](const QString &size, const QString &shape, const QString &opacity, const QString &below,
                           const QString &through, const QString &onTop, const QString &faceOpacity = "100") {
        return QStringList{"Display/Size=" + size,
                           "Display/Shape=" + shape,
                           "Display/Opacity=" + opacity,
                           "Display/Below=" + below,
                           "Display/ClickThrough=" + through,
                           "Locate/FormStyle=" + onTop,
                           "Display/FaceOpacity=" + faceOpacity};
    };
    const QStringList opaqueFace{"displayOpacity100", "displayShape0", "displaySize100"};
    const QByteArray nothing;
    const auto display = [](const QByteArray &lines) { return "[Display]\n" + lines + "\n[Locate]\nTop=0\n"; };

    QTest::newRow("first start: the clock of before")
        << nothing << "" << plain << plainChecks << stored("100", "0", "100", "0", "0", "0");
    QTest::newRow("size 200 stored") << display("Size=200") << ""
                                     << "side 256x256 face 256 square opacity 100 top 0 below 0 through 0"
                                     << QStringList{"displayFaceOpacity100", "displayOpacity100", "displayShape0",
                                                    "displaySize200"}
                                     << stored("200", "0", "100", "0", "0", "0");
    QTest::newRow("size 250 stored: shown, none checked")
        << display("Size=250") << ""
        << "side 320x320 face 320 square opacity 100 top 0 below 0 through 0"
        << QStringList{"displayFaceOpacity100", "displayOpacity100", "displayShape0"}
        << stored("250", "0", "100", "0", "0", "0");
    QTest::newRow("size 55 stored: between the steps, kept")
        << display("Size=55") << ""
        << "side 70x70 face 70 square opacity 100 top 0 below 0 through 0"
        << QStringList{"displayFaceOpacity100", "displayOpacity100", "displayShape0"}
        << stored("55", "0", "100", "0", "0", "0");
    QTest::newRow("size 400 stored, the most")
        << display("Size=400") << ""
        << "side 512x512 face 512 square opacity 100 top 0 below 0 through 0"
        << QStringList{"displayFaceOpacity100", "displayOpacity100", "displayShape0"}
        << stored("400", "0", "100", "0", "0", "0");
    QTest::newRow("size 410 stored: 100 shown, 410 kept")
        << display("Size=410") << "" << plain << plainChecks << stored("410", "0", "100", "0", "0", "0");
    QTest::newRow("size 150 chosen from 250")
        << display("Size=250") << "displaySize150"
        << "side 192x192 face 192 square opacity 100 top 0 below 0 through 0"
        << QStringList{"displayFaceOpacity100", "displayOpacity100", "displayShape0", "displaySize150"}
        << stored("150", "0", "100", "0", "0", "0");
    QTest::newRow("face opacity 60 stored")
        << display("FaceOpacity=60") << "" << plain << (opaqueFace + QStringList{"displayFaceOpacity60"})
        << stored("100", "0", "100", "0", "0", "0", "60");
    QTest::newRow("face opacity 55 stored: none checked")
        << display("FaceOpacity=55") << "" << plain << opaqueFace << stored("100", "0", "100", "0", "0", "0", "55");
    QTest::newRow("face opacity 20 chosen")
        << nothing << "displayFaceOpacity20" << plain << (opaqueFace + QStringList{"displayFaceOpacity20"})
        << stored("100", "0", "100", "0", "0", "0", "20");
    QTest::newRow("face opacity 80, then 40 chosen: told once")
        << nothing << "displayFaceOpacity80,displayFaceOpacity40" << plain
        << (opaqueFace + QStringList{"displayFaceOpacity40"}) << stored("100", "0", "100", "0", "0", "0", "40");
    QTest::newRow("opaque face chosen") << display("FaceOpacity=40") << "displayFaceOpacity100" << plain << plainChecks
                                        << stored("100", "0", "100", "0", "0", "0");
    QTest::newRow("size 150 chosen") << nothing << "displaySize150"
                                     << "side 192x192 face 192 square opacity 100 top 0 below 0 through 0"
                                     << QStringList{"displayFaceOpacity100", "displayOpacity100", "displayShape0",
                                                    "displaySize150"}
                                     << stored("150", "0", "100", "0", "0", "0");
    QTest::newRow("size 300 chosen") << nothing << "displaySize300"
                                     << "side 384x384 face 384 square opacity 100 top 0 below 0 through 0"
                                     << QStringList{"displayFaceOpacity100", "displayOpacity100", "displayShape0",
                                                    "displaySize300"}
                                     << stored("300", "0", "100", "0", "0", "0");
    QTest::newRow("back to 100 from 300")
        << display("Size=300") << "displaySize100" << plain << plainChecks << stored("100", "0", "100", "0", "0", "0");
    QTest::newRow("round stored") << display("Shape=1") << ""
                                  << "side 128x128 face 128 round opacity 100 top 0 below 0 through 0"
                                  << QStringList{"displayFaceOpacity100", "displayOpacity100", "displayShape1",
                                                 "displaySize100"}
                                  << stored("100", "1", "100", "0", "0", "0");
    QTest::newRow("round and 200 stored: the circle grows")
        << display("Shape=1\nSize=200") << ""
        << "side 256x256 face 256 round opacity 100 top 0 below 0 through 0"
        << QStringList{"displayFaceOpacity100", "displayOpacity100", "displayShape1", "displaySize200"}
        << stored("200", "1", "100", "0", "0", "0");
    QTest::newRow("round chosen, then size 300")
        << nothing << "displayShape1,displaySize300"
        << "side 384x384 face 384 round opacity 100 top 0 below 0 through 0"
        << QStringList{"displayFaceOpacity100", "displayOpacity100", "displayShape1", "displaySize300"}
        << stored("300", "1", "100", "0", "0", "0");
    QTest::newRow("square chosen") << display("Shape=1") << "displayShape0" << plain << plainChecks
                                   << stored("100", "0", "100", "0", "0", "0");
    QTest::newRow("opacity 80 stored") << display("Opacity=80") << ""
                                       << "side 128x128 face 128 square opacity 80 top 0 below 0 through 0"
                                       << QStringList{"displayFaceOpacity100", "displayOpacity80", "displayShape0",
                                                      "displaySize100"}
                                       << stored("100", "0", "80", "0", "0", "0");
    QTest::newRow("opacity 70 stored: shown, none checked")
        << display("Opacity=70") << ""
        << "side 128x128 face 128 square opacity 70 top 0 below 0 through 0"
        << QStringList{"displayFaceOpacity100", "displayShape0", "displaySize100"}
        << stored("100", "0", "70", "0", "0", "0");
    QTest::newRow("opacity 40 chosen") << nothing << "displayOpacity40"
                                       << "side 128x128 face 128 square opacity 40 top 0 below 0 through 0"
                                       << QStringList{"displayFaceOpacity100", "displayOpacity40", "displayShape0",
                                                      "displaySize100"}
                                       << stored("100", "0", "40", "0", "0", "0");
    QTest::newRow("below stored") << display("Below=1") << ""
                                  << "side 128x128 face 128 square opacity 100 top 0 below 1 through 0"
                                  << (plainChecks + QStringList{"displayBelowAction"})
                                  << stored("100", "0", "100", "1", "0", "0");
    QTest::newRow("below chosen clears stay-on-top")
        << QByteArray("[Locate]\nFormStyle=1\n") << "displayBelowAction"
        << "side 128x128 face 128 square opacity 100 top 0 below 1 through 0"
        << (plainChecks + QStringList{"displayBelowAction"}) << stored("100", "0", "100", "1", "0", "0");
    QTest::newRow("below and stay-on-top stored: on top, both kept")
        << QByteArray("[Display]\nBelow=1\n[Locate]\nFormStyle=1\n") << ""
        << "side 128x128 face 128 square opacity 100 top 1 below 0 through 0" << plainChecks
        << stored("100", "0", "100", "1", "0", "1");
    QTest::newRow("below turned off") << display("Below=1") << "displayBelowAction" << plain << plainChecks
                                      << stored("100", "0", "100", "0", "0", "0");
    QTest::newRow("click-through stored")
        << display("ClickThrough=1") << ""
        << "side 128x128 face 128 square opacity 100 top 0 below 0 through 1"
        << (plainChecks + QStringList{"displayClickThroughAction"}) << stored("100", "0", "100", "0", "1", "0");
    QTest::newRow("click-through chosen")
        << nothing << "displayClickThroughAction"
        << "side 128x128 face 128 square opacity 100 top 0 below 0 through 1"
        << (plainChecks + QStringList{"displayClickThroughAction"}) << stored("100", "0", "100", "0", "1", "0");
    QTest::newRow("click-through turned off") << display("ClickThrough=1") << "displayClickThroughAction" << plain
                                              << plainChecks << stored("100", "0", "100", "0", "0", "0");
    for (const QString name : {"KeepShape", "Smooth"}) {
        const QString item = "display" + name + "Action";
        QTest::addRow("%s stored", qPrintable(name))
            << display(name.toLatin1() + "=1") << "" << plain << (plainChecks + QStringList{item})
            << QStringList{"Display/" + name + "=1"};
        QTest::addRow("%s chosen", qPrintable(name))
            << nothing << item << plain << (plainChecks + QStringList{item}) << QStringList{"Display/" + name + "=1"};
        QTest::addRow("%s turned off", qPrintable(name))
            << display(name.toLatin1() + "=1") << item << plain << plainChecks << QStringList{"Display/" + name + "=0"};
    }
}

// Each setting is read from the store, applied, shown checked in the submenu, and stored when
// chosen there.
void TestDisplay::settingsFromStoreAndMenu()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, chosen);
    QFETCH(QString, look);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, stored);

    ClockFixture clock;
    if (!file.isEmpty())
        clock.store.writeFile(file);
    ClockWindow &form = clock.start();
    form.show();
    clock.tickAt({10, 9, 30});
    // The warning before clicks pass through is answered OK.
    const ModalWatcher watcher([](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->button(QMessageBox::Ok)->click();
    });
    for (const QString &name : chosen.split(u',', Qt::SkipEmptyParts)) {
        emit form.menu()->aboutToShow();
        QAction *item = form.menu()->displayMenu()->findChild<QAction *>(name);
        QVERIFY2(item, qPrintable(name));
        item->trigger();
    }
    // Click-through chosen from the menu is told first, and applies once the message is read.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(lookOf(form), look);
    checked.sort();
    QCOMPARE(checkedItems(form), checked);
    // Stored as it is chosen, and at every close.
    QVERIFY(form.close());
    clock.store.forgetParsedCopy();
    QStringList keys;
    for (const QString &value : stored)
        keys << value.section(u'=', 0, 0);
    QCOMPARE(storedValues(clock.store.fileName(), keys), stored);
    // The tray icon is there while clicks pass through, even with no tray yet to show it in (as
    // offscreen): Qt puts it in one that comes later.
    const auto *tray = clock.clock->findChild<QSystemTrayIcon *>("trayIcon");
    QCOMPARE(tray && tray->isVisible(), look.endsWith("through 1"));
    // Turning click-through on from the menu says first, where there is no tray (as offscreen),
    // how to turn it off.
    const bool toldHowBack = chosen == "displayClickThroughAction" && look.endsWith("through 1");
    // A see-through face chosen with no compositor (as offscreen) is told of once, and the face
    // stays opaque.
    const bool toldOpaqueFace = chosen.contains("displayFaceOpacity") && !chosen.endsWith("displayFaceOpacity100");
    QCOMPARE(watcher.boxes.size(), int(toldHowBack) + int(toldOpaqueFace));
    if (toldHowBack)
        QVERIFY(watcher.boxes.constFirst().text.contains("velmora --click-through=off"));
    if (toldOpaqueFace)
        QVERIFY(watcher.boxes.constFirst().text.contains("コンポジットマネージャー"));
    QVERIFY(!clock.driver()->face().hasAlphaChannel());
}

void TestDisplay::largerClockIsDrawnAsAtALargerRatio_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("100") << 100;
    QTest::newRow("150") << 150;
    QTest::newRow("200") << 200;
    QTest::newRow("300") << 300;
}

// What the window shows at a size is, pixel for pixel, the clock drawn at that many times the
// screen's ratio: hands, dial and picture alike.
void TestDisplay::largerClockIsDrawnAsAtALargerRatio()
{
    QFETCH(int, size);
    ClockFixture clock;
    const QString picture = clock.makePicture("picture.bmp", Qt::darkCyan, {40, 30});
    clock.store.writeFile("[Display]\nSize=" + QByteArray::number(size) + "\n[Locate]\nMoji=1\nMColor=2\nColor=255\n"
                          + "Files=1\nFile1=" + picture.toUtf8() + "\nCenter=1\n");
    ClockWindow &form = clock.start();
    clock.tickAt({10, 9, 31}); // a second other than the start's, so that the tick draws
    const qreal ratio = size / 100.0;
    const int side = qRound(128 * ratio);
    QCOMPARE(form.size(), QSize(side, side));

    Settings settings;
    SettingsStore::load(settings);
    const ImageList colourDials = Artwork::colourDials();
    const ImageList originalDials = Artwork::originalDials();
    const PlacedPicture placed = PictureDecoder::decode(picture, ClockRenderer::placement(settings),
                                                        ClockRenderer::deviceSide(ratio));
    const QImage expected = ClockRenderer::render(settings, {10, 9, 31}, placed, {colourDials, originalDials}, ratio);
    QImage drawn = expected.convertToFormat(QImage::Format_RGB32);
    drawn.setDevicePixelRatio(1);
    // Once the picture is read.
    const auto shown = [&form] {
        QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(1);
        return image;
    };
    QCOMPARE(shown().size(), QSize(side, side));
    QTRY_COMPARE(shown(), drawn);
}

void TestDisplay::fittedPhotoKeepsItsShape_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("keepShape");

    const QList<std::pair<const char *, QSize>> pictures{
        {"4:3", {400, 300}}, {"3:4", {300, 400}}, {"square", {300, 300}}};
    for (const auto &[name, picture] : pictures) {
        for (const int size : {100, 300}) {
            for (const int shape : {0, 1}) {
                for (const int keepShape : {0, 1}) {
                    QTest::addRow("%s at %d %%, %s, %s", name, size, shape ? "round" : "square",
                                  keepShape ? "shape kept" : "squeezed")
                        << picture << size << shape << keepShape;
                }
            }
        }
    }
}

// A fitted photo of a disc: with its shape kept the face shows the disc round and in the middle,
// the photo filling the face to every edge; squeezed, the disc is as out of round as the photo is.
void TestDisplay::fittedPhotoKeepsItsShape()
{
    QFETCH(QSize, picture);
    QFETCH(int, size);
    QFETCH(int, shape);
    QFETCH(int, keepShape);

    ClockFixture clock;
    const QString file = clock.store.path("disc.png");
    QVERIFY(discPicture(picture).save(file, "PNG"));
    clock.store.writeFile(QStringLiteral("[Display]\nSize=%1\nShape=%2\nKeepShape=%3\n[Locate]\nNoPrint=1\nG_Size=1\n"
                                         "Files=1\nFile1=%4\n")
                              .arg(size)
                              .arg(shape)
                              .arg(keepShape)
                              .arg(file)
                              .toUtf8());
    clock.start().show();
    clock.tickAt({10, 9, 31});                        // a second other than the start's, so that the tick draws
    QTRY_VERIFY(!discExtent(clock.face()).isEmpty()); // once the picture is read
    const QImage face = clock.face();
    const int side = 128 * size / 100;
    QCOMPARE(face.size(), QSize(side, side));
    const QRect disc = discExtent(face);
    const QString found =
        QString("disc at %1, %2, %3 x %4").arg(disc.x()).arg(disc.y()).arg(disc.width()).arg(disc.height());

    // The disc's middle on the face's, whichever way.
    QVERIFY2(qAbs(disc.center().x() - side / 2) <= 1 && qAbs(disc.center().y() - side / 2) <= 1, qPrintable(found));
    // Kept, the face shows the photo's middle square: the disc is three quarters of the face each
    // way. Squeezed, each way shrinks by the photo's side that way.
    const double diameter = qMin(picture.width(), picture.height()) * 0.75;
    const double wide = keepShape ? side * 0.75 : side * diameter / picture.width();
    const double high = keepShape ? side * 0.75 : side * diameter / picture.height();
    QVERIFY2(qAbs(disc.width() - wide) <= 2 && qAbs(disc.height() - high) <= 2,
             qPrintable(found + QString(", not %1 x %2").arg(wide).arg(high)));
    // The photo reaches every edge: nothing of the white face shows beside it.
    for (int i = 0; i < side; ++i) {
        for (const QPoint p : {QPoint(i, side / 2), QPoint(side / 2, i), QPoint(i, 0), QPoint(0, i)}) {
            if (face.pixel(p) == qRgb(255, 255, 255))
                QFAIL(qPrintable(QString("white at %1, %2").arg(p.x()).arg(p.y())));
        }
    }
}

void TestDisplay::smoothHandsBlendTheirEdges_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("smooth");
    for (const int size : {100, 300}) {
        QTest::addRow("%d %%, smooth", size) << size << 1;
        QTest::addRow("%d %%, not smooth", size) << size << 0;
    }
}

// Smoothed, the hands' slanted edges blend red into the white face; not smoothed, each pixel is one
// or the other. Either way the hands lie in the same places.
void TestDisplay::smoothHandsBlendTheirEdges()
{
    QFETCH(int, size);
    QFETCH(int, smooth);

    const auto faceAt = [size](int smoothValue) {
        ClockFixture clock;
        clock.store.writeFile(
            QStringLiteral("[Display]\nSize=%1\nSmooth=%2\n[Locate]\nColor=255\n").arg(size).arg(smoothValue).toUtf8());
        clock.start().show();
        clock.tickAt({10, 8, 37});
        return clock.face();
    };
    const QImage face = faceAt(smooth);
    QCOMPARE(face.size(), QSize(128 * size / 100, 128 * size / 100));

    int blended = 0;
    QPointF inkAt;
    double ink = 0;
    const QImage plain = smooth ? faceAt(0) : face;
    QPointF plainInkAt;
    double plainInk = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            const QRgb pixel = face.pixel(x, y);
            // Between red and white: red stays full, green and blue fall together.
            QVERIFY2(qRed(pixel) == 255 && qGreen(pixel) == qBlue(pixel),
                     qPrintable(QString("(%1, %2)").arg(x).arg(y)));
            blended += qGreen(pixel) != 0 && qGreen(pixel) != 255;
            const double cover = (255 - qGreen(pixel)) / 255.0;
            ink += cover;
            inkAt += QPointF(x, y) * cover;
            const double plainCover = (255 - qGreen(plain.pixel(x, y))) / 255.0;
            plainInk += plainCover;
            plainInkAt += QPointF(x, y) * plainCover;
        }
    }
    if (smooth)
        QVERIFY2(blended > 20 * size / 100, qPrintable(QString::number(blended)));
    else
        QCOMPARE(blended, 0);
    // As much hand, centred where the unsmoothed hands are, to within a device pixel.
    QVERIFY2(qAbs(ink - plainInk) < plainInk * 0.15, qPrintable(QString("%1 against %2").arg(ink).arg(plainInk)));
    const QPointF shift = inkAt / ink - plainInkAt / plainInk;
    QVERIFY2(shift.manhattanLength() < 1, qPrintable(QString("%1, %2").arg(shift.x()).arg(shift.y())));
}

void TestDisplay::commandLineChangeAppliesAndIsStored()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("FormStyle=1\n");
    form.show();
    const ModalWatcher watcher;
    // Size, shape, opacity, below, click-through, face opacity, as the command line asks the clock
    // that runs.
    const auto change = [&clock](const DisplayChange &asked) {
        clock.keeper.update([&asked](Settings &settings) { asked.applyTo(settings); });
    };
    change({270, 1, 60, 1, 1, 30, {}, {}});
    QCOMPARE(lookOf(form), "side 345x345 face 345 round opacity 60 top 0 below 1 through 1");
    // The command line is the way back: it doesn't tell of itself.
    QCOMPARE(watcher.boxes.size(), 0);
    clock.store.forgetParsedCopy();
    QCOMPARE(storedValues(clock.store.fileName(),
                          {"Display/Size", "Display/Shape", "Display/Opacity", "Display/Below", "Display/ClickThrough",
                           "Locate/FormStyle", "Display/FaceOpacity"}),
             (QStringList{"Display/Size=270", "Display/Shape=1", "Display/Opacity=60", "Display/Below=1",
                          "Display/ClickThrough=1", "Locate/FormStyle=0", "Display/FaceOpacity=30"}));

    change({100, {}, {}, {}, 0, {}, {}, {}});
    QCOMPARE(lookOf(form), "side 128x128 face 128 round opacity 60 top 0 below 1 through 0");
}

// A clock that showed only its right part on the screen would be wholly off it once smaller: it
// comes back to the screen's edge, and the store keeps the place the user left it at.
void TestDisplay::smallerClockWhollyOffTheScreenComesBack()
{
    ClockFixture clock;
    clock.store.writeFile("[Display]\nSize=300\n[Locate]\nLeft=-150\nTop=40\n");
    ClockWindow &form = clock.start();
    form.show();
    QCOMPARE(form.pos(), QPoint(-150, 40)); // 234 of its 384 pixels show
    const auto chooseSize = [&form](int size) {
        emit form.menu()->aboutToShow();
        form.menu()->displayMenu()->findChild<QAction *>(QStringLiteral("displaySize%1").arg(size))->trigger();
    };
    chooseSize(150);
    QCOMPARE(form.pos(), QPoint(-150, 40)); // 192 wide: still 42 show
    chooseSize(100);
    QCOMPARE(form.geometry(), QRect(0, 40, 128, 128));
    clock.store.forgetParsedCopy();
    QCOMPARE(storedValues(clock.store.fileName(), {"Locate/Left", "Locate/Top", "Display/Size"}),
             (QStringList{"Locate/Left=-150", "Locate/Top=40", "Display/Size=100"}));
}

void TestDisplay::hoverTellsDateAndTime_data()
{
    QTest::addColumn<bool>("otherActive");
    QTest::newRow("the clock active") << false;
    // As on a desktop, nearly always: the user works in another window and glances at the clock.
    QTest::newRow("another window active") << true;
}

void TestDisplay::hoverTellsDateAndTime()
{
    QFETCH(bool, otherActive);
    ClockFixture clock;
    ClockWindow &form = clock.start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget other;
    other.setGeometry(400, 400, 100, 100);
    QWidget *active = &form;
    if (otherActive) {
        other.show();
        active = &other;
    }
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));

    const QString date = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
    // The pointer comes to rest on the clock.
    QTest::mouseMove(&form, QPoint(60, 60));
    QTest::mouseMove(&form, QPoint(64, 64));
    QTRY_VERIFY(QToolTip::isVisible());
    // Long form in the user's locale (Japanese here): the weekday and the seconds are in it.
    QVERIFY2(QToolTip::text().startsWith(date), qPrintable(QToolTip::text()));
    QVERIFY2(QToolTip::text().contains("曜日") && QToolTip::text().contains("秒"), qPrintable(QToolTip::text()));
    QToolTip::hideText();
}

void TestDisplay::accessibleNameIsTheTimeAndDescriptionAddsTheDate()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    clock.tickAt({10, 9, 30});
    const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Clock);
    QCOMPARE(accessible->text(QAccessible::Name), "10時09分30秒");
    QCOMPARE(accessible->text(QAccessible::Description),
             QLocale().toString(QDate::currentDate(), QLocale::LongFormat) + " 10時09分30秒");
}

void TestDisplay::wheelSizesAboutTheCentre_data()
{
    QTest::addColumn<QByteArray>("display");  // [Display] at start
    QTest::addColumn<QPoint>("place");        // where the clock starts
    QTest::addColumn<QList<int>>("angles");   // each turn of the wheel, in eighths of a degree
    QTest::addColumn<bool>("control");        // whether Ctrl is held
    QTest::addColumn<int>("size");            // the size then
    QTest::addColumn<QRect>("geometry");      // where the window is then
    QTest::addColumn<QStringList>("checked"); // the checked item of the size submenu, if any

    // The clock starts at (200, 200) on the 800 × 800 screen, its centre at (264, 264) when 128
    // pixels wide.
    QTest::newRow("a notch up: 110, 140 pixels") << QByteArray("Size=100") << QPoint(200, 200) << QList<int>{120}
                                                 << true << 110 << QRect(194, 194, 140, 140) << QStringList();
    QTest::newRow("three notches down in one turn: 70")
        << QByteArray("Size=100") << QPoint(200, 200) << QList<int>{-360} << true << 70 << QRect(220, 220, 89, 89)
        << QStringList();
    QTest::newRow("five up to 150, checked in the menu")
        << QByteArray("Size=100") << QPoint(200, 200) << QList<int>{120, 120, 120, 120, 120} << true << 150
        << QRect(168, 168, 192, 192) << QStringList{"displaySize150"};
    QTest::newRow("the least is 50") << QByteArray("Size=60") << QPoint(200, 200) << QList<int>{-120, -120, -120}
                                     << true << 50 << QRect(206, 206, 64, 64) << QStringList();
    QTest::newRow("half notches add up") << QByteArray("Size=100") << QPoint(200, 200) << QList<int>{60, 30, 30} << true
                                         << 110 << QRect(194, 194, 140, 140) << QStringList();
    QTest::newRow("half a notch is nothing yet") << QByteArray("Size=100") << QPoint(200, 200) << QList<int>{60} << true
                                                 << 100 << QRect(200, 200, 128, 128) << QStringList{"displaySize100"};
    QTest::newRow("back and forth: the centre stays to the pixel")
        << QByteArray("Size=100") << QPoint(200, 200) << QList<int>{120, 120, 120, -120, -120, -120} << true << 100
        << QRect(200, 200, 128, 128) << QStringList{"displaySize100"};
    QTest::newRow("between the steps: to the next one up")
        << QByteArray("Size=55") << QPoint(200, 200) << QList<int>{120} << true << 60 << QRect(197, 197, 76, 76)
        << QStringList();
    QTest::newRow("between the steps: to the next one down")
        << QByteArray("Size=55") << QPoint(200, 200) << QList<int>{-120} << true << 50 << QRect(203, 203, 64, 64)
        << QStringList();
    QTest::newRow("the most is 400") << QByteArray("Size=380") << QPoint(200, 200) << QList<int>{120, 120, 120} << true
                                     << 400 << QRect(187, 187, 512, 512) << QStringList();
    // Its centre at (643, 643): 512 pixels about it would reach past the screen's corner.
    QTest::newRow("kept on the screen") << QByteArray("Size=380") << QPoint(400, 400) << QList<int>{120, 120} << true
                                        << 400 << QRect(288, 288, 512, 512) << QStringList();
    QTest::newRow("at 400, up is nothing") << QByteArray("Size=400") << QPoint(200, 200) << QList<int>{120} << true
                                           << 400 << QRect(200, 200, 512, 512) << QStringList();
    QTest::newRow("without Ctrl, nothing")
        << QByteArray("Size=100") << QPoint(200, 200) << QList<int>{120, 120} << false << 100
        << QRect(200, 200, 128, 128) << QStringList{"displaySize100"};
}

// Ctrl and the wheel size the clock about its centre, within its screen, and the size and place
// are saved once, when the wheel has stopped.
void TestDisplay::wheelSizesAboutTheCentre()
{
    QFETCH(QByteArray, display);
    QFETCH(QPoint, place);
    QFETCH(QList<int>, angles);
    QFETCH(bool, control);
    QFETCH(int, size);
    QFETCH(QRect, geometry);
    QFETCH(QStringList, checked);

    ClockFixture clock;
    clock.store.writeFile("[Display]\n" + display + "\n[Locate]\nLeft=" + QByteArray::number(place.x())
                          + "\nTop=" + QByteArray::number(place.y()) + "\n");
    ClockWindow &form = clock.start();
    const QString before = storedNow(clock.store, "Display/Size");
    for (const int angle : angles)
        turnWheel(form, angle, control ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(form.geometry(), geometry);
    QCOMPARE(clock.settings().sizePercent, size);
    QStringList sizes = checkedItems(form).filter("displaySize");
    QCOMPARE(sizes, checked);
    // Not saved at each notch: once the wheel has stopped for a while.
    QCOMPARE(storedNow(clock.store, "Display/Size"), before);
    if (size == before.toInt()) {
        QTest::qWait(SettingsKeeper::SaveDelayMs + 300);
        QCOMPARE(storedNow(clock.store, "Display/Size"), before);
        QCOMPARE(storedNow(clock.store, "Locate/Left"), QString::number(place.x()));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(storedNow(clock.store, "Display/Size"), QString::number(size),
                              SettingsKeeper::SaveDelayMs + 1000);
    QCOMPARE(storedNow(clock.store, "Locate/Left"), QString::number(geometry.left()));
    QCOMPARE(storedNow(clock.store, "Locate/Top"), QString::number(geometry.top()));
}

// A close by a signal (or a session's end) while the wheel turns saves the size it has come to.
void TestDisplay::wheeledSizeIsSavedByAnEndBeforeTheWheelStops()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    turnWheel(form, 240);
    QCOMPARE(storedNow(clock.store, "Display/Size"), ""); // nothing saved yet
    clock.clock->endSession();
    QCOMPARE(storedNow(clock.store, "Display/Size"), "120");
}

void TestDisplay::clickThroughWarningAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("through");
    QTest::newRow("OK") << "OK" << true;
    QTest::newRow("Cancel") << "Cancel" << false;
    QTest::newRow("Esc") << "Esc" << false;
}

// With no tray to reach the menu from, the warning before clicks pass through lets the user back
// out: only OK turns it on; otherwise the item shows unticked again.
void TestDisplay::clickThroughWarningAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, through);

    ClockFixture clock;
    ClockWindow &form = clock.start();
    form.show();
    const ModalWatcher watcher([&answer](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box->standardButton(box->defaultButton()), QMessageBox::Ok);
        if (answer == "Esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(answer == "OK" ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });
    emit form.menu()->aboutToShow();
    form.menu()->displayMenu()->findChild<QAction *>("displayClickThroughAction")->trigger();
    QTRY_COMPARE(watcher.boxes.size(), 1);
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCOMPARE(lookOf(form).endsWith("through 1"), through);
    QCOMPARE(checkedItems(form).contains("displayClickThroughAction"), through);
    QCOMPARE(clock.settings().clickThrough, through ? 1 : 0);
}

void TestDisplay::trayTellsDateAndTime_data()
{
    QTest::addColumn<QString>("news"); // what makes the icon's tooltip current
    QTest::newRow("a draw of the face") << "draw";
    QTest::newRow("a hover on an X11 tray icon") << "hover";
}

// While clicks pass through, the clock's tooltip never shows: the tray icon's tells the date and
// the time instead, to the minute, and is made current again as the face is drawn or hovered.
void TestDisplay::trayTellsDateAndTime()
{
    QFETCH(QString, news);

    const auto dateAndMinute = [] {
        const QDateTime now = QDateTime::currentDateTime();
        return QLocale().toString(now.date(), QLocale::LongFormat) + ' '
            + QLocale().toString(now.time(), QLocale::ShortFormat);
    };
    ClockFixture clock;
    QSystemTrayIcon *tray = nullptr;
    // Whether the tooltip, once `make` has made it, tells one of the times read before and after:
    // a minute that turns meanwhile does no harm.
    const auto madeCurrent = [&](const std::function<void()> &make) {
        const QString before = dateAndMinute();
        make();
        return tray && (tray->toolTip() == before || tray->toolTip() == dateAndMinute());
    };
    QVERIFY(madeCurrent([&] {
        clock.start("[Display]\nClickThrough=1\n");
        tray = clock.clock->findChild<QSystemTrayIcon *>("trayIcon");
    }));
    QVERIFY2(tray->toolTip().contains("曜日"), qPrintable(tray->toolTip()));

    // What a tray holds from a minute ago.
    tray->setToolTip(QStringLiteral("10時09分"));
    QVERIFY2(madeCurrent([&] {
                 if (news == "draw") {
                     clock.tickAt({10, 0, 31});
                     QCOMPARE(clock.draws.size(), 1);
                 } else {
                     QHelpEvent hover(QEvent::ToolTip, QPoint(8, 8), QPoint(8, 8));
                     QApplication::sendEvent(tray, &hover);
                 }
             }),
             qPrintable(tray->toolTip()));
}

QTEST_MAIN(TestDisplay)
#include "tst_display.moc"
