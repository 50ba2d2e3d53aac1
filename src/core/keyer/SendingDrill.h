#pragma once

#include <functional>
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
        Extra,     // sent, not in the target
        Pending    // in the target after what was sent so far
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

// What was sent so far against the start of the target that it matches best (the longest among
// equals); the rest of the target is Pending and no error. Nothing sent: all Pending, no errors.
DrillResult CompareSoFar(std::string_view target, std::string_view sent);

// Practice text for the sending drill: `groups` groups of `length` characters drawn from
// `characters` (each one character of the alphabet, "CH" too), separated by blanks. `random(n)`
// gives 0 to n - 1. Empty without characters.
std::string DrillGroups(const std::vector<std::string>& characters, int groups, int length,
                        const std::function<int(int)>& random);

// Upper case of a Windows-1250 letter, accented letters included (for comparison only).
char FoldCase(char c);
