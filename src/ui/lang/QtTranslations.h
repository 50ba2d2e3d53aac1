#pragma once

class QString;

// Qt's own texts (the buttons and labels of file dialogs, the standard context menus) in the
// interface language, from Qt's translations installed on the system. `languageFile` is the
// language file in use ("czech.lng"); a language Qt has no translation for leaves Qt's English.
void LoadQtTranslations(const QString& languageFile);
