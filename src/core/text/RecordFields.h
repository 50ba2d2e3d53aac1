#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

// Our own history and results files keep one record a line, its fields separated by tabs.

// The fields of one line; a line without a tab is one field.
std::vector<std::string_view> TabFields(std::string_view line);

// A whole number from 0 to `largest`, with nothing else in the text.
bool ReadCount(std::string_view text, int& value, int largest = INT_MAX);

// The text as one field: tabs and line breaks would split the record, so they become spaces.
std::string OneField(std::string_view text);
