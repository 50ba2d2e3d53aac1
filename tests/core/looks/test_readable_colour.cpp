#include "core/looks/ReadableColour.h"

#include <gtest/gtest.h>

namespace
{
constexpr Rgb kWhite {255, 255, 255};
constexpr Rgb kBlack {0, 0, 0};
constexpr Rgb kDarkGrey {45, 45, 45}; // a dark desktop's window

TEST(ReadableColour, ContrastRatioFollowsTheWcagFormula)
{
    EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kBlack), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Rgb {128, 0, 128}, Rgb {128, 0, 128}), 1.0);
    // #777777 on white is the well-known just-failing grey.
    EXPECT_NEAR(ContrastRatio(Rgb {0x77, 0x77, 0x77}, kWhite), 4.48, 0.01);
}

struct TextCase
{
    const char* what;
    Rgb colour;
    Rgb background;
    bool kept;
};

// The program's own text colours on a light desktop, as designed, and on dark and high-contrast ones.
const TextCase kTextCases[] = {
    {"dark red on white", {0x7F, 0, 0}, kWhite, true},
    {"navy on white", {0, 0, 128}, kWhite, true},
    {"purple on white", {128, 0, 128}, kWhite, true},
    {"dark red on black", {0x7F, 0, 0}, kBlack, false},
    {"navy on a dark grey", {0, 0, 128}, kDarkGrey, false},
    {"black on black", kBlack, kBlack, false},
    {"yellow on white", {255, 200, 0}, kWhite, false},
    {"light grey on white", {170, 170, 170}, kWhite, false},
};

TEST(ReadableColour, TextKeepsItsColourWhileReadableAndIsMovedOnlyWhenNot)
{
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.what);
        const Rgb shown = ReadableOn(c.colour, c.background);
        EXPECT_GE(ContrastRatio(shown, c.background), kTextContrast);
        EXPECT_EQ(shown == c.colour, c.kept);
    }
}

TEST(ReadableColour, AMovedColourKeepsItsHue)
{
    const Rgb red = ReadableOn({0x7F, 0, 0}, kBlack);
    EXPECT_GT(red.r, red.g);
    EXPECT_GT(red.r, red.b);
    EXPECT_LT(ContrastRatio(red, kBlack), kTextContrast + 1); // just far enough, not white
    const Rgb blue = ReadableOn({0, 0, 128}, kDarkGrey);
    EXPECT_GT(blue.b, blue.r);
    // Marks need less than text.
    const Rgb mark = ReadableOn({0x7F, 0, 0}, kBlack, kMarkContrast);
    EXPECT_LT(RelativeLuminance(mark), RelativeLuminance(red));
}

TEST(ReadableColour, ATintedBackgroundYieldsToTheDesktopsText)
{
    const Rgb pastel {255, 221, 204};
    // Black text on a light desktop: the tint as designed.
    EXPECT_EQ(ReadableBehind(pastel, kBlack, kWhite), pastel);
    // White text on a black desktop: a dark tint of the same hue behind it.
    const Rgb dark = ReadableBehind(pastel, kWhite, kBlack);
    EXPECT_GE(ContrastRatio(dark, kWhite), kTextContrast);
    EXPECT_GE(dark.r, dark.g);
    EXPECT_GE(dark.g, dark.b);
    EXPECT_GT(dark.r, dark.b);
    // A way that never gets there ends at its goal.
    EXPECT_EQ(MovedUntilReadable({120, 120, 120}, {128, 128, 128}, {130, 130, 130}, kTextContrast),
              (Rgb {130, 130, 130}));
}
} // namespace
