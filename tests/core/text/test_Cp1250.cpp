#include "core/text/Cp1250.h"
#include "core/text/BinaryCheck.h"

#include <iconv.h>
#include <string>

#include <gtest/gtest.h>

namespace
{
const int kUndefined[] = { 0x81, 0x83, 0x88, 0x90, 0x98 };

bool IsUndefined(int byte)
{
    for (const int b : kUndefined) {
        if (b == byte) {
            return true;
        }
    }
    return false;
}

TEST(Cp1250, EveryDefinedByteRoundTripsThroughUtf8)
{
    int defined = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const char32_t cp = Cp1250ToUnicode(static_cast<unsigned char>(byte));
        if (IsUndefined(byte)) {
            EXPECT_EQ(cp, U'\uFFFD') << byte;
            continue;
        }
        ++defined;
        const std::string utf8 = Cp1250ToUtf8(one);
        EXPECT_TRUE(IsValidUtf8(utf8)) << byte;
        EXPECT_EQ(Utf8ToCp1250(utf8), one) << byte;
        EXPECT_EQ(UnicodeToCp1250(cp), one[0]) << byte;
        EXPECT_EQ(utf8.size(), byte < 0x80 ? 1u : (cp < 0x800 ? 2u : 3u)) << byte;
    }
    EXPECT_EQ(defined, 251);
}

TEST(Cp1250, KnownLetters)
{
    EXPECT_EQ(Cp1250ToUtf8("\xEC\xF8\x9A\xE8\xF9\xB7\x80"), "ěřščů·€");
    EXPECT_EQ(Utf8ToCp1250("Příliš žluťoučký kůň úpěl ďábelské ódy"),
              "P\xF8\xED"
              "li\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
              "belsk\xE9 \xF3"
              "dy");
    EXPECT_EQ(Cp1250ToUnicode(0x8A), U'\u0160');
    EXPECT_EQ(Cp1250ToUnicode(0xA0), U'\u00A0');
    EXPECT_EQ(Cp1250ToUnicode(0xFF), U'\u02D9');
}

// The table agrees with glibc's converter wherever glibc defines the byte.
TEST(Cp1250, AgreesWithIconv)
{
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        GTEST_SKIP() << "glibc has no CP1250 converter here";
    }
    for (int byte = 0x80; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        char out[8] = {};
        char* inPtr = &in;
        char* outPtr = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (result == static_cast<size_t>(-1)) {
            EXPECT_TRUE(IsUndefined(byte)) << byte;
            continue;
        }
        EXPECT_EQ(Cp1250ToUtf8(std::string(1, in)), std::string(out, sizeof out - outLeft)) << byte;
    }
    iconv_close(cd);
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeTheUnmatchableByteNeverAQuestionMark)
{
    EXPECT_EQ(Utf8ToCp1250("日本"), "\x81\x81");
    EXPECT_EQ(Utf8ToCp1250("a😀b"), "a\x81" "b");
    EXPECT_EQ(Utf8ToCp1250("àé"), "\x81\xE9");
    EXPECT_EQ(Utf8ToCp1250("\xEF\xBF\xBD"), "\x81"); // U+FFFD itself
    EXPECT_EQ(UnicodeToCp1250(U'\u00E0'), kUnmappableByte);
    EXPECT_EQ(UnicodeToCp1250(U'?'), '?');
    EXPECT_EQ(Utf8ToCp1250("ß?").find('?'), 1u); // only the real question mark
    // The undefined bytes read as U+FFFD and go back as the unmatchable byte.
    EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8("\x83\x88\x90\x98")), "\x81\x81\x81\x81");
}

struct InvalidCase
{
    const char* name;
    std::string bytes;
    std::string cp1250;
};

class InvalidUtf8 : public ::testing::TestWithParam<InvalidCase>
{
};

