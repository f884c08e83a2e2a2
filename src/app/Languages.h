#pragma once

class QCoreApplication;
class QLocale;

// The program's texts are written in Japanese; its other languages are compiled in as
// :/i18n/velmora_<language>.qm. The first language of `locale`'s list (its uiLanguages) that the
// program speaks is chosen, and English when it speaks none, as in the C locale. Installs on `app`
// what that language needs, in place of what an earlier call installed: the program's own
// translation unless the language is Japanese, and Qt's own for its dialogs and buttons where Qt has
// one (English needs none). The file chooser and the message boxes thus speak the program's
// language throughout, never the locale's where the program doesn't speak it.
void installTranslations(QCoreApplication &app, const QLocale &locale);
