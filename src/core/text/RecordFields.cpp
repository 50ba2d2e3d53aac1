/*
 * Cuts tab-separated record lines into fields, checks numeric fields, and cleans values before
 * they are written into a record.
 */
#include "core/text/RecordFields.h"

#include <algorithm>
#include <charconv>

std::vector<std::string_view> TabFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t from = 0;
    while (true) {
        const size_t tab = line.find('\t', from);
        // The views point into line, so that text must outlive them; "a\t\tb" gives "a", "", "b".
        fields.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos) {
            return fields;
        }
        from = tab + 1;
    }
}

bool ReadCount(std::string_view text, int& value, int largest)
{
    if (text.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" fails on the leftover text, and "-1" fails the range check.
    return error == std::errc() && end == text.data() + text.size() && value >= 0 && value <= largest;
}

std::string OneField(std::string_view text)
{
    std::string s(text);
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return s;
}
