#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Word-wrapped layout of a printed translation, in printer device units.

inline constexpr int kTiskLevyOkraj = 100; // x of every line
inline constexpr int kTiskHorniOkraj = 100; // y of the first line of each page
inline constexpr int kTiskOkrajVpravoDole = 200; // the right and bottom limits lie this far inside the page
inline constexpr int kTiskMezeraRadku = 20; // added to the font's line height

struct TiskovyRadek
{
    int Stranka = 0; // from 0
    int Y = 0; // top of the text
    std::string Text; // without the line break
};

// Width of a text drawn in the print font.
using SirkaTextu = std::function<int(std::string_view)>;

// Lays out a Windows-1250 text line by line. A CR ends a line, other control characters are dropped,
// and a line is broken only when a blank or "/" arrives and the line with the word before it would
// be wider than the usable width; the separator stays at the end of its line. A line whose step takes
// the position below the bottom limit sends the next line to the top of a new page.
std::vector<TiskovyRadek> RozvrhniTisk(
    std::string_view text, const SirkaTextu& sirkaTextu, int sirkaStranky, int vyskaStranky, int krokRadku);
