#pragma once

#include <string_view>

#include "core/text/Cp1250.h"

// A text file holds no NUL byte; a binary one nearly always has one within its first block. UTF-16
// text, which has NUL bytes in every ASCII character, says what it is by its byte-order mark.
inline bool LooksBinary(std::string_view bytes)
{
    return !HasUtf16Bom(bytes) && bytes.substr(0, 65536).find('\0') != std::string_view::npos;
}
