#pragma once

#include <string>
#include <string_view>
#include <vector>

// A list of calls in the common "super check partial" format: one call a line (ending at LF, CR LF
// or CR). Lines starting with "#" (or ";" or "//") are comments, blank lines are skipped, and so is
// any line whose first word is not a callsign; the rest of a line after the call is ignored. Calls
// are upper-cased and each is kept once, in file order.
std::vector<std::string> ParseCallList(std::string_view text);

// A callsign as a list may hold it: 3 to 14 characters of letters, digits and "/", with at least
// one letter and one digit, no "/" at either end and no two in a row.
bool IsCallsign(std::string_view call);
