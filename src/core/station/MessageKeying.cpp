/*
 * Turns a message's text into timed key-down elements by walking each character's code through the
 * shared schedule's NextScheduleStep. KeyMessage keeps a running offset in milliseconds. Each
 * character's code is walked with a trailing "/" that adds the character gap, and a space adds
 * only what a word gap exceeds that character gap by. CwCode looks a character up in a fixed
 * table, and DotMsForWpm derives the dot length from the speed.
 */
#include "core/station/MessageKeying.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/schedule/PlaybackSchedule.h"

namespace
{
struct Code
{
    char c;
    const char* code;
};

constexpr std::array kCodes {
    Code {'A', ".-"},      Code {'B', "-..."},    Code {'C', "-.-."},    Code {'D', "-.."},     Code {'E', "."},
    Code {'F', "..-."},    Code {'G', "--."},     Code {'H', "...."},    Code {'I', ".."},      Code {'J', ".---"},
    Code {'K', "-.-"},     Code {'L', ".-.."},    Code {'M', "--"},      Code {'N', "-."},      Code {'O', "---"},
    Code {'P', ".--."},    Code {'Q', "--.-"},    Code {'R', ".-."},     Code {'S', "..."},     Code {'T', "-"},
    Code {'U', "..-"},     Code {'V', "...-"},    Code {'W', ".--"},     Code {'X', "-..-"},    Code {'Y', "-.--"},
    Code {'Z', "--.."},    Code {'0', "-----"},   Code {'1', ".----"},   Code {'2', "..---"},   Code {'3', "...--"},
    Code {'4', "....-"},   Code {'5', "....."},   Code {'6', "-...."},   Code {'7', "--..."},   Code {'8', "---.."},
    Code {'9', "----."},   Code {'.', ".-.-.-"},  Code {',', "--..--"},  Code {'?', "..--.."},  Code {'/', "-..-."},
    Code {'\'', ".----."}, Code {'"', ".-..-."},  Code {':', "---..."},  Code {';', "-.-.-."},  Code {')', "-.--.-"},
    Code {'@', ".--.-."},  Code {'$', "...-..-"}, Code {'_', "..--.-"},
    // Prosigns, each one sign.
    Code {'*', ".-.-."},   Code {'=', "-...-"},   Code {'<', "...-.-"},  Code {'(', "-.--."},   Code {'!', "...-."},
    Code {'&', ".-..."},   Code {'>', "-...-.-"},
};

// Every speed is clamped to these bounds before a dot length is derived from it.
constexpr int kSpeedStep = 2;
constexpr int kSlowest = 4;
constexpr int kFastest = 60;

// The schedule's settings for standard gaps at a speed, written in "." and "-".
TNastaveniProgramu Settings(int wpm, int toneHz)
{
    // The dash and the gaps are given as multiples of the dot, matching the standard 3, 1, 3 and
    // 7.
    TNastaveniProgramu n;
    n.StandardniTecka = '.';
    n.StandardniCarka = '-';
    n.ZnakyTecky.clear();
    n.ZnakyCarky.clear();
    n.DelkaTecky = DotMsForWpm(wpm);
    n.DelkaCarky = 3;
    n.MezeraMeziZvuky = 1;
    n.MezeraMeziZnaky = 3;
    n.MezeraMeziSlovy = 7;
    n.VyskaTonu = std::max(1, toneHz);
    return n;
}

// Walks a short Morse string on the schedule: its tones are appended, and the offset moves on by
// every interval.
void Walk(std::string_view morse, const TNastaveniProgramu& n, int weight, int word, double& offsetMs,
          std::vector<KeyedElement>* out)
{
    // The schedule counts positions from 1, and each step reports how far to move on.
    long long position = 1;
    while (position <= static_cast<long long>(morse.size())) {
        const ScheduleStep step = NextScheduleStep(morse, position, n);
        // A step with frequency 0 is a gap and only moves the offset. With a null out the walk
        // only measures.
        if (step.frequency != 0 && out != nullptr) {
            // Weight adds weight % of a dot. At 20 WPM (a 60 ms dot) and weight 50, a 60 ms dot
            // becomes 90 ms. The result is rounded and never drops below 1 ms.
            const double weighted = step.toneMs + weight * n.DelkaTecky / 100.0;
            out->push_back({offsetMs, std::max(1, static_cast<int>(std::lround(weighted))), word});
        }
        offsetMs += step.intervalMs;
        position += step.step;
    }
}
// How much longer a word gap is than the character gap that already passed.
double ExtraWordGap(const TNastaveniProgramu& n)
{
    double word = 0;
    double character = 0;
    // Measured on the schedule itself, so the difference follows its rules instead of a fixed 4
    // dots.
    Walk("//", n, 0, 0, word, nullptr);
    Walk("/", n, 0, 0, character, nullptr);
    return word - character;
}
} // namespace

int DotMsForWpm(int wpm)
{
    // Example: 20 WPM gives 1200 / 20 = 60 ms, and 7 WPM gives 171.4, rounded to 171.
    return static_cast<int>(std::lround(1200.0 / std::clamp(wpm, kSlowest, kFastest)));
}

std::string_view CwCode(char c)
{
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    // A lower-case letter was folded to upper case above; the search is linear and the first match
    // wins.
    for (const Code& code : kCodes) {
        if (code.c == c)
            return code.code;
    }
    return {};
}

KeyedMessage KeyMessage(std::string_view text, const CwParameters& parameters)
{
    KeyedMessage message;
    // Example: "CQ ++TEST" at 20 WPM keys TEST at 24 WPM. The change lasts to the end of the
    // message.
    int wpm = std::clamp(parameters.wpm, kSlowest, kFastest);
    double offset = 0;
    int word = 0;
    bool wordGap = false;     // a space came since the last character (or before the first)
    for (const char c : text) {
        if (c == '+' || c == '-') {
            wpm = std::clamp(wpm + (c == '+' ? kSpeedStep : -kSpeedStep), kSlowest, kFastest);
            continue;
        }
        // The settings are rebuilt for each character, so a speed change takes effect on the very
        // next one.
        const TNastaveniProgramu n = Settings(wpm, parameters.toneHz);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            wordGap = true;
            continue;
        }
        if (c == '~') {
            // This adds half of a 3-dot gap: 90 ms with a 60 ms dot.
            offset += n.MezeraMeziZnaky * n.DelkaTecky / 2.0;
            continue;
        }
        const std::string_view code = CwCode(c);
        // A character without a code is skipped and does not use up a pending word gap.
        if (code.empty())
            continue;
        // Several blanks in a row count as one word gap.
        if (wordGap) {
            offset += ExtraWordGap(n);
            ++word;
            wordGap = false;
        }
        // The trailing "/" closes the character with its character gap, so the offset ends where
        // the next character may start.
        Walk(std::string(code) + "/", n, parameters.weight, word, offset, &message.elements);
    }
    // A trailing blank adds the rest of a word gap, at the final speed, so lengthMs includes it.
    if (wordGap)
        offset += ExtraWordGap(Settings(wpm, parameters.toneHz));
    message.lengthMs = offset;
    return message;
}
