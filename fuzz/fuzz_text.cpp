// UTF-8 and Windows-1250 decoding, user text files, line splitting and the ASCII case changes.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

namespace
{
bool IsAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Code points of valid UTF-8: every byte that is not a continuation byte starts one.
size_t CodePoints(std::string_view utf8)
{
    size_t count = 0;
    for (const char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Windows-1250 to UTF-8 is always valid UTF-8 and comes back byte for byte, except the bytes the
    // code page leaves undefined, which come back as the one unmappable byte.
    const std::string utf8 = Cp1250ToUtf8(bytes);
    FUZZ_CHECK(IsValidUtf8(utf8));
    FUZZ_CHECK(CodePoints(utf8) == bytes.size());
    const std::string back = Utf8ToCp1250(utf8);
    FUZZ_CHECK(back.size() == bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        FUZZ_CHECK(back[i] == (Cp1250ToUnicode(b) == U'\uFFFD' ? kUnmappableByte : bytes[i]));
    }

    // The input as UTF-8: one byte per code point when valid, never longer than the input.
    const std::string decoded = Utf8ToCp1250(bytes);
    FUZZ_CHECK(decoded.size() <= bytes.size());
    if (IsValidUtf8(bytes)) {
        FUZZ_CHECK(decoded.size() == CodePoints(bytes));
    }

    const std::string user = DecodeUserText(bytes);
    FUZZ_CHECK(user.size() <= bytes.size());
    if (HasUtf16Bom(bytes)) {
        // One byte per UTF-16 code unit at the most, the mark dropped.
        FUZZ_CHECK(user == Utf16ToCp1250(bytes) && user.size() <= (bytes.size() - 1) / 2);
    } else if (IsAscii(bytes) || !IsValidUtf8(bytes)) {
        FUZZ_CHECK(user == bytes);
    }
    FUZZ_CHECK(DecodeOwnedUserText(std::string(bytes)) == user);

    // Lines joined with CR LF split into the same lines again.
    const std::vector<std::string> lines = SplitLines(bytes);
    std::string joined;
    for (const std::string& line : lines) {
        FUZZ_CHECK(!HasAny(line, "\r\n"));
        joined += line + "\r\n";
    }
    FUZZ_CHECK(SplitLines(joined) == lines);

    const std::string upper = AsciiUpperCase(bytes);
    const std::string lower = AsciiLowerCase(bytes);
    FUZZ_CHECK(AsciiUpperCase(lower) == upper && AsciiLowerCase(upper) == lower);
    FUZZ_CHECK(AsciiEqualsIgnoreCase(upper, lower) && AsciiEqualsIgnoreCase(bytes, upper));
    return 0;
}
