#pragma once

#include <string>
#include <string_view>

// The recipient of a new message; a reserved example domain, so nothing is ever sent by mistake.
inline constexpr std::string_view kAdresatEmailu = "adresat@example.com";

// "mailto:" link of a new message whose body is the given Windows-1250 text. The body is UTF-8,
// percent-encoded byte by byte except the unreserved characters, so "&", "?", "#", "%", tabs and
// line breaks reach the body as themselves.
std::string OdkazEmailu(std::string_view text);
// The same for a body already in UTF-8.
std::string OdkazEmailuUtf8(std::string_view utf8);
