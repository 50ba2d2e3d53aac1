#pragma once

#include <string>
#include <string_view>
#include <vector>

// One step of the comparison of what was to be sent with what was decoded (Windows-1250 text).
struct DrillStep
{
    enum Kind
    {
        Right,     // the same character (letter case aside)
        Wrong,     // another character in its place
        Missing,   // in the target, not sent
        Extra      // sent, not in the target
    };
    Kind kind;
    char target;   // 0 for Extra
    char sent;     // 0 for Missing
};

struct DrillResult
{
    std::vector<DrillStep> steps;
    int errors = 0;
    int targetLength = 0;
};

// Blanks are folded to one space and trimmed at both ends on each side before the comparison,
// which takes the fewest changes (target order wins among equals).
DrillResult CompareSending(std::string_view target, std::string_view sent);

// Upper case of a Windows-1250 letter, accented letters included (for comparison only).
char FoldCase(char c);
