#pragma once

#include <cstdint>

// Colours that stay readable whatever the desktop's colours are: a program's own colour (a red
// mark, a tinted column) is kept while it stands out enough from what it is drawn on, and is moved
// just far enough towards another colour when it does not (a dark red on a dark or high-contrast
// desktop turns a lighter red). Contrast is the WCAG ratio of relative luminances.
struct Rgb
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// Relative luminance, 0 (black) to 1 (white), of the sRGB colour.
double RelativeLuminance(Rgb c);
// From 1 (no difference) to 21 (black on white).
double ContrastRatio(Rgb a, Rgb b);

// Normal text needs 4.5, large text and marks 3.
constexpr double kTextContrast = 4.5;
constexpr double kMarkContrast = 3.0;

// `colour` when it stands out from `against` by `minimum`; otherwise the first colour on the way
// from `colour` to `toward` that does, or `toward` itself when none does.
Rgb MovedUntilReadable(Rgb colour, Rgb against, Rgb toward, double minimum);

// A colour for text or marks drawn in `colour` on `background`: moved towards black or white,
// whichever stands out more from the background.
Rgb ReadableOn(Rgb colour, Rgb background, double minimum = kTextContrast);

// A tinted background behind text of `text`: moved towards the desktop's own `base` background.
Rgb ReadableBehind(Rgb tint, Rgb text, Rgb base, double minimum = kTextContrast);
