#pragma once

#include <string>

class QObject;
class QString;
class TSETranslator;

// Relabels every top-level window of the application from the translator's language file, then
// fires its OnAfterTranslation.
void Translate(TSETranslator& translator);

// Sets one property named by a dotted path ("MainForm.menuSoubor.Caption"; Windows-1250 bytes):
// a top-level window by objectName, then components inside it by objectName (letter case ignored,
// blanks around the parts trimmed), then the property. An unknown window, component or property,
// or an empty value, changes nothing. Returns whether a property was set.
bool ApplyTranslation(const TSETranslator& translator, const std::string& path, const std::string& value);

// Sets a property of one object by its language-file name. Besides every real Qt property
// (ASCII letter case ignored; strings, integers and string lists only) these work on every kind
// of control: "Caption" (window title, text, title or tab text, whichever the control shows),
// "Hint" (tool tip), "Text", and "Items"/"Lines" (combo and list items, the radio buttons of a
// group box, the lines of a text box).
bool SetTranslatedProperty(
    const TSETranslator& translator, QObject* object, const QString& property, const QString& value);
