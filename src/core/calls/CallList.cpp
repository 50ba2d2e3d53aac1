#include "core/calls/CallList.h"

#include <unordered_set>

#include "core/text/FileIO.h"

bool IsCallsign(std::string_view call)
{
    if (call.size() < 3 || call.size() > 14 || call.front() == '/' || call.back() == '/')
        return false;
    bool letter = false;
    bool digit = false;
    char previous = 0;
    for (char c : call) {
        if (c >= 'A' && c <= 'Z')
            letter = true;
        else if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '/' || previous == '/')
            return false;
        previous = c;
    }
    return letter && digit;
}

std::vector<std::string> ParseCallList(std::string_view text)
{
    std::vector<std::string> calls;
    std::unordered_set<std::string> seen;
    for (const std::string& line : SplitLines(text)) {
        size_t start = 0;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        if (start == line.size() || line[start] == '#' || line[start] == ';' || line.compare(start, 2, "//") == 0)
            continue;
        size_t end = start;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ',')
            ++end;
        std::string call = line.substr(start, end - start);
        for (char& c : call) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        if (IsCallsign(call) && seen.insert(call).second)
            calls.push_back(std::move(call));
    }
    return calls;
}
