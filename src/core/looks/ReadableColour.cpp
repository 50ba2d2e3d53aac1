/*
 * Computes the WCAG relative luminance and contrast ratio of 8-bit sRGB colours. When a colour
 * falls short of a required ratio, it is blended towards a target colour in 64 even steps until
 * the ratio is met. ReadableOn aims at black or white, whichever contrasts more with the
 * background. ReadableBehind blends a tint towards the base background and measures it against the
 * text colour.
 */
#include "core/looks/ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace
{
double Linear(uint8_t channel)
{
    const double c = channel / 255.0;
    // Standard sRGB decoding: a linear segment below 0.04045 and a 2.4 power curve above it.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint8_t Mix(uint8_t from, uint8_t to, double share)
{
    // The uint8_t operands are promoted to int, so a negative difference works: from 200 to 0 at
    // share 0.25 gives 200 - 50 = 150.
    return static_cast<uint8_t>(std::lround(from + (to - from) * share));
}
} // namespace

double RelativeLuminance(Rgb c)
{
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double ContrastRatio(Rgb a, Rgb b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The lighter luminance is always divided by the darker, so the ratio never falls below 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb MovedUntilReadable(Rgb colour, Rgb against, Rgb toward, double minimum)
{
    if (ContrastRatio(colour, against) >= minimum) {
        return colour;
    }
    // Contrast changes monotonically along the way only while the luminance passes the
    // background's on one side, so the steps are walked rather than bisected.
    constexpr int kSteps = 64;
    for (int step = 1; step <= kSteps; ++step) {
        const double share = static_cast<double>(step) / kSteps;
        const Rgb mixed {Mix(colour.r, toward.r, share), Mix(colour.g, toward.g, share),
                         Mix(colour.b, toward.b, share)};
        if (ContrastRatio(mixed, against) >= minimum) {
            return mixed;
        }
    }
    // Step 64 is share 1, which already equals `toward`, so this is reached only when `toward`
    // itself falls short.
    return toward;
}

Rgb ReadableOn(Rgb colour, Rgb background, double minimum)
{
    constexpr Rgb kBlack {0, 0, 0};
    constexpr Rgb kWhite {255, 255, 255};
    const Rgb toward = ContrastRatio(kBlack, background) >= ContrastRatio(kWhite, background) ? kBlack : kWhite;
    return MovedUntilReadable(colour, background, toward, minimum);
}

Rgb ReadableBehind(Rgb tint, Rgb text, Rgb base, double minimum)
{
    return MovedUntilReadable(tint, text, base, minimum);
}
