#pragma once

#include <QString>
#include <cstddef>

// The most a text box takes from a file. Opening, translating and showing a text costs about a
// second per 10 MB (a 58 MB line of Morse code took 6 s), and its translation into Morse code is three times larger: beyond this the
// window would stop answering for long. Runs from a file to a file (-TEXTTOMORSE in out) lay
// nothing out and take any size.
inline constexpr std::size_t kNejvetsiTextVOkne = std::size_t {64} << 20;

// The translated message for a file too large for the window.
QString ZpravaPrilisVelky(const QString& soubor);
