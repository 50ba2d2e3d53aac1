#pragma once

#include <QString>
#include <string>

class QWidget;
class TSETranslator;

// The separate language editor (Glosar): where it is installed, its registration of this program
// and starting it with a language file.

// The editor's folder from the system-wide configuration (organisation "Brubel", application
// "Glosar", value "Path"); empty when it is not installed.
QString CestaEditoruJazyku();
// Lets the translator's GetEditorPath and registration find the editor. Safe to call repeatedly.
void PripojitEditorJazyku(TSETranslator& translator);

// The "Nový" and "Upravit" buttons of the settings dialog: registers this program with the editor
// when it is not yet, then starts the editor with the template (vybranyJazyk empty: a new
// language) or with jazyky/<vybranyJazyk>. Every failure is told in a message box owned by owner;
// returns whether the editor was started.
bool SpustitEditorJazyku(TSETranslator& translator, const QString& vybranyJazyk, QWidget* owner);
