/*
 * Installs Qt's own translation for the interface language and removes the one installed before.
 * The language file's base name is looked up in a fixed table of language-to-locale pairs. A name
 * not in the table, or a locale whose qtbase file cannot be loaded, leaves no Qt translation
 * installed.
 */
#include "lang/QtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace
{
// Our language files are named after the language in English; Qt's by its locale code.
const struct
{
    const char* language;
    const char* locale;
} kLocales[] = { { "czech", "cs" }, { "slovak", "sk" }, { "polish", "pl" }, { "german", "de" },
                 { "english", "en" } };
} // namespace

void LoadQtTranslations(const QString& languageFile)
{
    // Holds the one translator this function installed, so the next call removes it before loading
    // another.
    static QTranslator* translator = nullptr;
    if (translator != nullptr) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    const QString language = QFileInfo(languageFile).completeBaseName().toLower();
    for (const auto& l : kLocales) {
        if (language != QLatin1String(l.language)) {
            continue;
        }
        auto* loaded = new QTranslator;
        if (loaded->load(QLocale(QString::fromLatin1(l.locale)), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(loaded);
            translator = loaded;
        } else {
            delete loaded;
        }
    }
}
