/*
 * Gives the main window's commands their keys from one table, finding each action by object name
 * and leaving function keys empty when a page owns them.
 */
#include "window/Shortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace
{
const struct
{
    const char* action;
    const char* keys;
} kShortcuts[] = {
    { "menuPrelozit", "F5" },                 // translate
    { "menuZvuk", "F6" },                     // play / stop
    { "menuPoslouchat", "F7" },               // listen
    { "menuNacistNahravku", "Ctrl+Shift+O" }, // open a recording
    { "menuUlozitZvuk", "Ctrl+Shift+S" },     // save as audio
    { "menuKoch", "Ctrl+K" },                 // Koch method
};
} // namespace

void AssignShortcuts(QWidget* window, bool functionKeys)
{
    for (const auto& s : kShortcuts) {
        // An action not found among the window's children is skipped, so a window may lack some
        // commands.
        if (auto* action = window->findChild<QAction*>(QString::fromLatin1(s.action))) {
            const QKeySequence keys(QString::fromLatin1(s.keys), QKeySequence::PortableText);
            // Only the first key of the sequence decides; F5 falls inside F1 to F35, so with
            // functionKeys false its action gets an empty sequence.
            const int key = keys.isEmpty() ? 0 : keys[0].key();
            const bool functionKey = key >= Qt::Key_F1 && key <= Qt::Key_F35;
            action->setShortcut(functionKey && !functionKeys ? QKeySequence() : keys);
        }
    }
}
