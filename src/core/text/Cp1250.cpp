/*
 * Converts text between Windows-1250 bytes and Unicode, UTF-8 and UTF-16, and supplies ASCII-only
 * case helpers. The upper half of the code page lives in one 128-entry table. Forward lookups
 * index that table directly; ReverseTable builds the inverse map once, on first use. DecodeUtf8
 * does the UTF-8 validation for both Utf8ToCp1250 and IsValidUtf8. DecodeUserText chooses how to
 * read a file's bytes: a UTF-16 mark, then a UTF-8 mark, then valid UTF-8 containing high bytes,
 * and otherwise the bytes as Windows-1250.
 */
#include "core/text/Cp1250.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace
{
// Code points of the bytes 0x80..0xFF; 0 marks a byte the code page leaves undefined.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

const std::unordered_map<char32_t, char>& ReverseTable()
{
    // A byte whose entry is 0 gets no reverse entry, so UnicodeToCp1250 can never return it.
    static const std::unordered_map<char32_t, char> table = [] {
        std::unordered_map<char32_t, char> map;
        for (int i = 0; i < 128; ++i) {
            if (kHighHalf[i] != 0) {
                map.emplace(kHighHalf[i], static_cast<char>(0x80 + i));
            }
        }
        return map;
    }();
    return table;
}

// Picks 1 to 4 bytes by the code point's range. For example, 0x160 is below 0x800, so it becomes
// two bytes: 0xC0|5 = 0xC5, then 0x80|0x20 = 0xA0.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[pos]; returns its length, or 0 when it is not valid UTF-8.
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& cp)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    size_t length = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    // Lead bytes 0xC0 and 0xC1 are refused because they only start overlong two-byte forms. Leads
    // above 0xF4 are refused because they would exceed 0x10FFFF. The later overlong test therefore
    // only has to check 3- and 4-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off at the end of the text is invalid, and returning here avoids reading past
    // the end.
    if (pos + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}
} // namespace

char32_t Cp1250ToUnicode(unsigned char byte)
{
    if (byte < 0x80) {
        return byte;
    }
    const char16_t cp = kHighHalf[byte - 0x80];
    // A byte left undefined by the code page decodes to U+FFFD.
    return cp == 0 ? U'\uFFFD' : cp;
}

char UnicodeToCp1250(char32_t codePoint)
{
    if (codePoint < 0x80) {
        return static_cast<char>(codePoint);
    }
    const auto& table = ReverseTable();
    const auto it = table.find(codePoint);
    return it == table.end() ? kUnmappableByte : it->second;
}

std::string Cp1250ToUtf8(std::string_view bytes)
{
    std::string out;
    // Each high byte grows to two or three UTF-8 bytes; the reserve covers a quarter extra and the
    // string grows if that is not enough.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            AppendUtf8(out, Cp1250ToUnicode(byte));
        }
    }
    return out;
}

std::string Utf8ToCp1250(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            out += utf8[pos++];
            continue;
        }
        char32_t cp = 0;
        const size_t length = DecodeUtf8(utf8, pos, cp);
        // A broken sequence costs one kUnmappableByte and advances by one byte only, so each
        // following byte is tried again on its own.
        if (length == 0) {
            out += kUnmappableByte;
            ++pos;
        } else {
            out += UnicodeToCp1250(cp);
            pos += length;
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t cp = 0;
        const size_t length = DecodeUtf8(bytes, pos, cp);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

bool HasUtf16Bom(std::string_view bytes)
{
    return bytes.size() >= 2
        && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

std::string Utf16ToCp1250(std::string_view bytes)
{
    // Only a leading 0xFE selects big-endian; without it every unit is read little-endian.
    const bool bigEndian = bytes.size() >= 2 && bytes[0] == '\xFE';
    const size_t start = HasUtf16Bom(bytes) ? 2 : 0;
    std::string out;
    out.reserve((bytes.size() - start) / 2);
    const auto unit = [&bytes, bigEndian](size_t at) {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (size_t at = start; at + 1 < bytes.size(); at += 2) {
        char32_t code = unit(at);
        // A high surrogate is joined with the low surrogate that follows it. For example, D83D
        // then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        // A lone surrogate is no character; UnicodeToCp1250 gives it the unmappable byte.
        out += UnicodeToCp1250(code);
    }
    // An odd last byte is half a character.
    if ((bytes.size() - start) % 2 != 0) {
        out += kUnmappableByte;
    }
    return out;
}

std::string DecodeUserText(std::string_view fileBytes)
{
    if (HasUtf16Bom(fileBytes)) {
        return Utf16ToCp1250(fileBytes);
    }
    // A byte-order mark only says the rest is UTF-8; it is no part of the text.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // The UTF-8 mark counts only when the rest is valid UTF-8. Otherwise the mark bytes themselves
    // make the whole text fail the test at the end, and the bytes are returned unchanged.
    if (fileBytes.substr(0, kBom.size()) == kBom && IsValidUtf8(fileBytes.substr(kBom.size()))) {
        return Utf8ToCp1250(fileBytes.substr(kBom.size()));
    }
    bool hasHighBytes = false;
    for (const char c : fileBytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            hasHighBytes = true;
            break;
        }
    }
    // Pure ASCII is returned as it is, because ASCII bytes mean the same in both encodings.
    if (hasHighBytes && IsValidUtf8(fileBytes)) {
        return Utf8ToCp1250(fileBytes);
    }
    return std::string(fileBytes);
}

std::string DecodeOwnedUserText(std::string&& fileBytes)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    const std::string_view bytes(fileBytes);
    if (HasUtf16Bom(bytes)) {
        return Utf16ToCp1250(bytes);
    }
    // Runs the same tests as DecodeUserText so the moved buffer can be returned without a copy.
    // Only text that needs converting is passed on.
    const bool utf8 = bytes.substr(0, kBom.size()) == kBom
        ? IsValidUtf8(bytes.substr(kBom.size()))
        : std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
            IsValidUtf8(bytes);
    if (utf8) {
        return DecodeUserText(bytes);
    }
    return std::move(fileBytes);
}

char AsciiUpper(char c)
{
    // Only a–z change; letters of the code page above 0x7F keep their case.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiUpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        c = AsciiUpper(c);
    }
    return out;
}

std::string AsciiLowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        c = AsciiLower(c);
    }
    return out;
}

bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // Texts of different lengths can never be equal, so the loop below may index both texts at i.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}
