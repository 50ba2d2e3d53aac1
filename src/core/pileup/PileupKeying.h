#pragma once

#include <string>
#include <string_view>

#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Tabulka.h"

// Plain contest text (calls, reports, numbers, "?") in Morse code, with standard timing: a dash of
// three dots, character gaps of three and word gaps of seven, as every station on the band sends.
class PileupKeying
{
public:
    // The alphabet must outlive the keying. The settings give the notation's dot and dash.
    PileupKeying(const Tabulka& alphabet, const TNastaveniProgramu& settings);

    // The text in notation: "/" after each character, "//" between words. Characters the
    // alphabet does not know are left out.
    std::string Notation(std::string_view text) const;
    // The schedule of the text at a speed and a pitch.
    PlaybackSchedule Schedule(std::string_view text, int wpm, int pitchHz, int rate) const;
    // How long the text takes to send, to the end of its last element.
    double DurationMs(std::string_view text, int wpm) const;

private:
    TNastaveniProgramu Timing(int wpm, int pitchHz) const;

    const Tabulka& m_alphabet;
    TNastaveniProgramu m_settings;
};