TEST_P(InvalidUtf8, EveryBadByteBecomesTheUnmatchableByte)
{
    EXPECT_FALSE(IsValidUtf8(GetParam().bytes));
    EXPECT_EQ(Utf8ToCp1250(GetParam().bytes), GetParam().cp1250);
    EXPECT_EQ(Utf8ToCp1250(GetParam().bytes).find('?'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sequences, InvalidUtf8,
                         ::testing::Values(InvalidCase { "lone_continuation", "a\x80z", "a\x81z" },
                                           InvalidCase { "truncated_at_end", "a\xC5", "a\x81" },
                                           InvalidCase { "truncated_before_ascii", "\xE2\x82x", "\x81\x81x" },
                                           InvalidCase { "overlong_slash", "\xC0\xAF", "\x81\x81" },
                                           InvalidCase { "overlong_three_bytes", "\xE0\x80\xAF", "\x81\x81\x81" },
                                           InvalidCase { "surrogate", "\xED\xA0\x80", "\x81\x81\x81" },
                                           InvalidCase { "beyond_unicode", "\xF4\x90\x80\x80", "\x81\x81\x81\x81" },
                                           InvalidCase { "invalid_lead", "\xFF", "\x81" },
                                           InvalidCase { "windows_1250_text", "\xEC\xF8", "\x81\x81" }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cp1250, ValidUtf8)
{
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("ěř€😀"));
    EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF")); // U+10FFFF
}

TEST(Cp1250, DecodeUserTextPrefersUtf8OnlyWhenItIsValidAndNotAscii)
{
    EXPECT_EQ(DecodeUserText("ASCII only\r\n"), "ASCII only\r\n");
    EXPECT_EQ(DecodeUserText("Příliš"), "P\xF8\xEDli\x9A");
    // Windows-1250 bytes that are not valid UTF-8 stay as they are.
    EXPECT_EQ(DecodeUserText("P\xF8\xEDli\x9A"), "P\xF8\xEDli\x9A");
    // One invalid sequence anywhere makes the whole file Windows-1250.
    EXPECT_EQ(DecodeUserText("\xC4\x9B \xEC"), "\xC4\x9B \xEC");
    // A Windows-1250 text that happens to be valid UTF-8 ("Ă©" is C3 A9) is read as UTF-8: the
    // documented choice, since such pairs are rare in real text.
    EXPECT_EQ(DecodeUserText("\xC3\xA9"), "\xE9");
    EXPECT_EQ(DecodeUserText(""), "");
}

TEST(Cp1250, DecodeUserTextDropsAUtf8ByteOrderMark)
{
    EXPECT_EQ(DecodeUserText("\xEF\xBB\xBFSOS"), "SOS");
    EXPECT_EQ(DecodeUserText("\xEF\xBB\xBFP\xC5\x99\xC3\xADli\xC5\xA1"), "P\xF8\xEDli\x9A");
    EXPECT_EQ(DecodeUserText("\xEF\xBB\xBF"), "");
    // Followed by bytes that are not UTF-8, the three bytes are Windows-1250 text like the rest.
    EXPECT_EQ(DecodeUserText("\xEF\xBB\xBF\xEC"), "\xEF\xBB\xBF\xEC");
}

// UTF-16 as a text editor saves it: its mark first, then the code units in either byte order.
std::string Utf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST(Cp1250, Utf16WithItsMarkIsTextInEitherByteOrder)
{
    // A surrogate pair outside the code page, and a lone surrogate, become the unmatchable byte.
    const std::u16string text = u"Příliš žluťoučký kůň\r\nSOS \U0001F600 \xD800.";
    const std::string expected = "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\nSOS \x81 \x81.";
    for (const bool bigEndian : { false, true }) {
        const std::string bytes = Utf16(text, bigEndian);
        EXPECT_FALSE(LooksBinary(bytes)) << bigEndian;
        EXPECT_EQ(DecodeUserText(bytes), expected) << bigEndian;
        EXPECT_EQ(DecodeOwnedUserText(std::string(bytes)), expected) << bigEndian;
    }
    // Half a character at the end is one that cannot be read.
    EXPECT_EQ(DecodeUserText(Utf16(u"AB", false) + "C"), "AB\x81");
    EXPECT_EQ(DecodeUserText("\xFF\xFE"), "");
    // Without the mark, NUL bytes still say binary.
    EXPECT_TRUE(LooksBinary(std::string("A\0B\0", 4)));
}

TEST(Cp1250, CaseChangesTouchOnlyAsciiLetters)
{
    EXPECT_EQ(AsciiUpperCase("abc xyz \xEC\xF8\x9A 09"), "ABC XYZ \xEC\xF8\x9A 09");
    EXPECT_EQ(AsciiLowerCase("ABC \xCC\xD8\x8A"), "abc \xCC\xD8\x8A");
    EXPECT_EQ(AsciiUpper('a'), 'A');
    EXPECT_EQ(AsciiUpper('z'), 'Z');
    EXPECT_EQ(AsciiUpper('{'), '{');
    EXPECT_EQ(AsciiLower('@'), '@');
    EXPECT_EQ(AsciiLower('['), '[');
    EXPECT_TRUE(AsciiEqualsIgnoreCase("Velikost Pisma", "velikost pisma"));
    EXPECT_FALSE(AsciiEqualsIgnoreCase("sm\xEC", "SM\xCC"));
    EXPECT_FALSE(AsciiEqualsIgnoreCase("ab", "abc"));
}
} // namespace
