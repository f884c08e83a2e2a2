#include "ui/FormFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

class TestFormFont : public QObject
{
    Q_OBJECT

private slots:
    void japaneseFontStandsIn();
};

void TestFormFont::japaneseFontStandsIn()
{
    installFormFontSubstitutes();
    QFont font(FormFontFamily);
    font.setPixelSize(12);

    const QString family = QFontInfo(font).family();
    QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese), qPrintable(family));
    // Fontconfig names a family in the locale's language ("IPA Pゴシック" in Japanese).
    QCOMPARE(family, QFontInfo(QFont(QStringLiteral("IPAPGothic"))).family());
    // Every character of the menu has a glyph: nothing shows as an empty box.
    const QFontMetrics metrics(font);
    for (const QChar c : QStringLiteral("針の色の変更文字盤画像ファイルオプションバージョン終了ﾃﾞｰﾀ型"))
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
}

QTEST_MAIN(TestFormFont)
#include "tst_formfont.moc"
