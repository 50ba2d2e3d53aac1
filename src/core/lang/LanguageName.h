#pragma once

#include <string>
#include <string_view>

// The name a language file gives its language: the LANGUAGE value of its [LANGUAGE] section
// ("Čeština", "English"), Windows-1250. Empty when the file names none.
std::string LanguageNameInFile(std::string_view content);
// The same for a file on disk; empty when it is missing or unreadable.
std::string LanguageNameOfFile(const std::string& path);
