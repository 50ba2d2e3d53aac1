#pragma once

#include <string>
#include <string_view>

// Text inside the core is Windows-1250 bytes; these convert at the widget and file boundaries.

// The byte that stands for a character Windows-1250 cannot hold. It is undefined in the code page,
// so no table row ever matches it (a "?" would translate as a question mark).
inline constexpr char kUnmappableByte = '\x81';

std::string Cp1250ToUtf8(std::string_view bytes);
// Invalid UTF-8 sequences and characters outside the code page become kUnmappableByte.
std::string Utf8ToCp1250(std::string_view utf8);
// Unicode code point of one Windows-1250 byte; undefined bytes give U+FFFD.
char32_t Cp1250ToUnicode(unsigned char byte);
// The Windows-1250 byte of a code point, or kUnmappableByte.
char UnicodeToCp1250(char32_t codePoint);

bool IsValidUtf8(std::string_view bytes);
// UTF-16 text starts with its byte-order mark (FF FE little-endian, FE FF big-endian).
bool HasUtf16Bom(std::string_view bytes);
// UTF-16 (the order its mark gives; little-endian without one) to Windows-1250, the mark dropped.
std::string Utf16ToCp1250(std::string_view bytes);
// A user's text file: UTF-16 when it starts with a UTF-16 byte-order mark; UTF-8 when it is valid
// UTF-8 holding non-ASCII bytes; else Windows-1250. A UTF-8 byte-order mark in front of valid UTF-8
// is dropped.
std::string DecodeUserText(std::string_view fileBytes);
// The same for bytes of no further use to the caller: Windows-1250 text is handed back uncopied.
std::string DecodeOwnedUserText(std::string&& fileBytes);

// Case changes of the program touch only the ASCII letters a-z and A-Z.
char AsciiUpper(char c);
char AsciiLower(char c);
std::string AsciiUpperCase(std::string_view text);
std::string AsciiLowerCase(std::string_view text);
bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b);
