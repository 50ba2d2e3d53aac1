#pragma once

#include <string>
#include <string_view>

// The station's own call in what it sends, when it can be told: a callsign-shaped word after DE,
// else one sent twice, else one before K or TU (words separated by spaces, upper case). Empty when
// none is recognised. Among equals the latest wins.
std::string CallInText(std::string_view text);
