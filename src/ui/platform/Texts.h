#pragma once

#include <QString>
#include <string>
#include <string_view>

class TSETranslator;

// The program's one language-file translator; owned by the main window, null before it exists.
extern TSETranslator* Prekladac;

// Windows-1250 bytes of the core <-> widget text. Core line breaks are CR LF, widget ones LF.
QString FromCp1250(std::string_view bytes);
std::string ToCp1250(const QString& text);
// The same without touching line breaks.
QString FromCp1250Raw(std::string_view bytes);
std::string ToCp1250Raw(const QString& text);

// File names stay in the file system's own encoding; only text is Windows-1250.
std::string NativePath(const QString& path);
QString FromNativePath(const std::string& path);

// Every message shown from code passes here: the Czech text is the key.
QString TranslateString(const QString& czech);
// printf-like "%s" filling for translated messages that carry a path or a value.
QString FormatMessage(const QString& czechTemplate, const QString& value);
