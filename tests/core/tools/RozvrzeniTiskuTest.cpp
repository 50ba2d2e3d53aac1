#include "core/tools/RozvrzeniTisku.h"

#include <gtest/gtest.h>

namespace {
// Ten units a character: a page 300 wide leaves a usable width of 100, ten characters.
int Sirka(std::string_view text) { return static_cast<int>(text.size()) * 10; }

constexpr int kSirka = 300;
constexpr int kVyska = 2000;
constexpr int kKrok = 50;

std::vector<std::string> Texty(const std::vector<TiskovyRadek>& radky)
{
    std::vector<std::string> out;
    for (const TiskovyRadek& r : radky) {
        out.push_back(r.Text);
    }
    return out;
}

std::vector<std::string> Radky(std::string_view text)
{
    return Texty(RozvrhniTisk(text, Sirka, kSirka, kVyska, kKrok));
}
} // namespace

TEST(RozvrhniTisk, LineBreaksAndControlCharacters)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Radky(""), V {});
    EXPECT_EQ(Radky("ab\r\ncd"), (V { "ab", "cd" }));
    // The line feed after the last CR adds no line; a lone LF breaks nothing; tabs vanish.
    EXPECT_EQ(Radky("ab\r\n"), (V { "ab" }));
    EXPECT_EQ(Radky("a\nb\tc"), (V { "abc" }));
    EXPECT_EQ(Radky("\r\n\r\nx"), (V { "", "", "x" }));

    const auto radky = RozvrhniTisk("ab\r\ncd", Sirka, kSirka, kVyska, kKrok);
    ASSERT_EQ(radky.size(), 2u);
    EXPECT_EQ(radky[0].Y, kTiskHorniOkraj);
    EXPECT_EQ(radky[1].Y, kTiskHorniOkraj + kKrok);
    EXPECT_EQ(radky[1].Stranka, 0);
}

TEST(RozvrhniTisk, BreaksOnlyAtBlankOrSlashKeepingTheSeparator)
{
    using V = std::vector<std::string>;
    const struct
    {
        const char* text;
        V expected;
    } cases[] = {
        // Exactly the usable width still fits; the break comes when it is exceeded.
        { "aaaa/bbbbb/cc dd", { "aaaa/bbbbb/", "cc dd" } },
        { "aaaa/bbbbbb/cc", { "aaaa/", "bbbbbb/cc" } },
        { "aaaa/bbbb/cccc dddd", { "aaaa/bbbb/", "cccc dddd" } },
        { ".-/-...//-.-./-..//./..-./", { ".-/-...//", "-.-./-..//", "./..-./" } },
        // The last word of a line joins it untested, even when too wide.
        { "aaaa bbbbbbbbbb\r\ncc", { "aaaa bbbbbbbbbb", "cc" } },
        // A word wider than the page stands alone, after an empty line when it opens the text.
        { "ab verylongword cd ef", { "ab ", "verylongword ", "cd ef" } },
        { "verylongword ab cd", { "", "verylongword ", "ab cd" } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Radky(c.text), c.expected) << c.text;
    }
}

TEST(RozvrhniTisk, NewPageWhenTheStepPassesTheBottomLimit)
{
    // The bottom limit is height - 200. Lines start at 100, 150, 200, ...
    const struct
    {
        int vyska;
        int radkuNaPrvniStrance;
    } cases[] = {
        { 500, 5 }, // limit 300: the line at 250 ends exactly at the limit, the next still fits at 300
        { 499, 4 }, // limit 299: the line at 250 ends below it
        { 400, 3 }, // limit 200
        { 300, 1 }, // limit 100: every line gets its own page
    };
    const std::string text = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11";
    for (const auto& c : cases) {
        const auto radky = RozvrhniTisk(text, Sirka, kSirka, c.vyska, kKrok);
        ASSERT_EQ(radky.size(), 11u);
        for (size_t i = 0; i < radky.size(); ++i) {
            const int naStrance = static_cast<int>(i) % c.radkuNaPrvniStrance;
            EXPECT_EQ(radky[i].Stranka, static_cast<int>(i) / c.radkuNaPrvniStrance) << c.vyska << " line " << i;
            EXPECT_EQ(radky[i].Y, kTiskHorniOkraj + naStrance * kKrok) << c.vyska << " line " << i;
            EXPECT_EQ(radky[i].Text, std::to_string(i + 1));
        }
    }
}
