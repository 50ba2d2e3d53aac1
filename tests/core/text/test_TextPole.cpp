/*
 * TextJakoVPoli turns text into what the box holds. Each CR, LF or CRLF becomes CRLF, a no-break
 * space becomes a space unless the second argument is false, and an undefined byte such as 0x83
 * becomes 0x81. The random test checks that the copy and move overloads agree, and that
 * ZacatekJakoVPoli(text, n) equals the first n bytes of the conversion that keeps no-break spaces.
 */
#include "core/text/TextPole.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace
{
// Short random texts dense in what the box changes: line breaks, no-break spaces, undefined bytes.
std::string NahodnyText(std::mt19937& gen)
{
    // The alphabet holds both break bytes, the no-break space and two undefined bytes, so breaks
    // next to them are common.
    static const char abeceda[] = {'\r', '\n', '\xA0', '\x81', '\x83', 'a', '/', '\xB7', '-', ' '};
    // Each text is 0 to 23 bytes long; the fill character is overwritten below.
    std::string text(gen() % 24, ' ');
    for (char& c : text) {
        c = abeceda[gen() % sizeof abeceda];
    }
    return text;
}
} // namespace

TEST(TextPole, LineBreaksBecomeCrLfAsTheBoxCountsThem)
{
    const struct
    {
        const char* vstup;
        const char* vystup;
    } pripady[] = {
        {"a\r\nb", "a\r\nb"},         {"a\nb", "a\r\nb"},        {"a\rb", "a\r\nb"},
        {"a\r\r\nb", "a\r\nb"},       {"a\r\n\nb", "a\r\n\r\nb"}, {"a\n\rb", "a\r\n\r\nb"},
        {"\r", "\r\n"},               {"\xA0x\x83", " x\x81"},    {"", ""},
    };
    for (const auto& p : pripady) {
        EXPECT_EQ(TextJakoVPoli(std::string_view(p.vstup)), p.vystup) << p.vstup;
    }
    // With false the no-break space stays 0xA0, while the LF still becomes CRLF.
    EXPECT_EQ(TextJakoVPoli("\xA0\n", false), "\xA0\r\n");
}

TEST(TextPole, MovedTextAndStartAgreeWithTheWholeText)
{
    // The fixed seed 7 makes the 20000 texts the same on every run, so a failure report can be
    // reproduced.
    std::mt19937 gen(7);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = NahodnyText(gen);
        const std::string cely = TextJakoVPoli(text);
        ASSERT_EQ(TextJakoVPoli(std::string(text)), cely) << i;
        const std::string bezNbsp = TextJakoVPoli(text, false);
        // Prefix lengths 0, 1, 3 and 10 cover an empty prefix, a cut inside a CRLF and one longer
        // than many of the texts.
        for (size_t pocet : {0u, 1u, 3u, 10u}) {
            ASSERT_EQ(ZacatekJakoVPoli(text, pocet), bezNbsp.substr(0, pocet)) << i << " " << pocet;
        }
    }
}
