/*
 * Tests OdkazEmailu, which builds a mailto link with a fixed address and subject and a
 * percent-encoded body. The first test checks exact escapes for reserved characters, whitespace,
 * line breaks and CP1250 input recoded to UTF-8. The second passes bytes 1 to 255, decodes the
 * body with Dekoduj and expects the UTF-8 form of the input.
 */
#include "core/tools/OdkazEmailu.h"

#include <gtest/gtest.h>

#include <cctype>

#include "core/text/Cp1250.h"

namespace {
// Every link starts with this prefix; an empty body yields it alone.
const std::string kZacatek = "mailto:adresat@example.com?Subject=Raviziv&Body=";

// Reverses the percent-encoding; fails the test on anything but unreserved characters and %XX.
std::string Dekoduj(std::string_view body)
{
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '%') {
            // An escape needs two hex digits after "%", so "%" must not be among the last two
            // characters.
            if (i + 2 >= body.size()) {
                ADD_FAILURE() << "cut escape at " << i;
                break;
            }
            // "%0D" decodes as base 16 to byte 13.
            out += static_cast<char>(std::stoi(std::string(body.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            const auto c = static_cast<unsigned char>(body[i]);
            // Any byte that is left unescaped must be alphanumeric or one of "-._~".
            const bool nerezervovany
                = std::isalnum(c) || std::string_view("-._~").find(body[i]) != std::string_view::npos;
            EXPECT_TRUE(nerezervovany) << "raw character " << body[i];
            out += body[i];
        }
    }
    return out;
}
} // namespace

TEST(OdkazEmailu, ReservedCharactersAndLineBreaksAreEncoded)
{
    EXPECT_EQ(OdkazEmailu(""), kZacatek);
    EXPECT_EQ(OdkazEmailu("a&b?c#d%e\tf\r\ng h/+=;"), kZacatek + "a%26b%3Fc%23d%25e%09f%0D%0Ag%20h%2F%2B%3D%3B");
    // Czech letters go as UTF-8.
    EXPECT_EQ(OdkazEmailu(Utf8ToCp1250("č·")), kZacatek + "%C4%8D%C2%B7");
}

TEST(OdkazEmailu, EveryByteSurvivesTheRoundTrip)
{
    std::string text;
    for (int c = 1; c < 256; ++c) {
        text += static_cast<char>(c);
    }
    const std::string odkaz = OdkazEmailu(text);
    // rfind at position 0 tests only for a prefix.
    ASSERT_EQ(odkaz.rfind(kZacatek, 0), 0u);
    EXPECT_EQ(Dekoduj(std::string_view(odkaz).substr(kZacatek.size())), Cp1250ToUtf8(text));
}
