#include "ClockFixture.h"
#include "DialogDriver.h"
#include "ModalWatcher.h"

#include "app/Languages.h"
#include "art/Artwork.h"
#include "ui/AboutDialog.h"
#include "ui/DialColourDialog.h"
#include "ui/HandColourDialog.h"
#include "ui/OptionsDialog.h"
#include "ui/OriginalDialDialog.h"
#include "ui/PictureChooser.h"
#include "ui/PictureListDialog.h"
#include "ui/PictureNotices.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// Japanese script: kana (full- and half-width), the ideographs, Japanese punctuation and the
// full-width forms. The ideographic space U+3000 is left out: it is blank, and the version line
// pads with it in every language.
bool hasJapanese(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3001 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) || (u >= 0x3400 && u <= 0x4DBF)
            || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF01 && u <= 0xFF9F))
            return true;
    }
    return false;
}

using Texts = QMap<QString, QString>; // where a text shows -> the text

// Every text of `root` and its children that a user reads or a screen reader speaks.
void addWidgetTexts(Texts &texts, const QString &prefix, QWidget *root)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (int i = 0; i < widgets.size(); ++i) {
        QWidget *widget = widgets[i];
        // Unnamed widgets, such as the buttons of a button box, by their class and place.
        const QString name = prefix + u'/'
            + (widget == root ? QStringLiteral("window")
                   : widget->objectName().isEmpty()
                   ? QStringLiteral("%1#%2").arg(widget->metaObject()->className()).arg(i)
                   : widget->objectName());
        const auto add = [&](const QString &what, const QString &text) {
            if (!text.isEmpty())
                texts.insert(name + u'/' + what, text);
        };
        add(QStringLiteral("accessibleName"), widget->accessibleName());
        add(QStringLiteral("accessibleDescription"), widget->accessibleDescription());
        add(QStringLiteral("toolTip"), widget->toolTip());
        if (widget->isWindow())
            add(QStringLiteral("windowTitle"), widget->windowTitle());
        if (const auto *label = qobject_cast<QLabel *>(widget))
            add(QStringLiteral("text"), label->text());
        if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            add(QStringLiteral("text"), button->text());
        if (const auto *group = qobject_cast<QGroupBox *>(widget))
            add(QStringLiteral("title"), group->title());
    }
}

// The messages that `watcher` saw; the fixture's temporary folder, which differs from run to run,
// shows as <folder>.
void addMessages(Texts &texts, const QString &prefix, const ModalWatcher &watcher, const QString &folder)
{
    for (int i = 0; i < watcher.boxes.size(); ++i) {
        texts.insert(QStringLiteral("%1/%2/caption").arg(prefix).arg(i), watcher.boxes[i].caption);
        texts.insert(QStringLiteral("%1/%2/text").arg(prefix).arg(i),
                     QString(watcher.boxes[i].text).replace(folder, QStringLiteral("<folder>")));
    }
}

// Waits for what a window opened without waiting shows; the comparisons of the texts tell if it never came.
template <typename Seen>
void waitFor(Seen seen)
{
    if (!QTest::qWaitFor(seen))
        qWarning("not shown in time");
}

