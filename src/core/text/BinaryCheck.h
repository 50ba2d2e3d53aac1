#pragma once

#include <string_view>

// A text file holds no NUL byte; a binary one nearly always has one within its first block.
inline bool LooksBinary(std::string_view bytes)
{
    return bytes.substr(0, 65536).find('\0') != std::string_view::npos;
}
