#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/settings/NastaveniProgramu.h"

class OwnSettings;

// The timing of Morse playback in one place: live playback, audio export, the keyer's and the
// trainers' signals all take their elements from here.
//
// A played string is read element by element. Dots, dashes and the error tone sound for a number
// of dot lengths and are followed by the element gap; "/", spaces, tabs and CR are character, word
// and sentence gaps counted in dot lengths, one unit shorter than their settings since the element
// gap before them already passed. With a Farnsworth speed the character, word and sentence gaps are
// counted in the stretched unit of the ARRL formula instead, while the characters keep their speed.

enum class ScheduleElementKind
{
    Dot,
    Dash,
    Error,
    CharacterGap,
    WordGap,
    SentenceGap,
    Skip
};

struct ScheduleStep
{
    ScheduleElementKind kind;
    int step;           // characters of the string this element takes
    int frequency;      // Hz; 0 for a silent element
    int toneMs;         // how long the tone sounds
    double intervalMs;  // from this element's start to the next one's
};

// The element at the 1-based position of the string. A position past the end reads as the
// character 0 (a 5 ms skip). A Farnsworth speed at or above the character speed, or 0, is off.
// Timing values and pitches outside the settings dialog's ranges count as the nearest end of them.
ScheduleStep NextScheduleStep(std::string_view text, long long position, const TNastaveniProgramu& n,
                              double farnsworthWpm = 0);

struct ScheduledTone
{
    int64_t start;        // sample at the schedule's rate, the first element at 0
    int64_t length;       // samples
    int frequency;        // Hz
    int toneMs;           // the length as the tone generator is given it
    long long position;   // 1-based position of its character in the string
};

// Walks a whole string tone by tone, without holding the schedule of a long text in memory.
// Every start is the exact offset in milliseconds converted to samples and rounded, so fractional
// Farnsworth gaps never accumulate a rounding error.
class ScheduleWalker
{
public:
    ScheduleWalker(std::string_view text, const TNastaveniProgramu& n, int rate, double farnsworthWpm = 0);

    // The next sounding element; false at the end of the string.
    bool Next(ScheduledTone& tone);
    // 1-based position of the next character to be read (text size + 1 at the end).
    long long Position() const { return m_position; }
    // The sample where everything walked so far has ended sounding.
    int64_t End() const { return m_end; }

private:
    std::string_view m_text;
    const TNastaveniProgramu& m_settings;
    int m_rate;
    double m_farnsworthWpm;
    long long m_position = 1;
    double m_offsetMs = 0;
    int64_t m_end = 0;
    bool m_done = false;
};

struct PlaybackSchedule
{
    std::vector<ScheduledTone> tones;
    int64_t totalLength = 0;  // the end of the last tone
    int rate = 0;
};

PlaybackSchedule BuildSchedule(std::string_view text, const TNastaveniProgramu& n, int rate, double farnsworthWpm = 0);

// Milliseconds to samples at a rate, rounded to the nearest sample.
int64_t MsToSamples(double ms, int rate);

// Speed by the PARIS word (50 dot lengths): WPM = 1200 / dot length in ms.
double WpmFromDotMs(double dotMs);
double DotMsFromWpm(double wpm);
// The ARRL Farnsworth unit in ms for a character speed and a lower effective speed: the character
// gap is three of them and the word gap seven. At equal speeds it is the dot length.
double FarnsworthUnitMs(double characterWpm, double effectiveWpm);

// The effective (Farnsworth) speed the user set, in WPM; 0 when it is off, else from
// kSlowestFarnsworthWpm to 100. It lives in the speed section of our own settings.
inline constexpr double kSlowestFarnsworthWpm = 1;
inline constexpr std::string_view kSpeedSection = "Rychlost";
inline constexpr std::string_view kFarnsworthKey = "FarnsworthWpm";
double FarnsworthWpmSetting(const OwnSettings& settings);