// What the program shows, everywhere it shows text: the menu, the clock's description, every
// dialog, the file chooser's filters and every message.
Texts shownTexts()
{
    Texts texts;
    {
        ClockFixture clock;
        ClockWindow &form = clock.start();
        const QList<QAction *> entries = form.menu()->actions();
        for (int i = 0; i < entries.size(); ++i) {
            if (!entries[i]->isSeparator())
                texts.insert(QStringLiteral("menu/%1").arg(i - entries.size()), entries[i]->text()); // -1: the last
        }
        for (const QAction *entry : form.menu()->findChildren<QAction *>()) {
            if (entry->objectName().startsWith(u"display") && !entry->text().isEmpty())
                texts.insert(QStringLiteral("menu/%1").arg(entry->objectName()), entry->text());
        }
        for (const QMenu *submenu : form.menu()->findChildren<QMenu *>())
            texts.insert(QStringLiteral("menu/%1").arg(submenu->objectName()), submenu->title());
        clock.tickAt({10, 0, 30});
        texts.insert(QStringLiteral("clock/accessibleName"),
                     QAccessible::queryAccessibleInterface(&form)->text(QAccessible::Name));

        HandColourDialog hand(0);
        addWidgetTexts(texts, QStringLiteral("HandColourDialog"), &hand);
        DialColourDialog dial(0);
        addWidgetTexts(texts, QStringLiteral("DialColourDialog"), &dial);
        OptionsDialog options(clock.settings());
        addWidgetTexts(texts, QStringLiteral("OptionsDialog"), &options);
        PictureListDialog pictures(clock.settings());
        addWidgetTexts(texts, QStringLiteral("PictureListDialog"), &pictures);
        OriginalDialDialog dials(clock.settings(), Artwork::originalDials());
        addWidgetTexts(texts, QStringLiteral("OriginalDialDialog"), &dials);
        AboutDialog about;
        addWidgetTexts(texts, QStringLiteral("AboutDialog"), &about);
    }
    const QStringList filters = pictureNameFilters();
    for (int i = 0; i < filters.size(); ++i)
        texts.insert(QStringLiteral("filter/%1").arg(i), filters[i]);

    {
        ClockFixture clock;
        clock.store.writeRaw("MColor=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n");
        ModalWatcher watcher;
        clock.start();
        addMessages(texts, QStringLiteral("wrongType"), watcher, clock.store.path());
    }
    {
        ClockFixture clock;
        clock.start();
        QFile blocker(clock.store.path(QStringLiteral("Kestrune")));
        blocker.open(QIODevice::WriteOnly);
        blocker.close();
        ModalWatcher watcher;
        clock.keeper.update([](Settings &settings) { settings.dialColourIndex = 3; });
        waitFor([&watcher] { return watcher.boxes.size() == 1; });
        addMessages(texts, QStringLiteral("failedSave"), watcher, clock.store.path());
    }
    {
        // A picture that was there when looked at, and gone when read.
        PictureNotices notices;
        ModalWatcher watcher;
        FaceComposer::Result gone;
        gone.picture = FaceComposer::Picture::Vanished;
        gone.file = FileIdentity::of(QStringLiteral("/gone.bmp"));
        notices.drawn(gone);
        waitFor([&watcher] { return watcher.boxes.size() == 1; });
        addMessages(texts, QStringLiteral("pictureGone"), watcher, QStringLiteral("/no-folder"));
    }
    {
        ClockFixture clock;
        const QString path = clock.store.path(QStringLiteral("broken.bmp"));
        QFile broken(path);
        broken.open(QIODevice::WriteOnly);
        broken.write("not a picture");
        broken.close();
        clock.start(QStringLiteral("Files=1\nFile1=%1\n").arg(path).toUtf8());
        ModalWatcher watcher;
        clock.tickAt({10, 0, 31});
        waitFor([&watcher] { return watcher.boxes.size() == 1; });
        addMessages(texts, QStringLiteral("unreadable"), watcher, clock.store.path());
        // The message's last line is the reader's own reason, which Qt's translations speak.
        QString &text = texts[QStringLiteral("unreadable/0/text")];
        text = text.section(u'\n', 0, 1);
    }
    return texts;
}

// The texts of the file chooser, opened as the program opens it, once it shows.
Texts fileChooserTexts()
{
    Texts texts;
    answerNextModal<QFileDialog>([&texts](QFileDialog *chooser) {
        addWidgetTexts(texts, QStringLiteral("chooser"), chooser);
        for (const QAction *action : chooser->findChildren<QAction *>()) {
            if (!action->text().isEmpty())
                texts.insert(QStringLiteral("chooser/action/") + action->objectName(), action->text());
        }
        const auto *types = chooser->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count(); ++i)
            texts.insert(QStringLiteral("chooser/fileType/%1").arg(i), types->itemText(i));
        const QAbstractItemModel *files = chooser->findChild<QTreeView *>()->model();
        for (int column = 0; column < files->columnCount(); ++column)
            texts.insert(QStringLiteral("chooser/column/%1").arg(column),
                         files->headerData(column, Qt::Horizontal).toString());
        chooser->reject();
    });
    choosePictureFile(nullptr, {}, [](const QString &) {});
    waitFor([&texts] { return !texts.isEmpty(); });
    return texts;
}

// Where `shown` differs from `source`, one line each.
QString differences(const Texts &shown, const Texts &source)
{
    QStringList found;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (source.value(it.key()) != it.value())
            found << it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" instead of ")
                    + source.value(it.key());
    }
    return found.join(u'\n');
}

QString japaneseTexts(const Texts &texts)
{
    QStringList found;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (hasJapanese(it.value()))
            found << it.key() + QStringLiteral(": ") + it.value();
    }
    return found.join(u'\n');
}

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void texts_data();
    void texts();
    void iconButtonsSayWhatTheyDo_data();
    void iconButtonsSayWhatTheyDo();
    void fileChooser_data();
    void fileChooser();

private:
    Texts m_source; // with no translator installed: the texts as written in the code and forms
};

