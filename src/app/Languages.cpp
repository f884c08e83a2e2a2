#include "app/Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The translators installed here are the application's children under this name, so that a later
// call finds and replaces them.
const QString TranslatorName = QStringLiteral("velmora-translator");
const QString OwnTranslations = QStringLiteral(":/i18n");

// Installs the translation `file` of `language` from `directory`; false when there is none.
bool install(QCoreApplication &app, const QLocale &language, const QString &file, const QString &directory)
{
    auto *translator = new QTranslator(&app);
    translator->setObjectName(TranslatorName);
    if (translator->load(language, file, QStringLiteral("_"), directory)) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

void installQtTranslations(QCoreApplication &app, const QLocale &language)
{
    // Missing for English, which Qt is written in, and where qt6-translations-l10n isn't installed.
    install(app, language, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace

void installTranslations(QCoreApplication &app, const QLocale &locale)
{
    for (QTranslator *translator : app.findChildren<QTranslator *>(TranslatorName, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    for (const QString &name : locale.uiLanguages()) {
        const QLocale language(name);
        if (language.language() == QLocale::Japanese) {
            installQtTranslations(app, language);
            return;
        }
        if (install(app, language, QStringLiteral("velmora"), OwnTranslations)) {
            installQtTranslations(app, language);
            return;
        }
    }
    install(app, QLocale(QLocale::English), QStringLiteral("velmora"), OwnTranslations);
}
