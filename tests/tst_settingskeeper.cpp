// The one owner of the settings: every change is shown to every part, then saved once, and whoever
// asked learns what became of the save.

#include "TestStore.h"

#include "core/SettingsKeeper.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

class TestSettingsKeeper : public QObject
{
    Q_OBJECT

private slots:
    void changeIsShownThenSavedOnce();
    void failedSaveIsAnsweredAndTold_data();
    void failedSaveIsAnsweredAndTold();
    void loadShowsTheStoredSettingsAndSavesNothing();
};

void TestSettingsKeeper::changeIsShownThenSavedOnce()
{
    TestStore store;
    SettingsKeeper keeper;
    QSignalSpy changed(&keeper, &SettingsKeeper::changed);
    QSignalSpy failed(&keeper, &SettingsKeeper::saveFailed);
    // What a part sees as it is told: the new settings, and the file not yet written.
    bool writtenWhenTold = true;
    connect(&keeper, &SettingsKeeper::changed, this, [&](const Settings &now, const Settings &before) {
        QCOMPARE(now.dialColourIndex, 12);
        QCOMPARE(before.dialColourIndex, 5);
        writtenWhenTold = QFile::exists(store.fileName());
    });

    const SettingsKeeper::SaveResult result = keeper.update([](Settings &settings) { settings.dialColourIndex = 12; });

    QVERIFY(result.saved);
    QCOMPARE(changed.size(), 1);
    QVERIFY(!writtenWhenTold);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(keeper.settings().dialColourIndex, 12);
    QCOMPARE(store.read().value("MColor"), "12");
}

// A file where the store's folder should be, a FIFO, or a store too large to be the clock's.
void TestSettingsKeeper::failedSaveIsAnsweredAndTold_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder can't be made") << "file for the folder"
                                          << "設定を保存できませんでした。";
    QTest::newRow("store too large") << "large store"
                                     << "設定ファイルが大きすぎるため、保存しませんでした。";
}

void TestSettingsKeeper::failedSaveIsAnsweredAndTold()
{
    QFETCH(QString, blocker);
    QFETCH(QString, reason);
    TestStore store;
    if (blocker == "large store") {
        store.writeFile("[Other]\nfill=" + QByteArray(SettingsStore::MaxFileBytes + 1, 'f') + '\n');
    } else {
        QFile file(store.path("Kestrune"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    SettingsKeeper keeper;
    QSignalSpy failed(&keeper, &SettingsKeeper::saveFailed);

    const SettingsKeeper::SaveResult result = keeper.update([](Settings &settings) { settings.stayOnTop = 1; });

    // The change is made all the same: the clock shows it, and says it is not saved.
    QVERIFY(!result.saved);
    QCOMPARE(keeper.settings().stayOnTop, 1);
    QCOMPARE(result.reason(), reason + '\n' + store.fileName());
    QCOMPARE(failed.size(), 1);
    // A save asked for without a change is only answered.
    QVERIFY(!keeper.save().saved);
    QCOMPARE(failed.size(), 1);
}

void TestSettingsKeeper::loadShowsTheStoredSettingsAndSavesNothing()
{
    TestStore store;
    store.writeRaw("MColor=7\nMColor=@ByteArray(x)\nFiles=1\n");
    SettingsKeeper keeper;
    QSignalSpy changed(&keeper, &SettingsKeeper::changed);
    const QByteArray before = [&store] {
        QFile file(store.fileName());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    QCOMPARE(keeper.load(), QStringList{"'MColor' のﾃﾞｰﾀ型が不正です"});
    QCOMPARE(changed.size(), 1);
    QCOMPARE(keeper.settings().dialColourIndex, 5);
    QCOMPARE(keeper.settings().pictureCount, 1);
    QFile file(store.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(TestSettingsKeeper)
#include "tst_settingskeeper.moc"
