#pragma once

#include <algorithm>
#include <cstdint>

// The ranges of the settings dialog's controls. The settings file may hold anything (the reader
// passes its numbers on); what uses a value brings it into the dialog's range first, so a hand-made
// dot length of two billion milliseconds cannot overflow a sample position.
struct DialogLimit
{
    int32_t min;
    int32_t max;
    int32_t operator()(int32_t value) const { return std::clamp(value, min, max); }
};

inline constexpr DialogLimit kDotMsLimit { 10, 700 };        // DelkaTecky
inline constexpr DialogLimit kDotUnitsLimit { 1, 10 };       // DelkaCarky and the four gaps
inline constexpr DialogLimit kPitchLimit { 50, 5000 };       // VyskaTonu, VyskaChybovehoTonu
inline constexpr DialogLimit kFontSizeLimit { 8, 128 };      // VelikostPisma
inline constexpr DialogLimit kTimeLimitLimit { 1, 1000 };    // DelkaCasovehoLimitu

// The effective (Farnsworth) speed of the speed controls: 0 is off, anything else 1 to 100 WPM.
inline constexpr double kLowestFarnsworthWpm = 1;
inline constexpr double kHighestFarnsworthWpm = 100;
inline double FarnsworthWithinLimits(double wpm)
{
    // Not a number, or not above 0, is off.
    if (!(wpm > 0)) {
        return 0;
    }
    return std::clamp(wpm, kLowestFarnsworthWpm, kHighestFarnsworthWpm);
}
