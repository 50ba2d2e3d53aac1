/*
 * Checks and reads callsigns. IsCallsign accepts 3 to 14 upper-case letters and digits, with at
 * least one of each and single slashes only between them. ParseCallList takes each line's first
 * word, upper-cased, and keeps the calls that pass, in file order, each once.
 */
#include "core/calls/CallList.h"

#include <unordered_set>

#include <vector>

bool IsCallsign(std::string_view call)
{
    if (call.size() < 3 || call.size() > 14 || call.front() == '/' || call.back() == '/')
        return false;
    bool letter = false;
    bool digit = false;
    char previous = 0;
    // A slash right after a slash is refused; slashes at either end were refused above.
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
    // A line ends at LF, CR LF or a lone CR (old files).
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find_first_of("\r\n", from);
        lines.emplace_back(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        // CR LF ends a line at the CR and gives an empty line at the LF, which the loop below
        // skips as blank.
        from = end == std::string_view::npos ? text.size() : end + 1;
    }
    for (const std::string& line : lines) {
        size_t start = 0;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        if (start == line.size() || line[start] == '#' || line[start] == ';' || line.compare(start, 2, "//") == 0)
            continue;
        size_t end = start;
        // The call ends at a blank, tab or comma, so the rest of the line is ignored.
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