void TestLanguages::initTestCase()
{
    m_source = shownTexts();
    // Some texts that were written in Japanese, so that the comparisons below compare something.
    QCOMPARE(m_source.value("menu/-1"), "終了");
    QCOMPARE(m_source.value("OptionsDialog/optionGroup/title"), "オプション");
    QVERIFY(m_source.value("filter/0").startsWith("すべての画像 (*."));
    QCOMPARE(m_source.value("pictureGone/0/text"), "指定されたファイルが存在しません。");
    QCOMPARE(m_source.value("unreadable/0/text"), "画像ファイルを読み込めません。\n<folder>/broken.bmp");
    QCOMPARE(m_source.value("clock/accessibleName"), "10時00分30秒");
}

void TestLanguages::cleanup()
{
    installTranslations(*qApp, QLocale(QLocale::Japanese, QLocale::Japan));
}

void TestLanguages::texts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("japanese");
    QTest::newRow("C") << "C" << false;
    QTest::newRow("en_US.UTF-8") << "en_US.UTF-8" << false;
    QTest::newRow("de_DE.UTF-8: a language the program doesn't speak") << "de_DE.UTF-8" << false;
    QTest::newRow("ja_JP.UTF-8") << "ja_JP.UTF-8" << true;
}

void TestLanguages::texts()
{
    QFETCH(QString, locale);
    QFETCH(bool, japanese);
    // From a Japanese start, so that every row but Japanese has to replace what is there.
    installTranslations(*qApp, QLocale(QLocale::Japanese, QLocale::Japan));
    installTranslations(*qApp, QLocale(locale));
    const Texts shown = shownTexts();

    QCOMPARE(shown.keys(), m_source.keys()); // the same widgets and messages in every language
    if (japanese) {
        QCOMPARE(differences(shown, m_source), QString());
        return;
    }
    QCOMPARE(japaneseTexts(shown), QString());
    // The English titles and the program's name stay as they are written.
    for (const char *kept :
         {"HandColourDialog/window/windowTitle", "DialColourDialog/window/windowTitle",
          "OptionsDialog/window/windowTitle", "PictureListDialog/window/windowTitle", "AboutDialog/window/windowTitle",
          "OriginalDialDialog/maskGroup/title", "OriginalDialDialog/maskBlack/text", "AboutDialog/nameLabel/text",
          "AboutDialog/versionLabel/text", "failedSave/0/caption"})
        QCOMPARE(shown.value(kept), m_source.value(kept));
    QCOMPARE(shown.value("menu/-1"), "Quit");
    QVERIFY(shown.value("filter/0").startsWith("All pictures (*."));
    QVERIFY(shown.values().contains("BMP pictures (*.bmp)"));
    QCOMPARE(shown.value("clock/accessibleName"), "10:00:30");
    QCOMPARE(shown.value("HandColourDialog/colour7/text"), "Dark grey");
    QCOMPARE(shown.value("HandColourDialog/colourGroup/title"), "Hand colour");
    QCOMPARE(shown.value("DialColourDialog/colourGroup/title"), "Dial colour");
}

void TestLanguages::iconButtonsSayWhatTheyDo_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("ja_JP.UTF-8") << "ja_JP.UTF-8";
    QTest::newRow("en_US.UTF-8") << "en_US.UTF-8";
}

void TestLanguages::iconButtonsSayWhatTheyDo()
{
    QFETCH(QString, locale);
    installTranslations(*qApp, QLocale(locale));
    ClockFixture clock;
    clock.start();
    PictureListDialog pictures(clock.settings());
    OriginalDialDialog dials(clock.settings(), Artwork::originalDials());
    QList<QToolButton *> buttons = pictures.findChildren<QToolButton *>() + dials.findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 20); // folder, browse and clear for six rows; load and clear a dial
    for (const QToolButton *button : buttons) {
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
        // The words a screen reader says, in the user's language.
        QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
        QCOMPARE(button->toolTip(), button->accessibleName());
        QCOMPARE(hasJapanese(button->toolTip()), locale.startsWith("ja"));
    }
}

void TestLanguages::fileChooser_data()
{
    texts_data();
}

void TestLanguages::fileChooser()
{
    QFETCH(QString, locale);
    QFETCH(bool, japanese);
    installTranslations(*qApp, QLocale(locale));
    const Texts shown = fileChooserTexts();

    QVERIFY(shown.contains("chooser/window/windowTitle"));
    if (!japanese) {
        QCOMPARE(japaneseTexts(shown), QString());
        return;
    }
    // Qt's own captions in Japanese too, not only the program's filters.
    QStringList english;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (!hasJapanese(it.value()))
            english << it.key() + QStringLiteral(": ") + it.value();
    }
    QCOMPARE(english.join(u'\n'), QString());
}

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
