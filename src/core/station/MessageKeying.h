#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/station/CwDaemonProtocol.h"

// A station's message as key-down elements, on the program's one timing model. Letters, digits and
// punctuation take their international Morse codes; "*", "=", "<", "(", "!", "&" and ">" are the
// prosigns AR, BT, SK, KN, SN, AS and BK; "+" and "-" raise and lower the speed by 2 WPM for the rest
// of the message, "~" adds half a character gap. Spaces separate words; characters without a code
// are left out. Gaps are the standard ones: 1 unit inside a character, 3 between characters and 7
// between words, the unit being the dot length of the speed (1200 / WPM ms, to the whole ms).
// Weighting lengthens (or shortens) every element by weight % of a dot and its gap by as much.

struct KeyedElement
{
    double startMs;   // from the message's start
    int lengthMs;
    int word;         // 0-based index of the word it belongs to
};

struct KeyedMessage
{
    std::vector<KeyedElement> elements;
    // Where the next message may start: after the gap that follows the last character (a word gap
    // when the text ends in a space).
    double lengthMs = 0;
};

KeyedMessage KeyMessage(std::string_view text, const CwParameters& parameters);

// The code of a character in "." and "-", or empty; letters in either case.
std::string_view CwCode(char c);

// The dot length the protocol's speed gives, in whole ms.
int DotMsForWpm(int wpm);
