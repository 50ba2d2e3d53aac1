#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/paths/ProgramPaths.h"

// The informational options --help, -h and --version. They answer on standard output and end the
// program before any window or sound device exists; every other argument keeps its meaning.

enum class InfoRequest
{
    None,
    Help,
    Version,
};

// The first of --help, -h and --version among the arguments (program name excluded).
InfoRequest FindInfoRequest(const std::vector<std::string>& arguments);

// "Raviziv <version>" and a line break.
std::string VersionText();

// The usage text in UTF-8. Each descriptive line goes through `translate` (Windows-1250 Czech in,
// Windows-1250 out); option names stay as they are typed.
std::string UsageText(const std::function<std::string(std::string_view)>& translate, const ProgramPaths& paths);

// The text for `request` in the interface language: the layout, the settings file and the
// command line's -CONFIG and -LANGUAGE choose the language file as a start-up would.
std::string InfoText(InfoRequest request, const std::vector<std::string>& arguments, const ProgramPaths& paths,
                     std::string_view localeName);

// The locale name of the process environment (LC_ALL, LC_MESSAGES, LANG, first set).
std::string EnvironmentLocale();
